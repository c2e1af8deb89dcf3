/*
 * Builds INSERT and UPDATE statements for table nodes from a node record and runs them through the
 * engine. StoreNode chooses between them by the record's IsNew, after first checking that this
 * agrees with the edit state's InsertPending flag. After a successful insert it reads the new
 * number back, marks the record stored and writes its first content. A server refusal becomes a
 * NodeStoreError that carries the engine's last error, read in the session's language charset.
 * InsertPending is cleared only on the paths that succeed.
 */
#include "site/NodeStore.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <memory>

namespace orvex {

namespace {

std::string Text(std::string_view value)
{
  // Every text value is quoted by SqlQuoted, with the double quote as delimiter.
  return SqlQuoted(value, '"');
}

std::string Number(int value)
{
  return std::to_string(value);
}

} // namespace

std::string NodeInsertSql(const TNode& node, const std::string& language)
{
  std::string sql =
      "INSERT INTO nodes "
      "(no_parent,no_lang,no_name,no_label,no_type,no_restricted,no_replace,no_canpublish,"
      "no_publishdate,no_unpublishdate,no_notusetemplate,no_template,no_menutemplate,no_url,"
      "no_target,no_order,no_hascontent,no_level,no_version,no_lastversion,no_firstversion,"
      "no_changedby,no_changedon,no_metadata,no_usessl) VALUES(";
  // The values must follow the column list above one for one, 25 each. Adding or moving a value in
  // only one of the two places shifts every later value into the wrong column.
  const std::string values[] = {
      Number(node.Parent),
      Text(language),
      Text(node.Name),
      Text(node.Label),
      Number(node.NodeType),
      SqlFlag(node.Restricted),
      SqlFlag(node.Replace),
      SqlFlag(node.CanPublish),
      SqlDateLiteral(node.PublishDate),
      SqlDateLiteral(node.UnpublishDate),
      SqlFlag(node.NotUseTemplate),
      Text(node.Template),
      Text(node.MenuTemplate),
      Text(node.Url),
      Text(node.Target),
      Number(node.Order),
      SqlFlag(node.HasContent),
      Number(node.Level),
      Number(node.Version),
      Number(node.LastVersion),
      Number(node.FirstVersion),
      Text(node.ChangedBy),
      Text(node.ChangedOn),
      Text(node.Metadata),
      SqlFlag(node.UseSsl),
  };
  bool first = true;
  for (const std::string& value : values) {
    // Values are joined by commas with no spaces, and the closing parenthesis follows the last
    // one.
    if (!first) sql += ',';
    sql += value;
    first = false;
  }
  sql += ')';
  return sql;
}

std::string NodeUpdateSql(const TNode& node)
{
  const std::pair<const char*, std::string> assignments[] = {
      {"no_label", Text(node.Label)},
      {"no_type", Number(node.NodeType)},
      {"no_restricted", SqlFlag(node.Restricted)},
      {"no_replace", SqlFlag(node.Replace)},
      {"no_canpublish", SqlFlag(node.CanPublish)},
      {"no_publishdate", SqlDateLiteral(node.PublishDate)},
      {"no_unpublishdate", SqlDateLiteral(node.UnpublishDate)},
      {"no_notusetemplate", SqlFlag(node.NotUseTemplate)},
      {"no_template", Text(node.Template)},
      {"no_menutemplate", Text(node.MenuTemplate)},
      {"no_url", Text(node.Url)},
      {"no_target", Text(node.Target)},
      {"no_order", Number(node.Order)},
      {"no_hascontent", SqlFlag(node.HasContent)},
      {"no_level", Number(node.Level)},
      {"no_version", Number(node.Version)},
      {"no_lastversion", Number(node.LastVersion)},
      {"no_firstversion", Number(node.FirstVersion)},
      {"no_changedby", Text(node.ChangedBy)},
      {"no_changedon", Text(node.ChangedOn)},
      {"no_metadata", Text(node.Metadata)},
      {"no_usessl", SqlFlag(node.UseSsl)},
  };
  // no_name is written first, outside the table. Each pair then adds a space before it, giving
  // "no_name=\"a\", no_label=\"b\", no_type=0, ...", with " WHERE no_id=7" at the end for record
  // 7.
  std::string sql = "UPDATE nodes SET no_name=" + Text(node.Name) + ",";
  bool first = true;
  for (const auto& [column, value] : assignments) {
    if (!first) sql += ',';
    sql += ' ';
    sql += column;
    sql += '=';
    sql += value;
    first = false;
  }
  sql += " WHERE no_id=" + Number(node.Id);
  return sql;
}

int StoreNode(SiteContext& site, TNode& node)
{
  EditState& edits = site.Edits();
  // The record and the edit state disagree here, for example IsNew true while InsertPending is
  // clear. Nothing is sent to the server, and the caller sees -1 after the reload.
  if (node.IsNew != edits.InsertPending()) {
    site.UserPrompts().Message(
        site.DialogParent(),
        QStringLiteral("Lisäysvirhe: virheellinen muistiosoite. Ilmoita tukihenkilölle."));
    site.ReloadStructure();
    return -1;
  }

  TSiteManager& engine = site.Engine();
  const Session& session = site.CurrentSession();
  // The error is converted only when a message is built, so it shows the error of the statement
  // that just failed.
  const auto lastError = [&] { return FromServer(engine.LastError(), session.LanguageCharset); };

  const std::string sql =
      node.IsNew ? NodeInsertSql(node, session.CurrentLanguage) : NodeUpdateSql(node);
  int count = 0;
  // A refusal throws before InsertPending is cleared and before the record changes, so a new
  // record stays new.
  if (!engine.ExecuteUpdate(sql, count))
    throw NodeStoreError(QStringLiteral("Julkaisutietojen päivitys epäonnistui.") + lastError());

  if (node.IsNew) {
    std::unique_ptr<TSiteResultSet> result;
    std::optional<int> id;
    // A failed Select, an empty answer or a value that is not a whole number all leave id empty
    // and lead to the throw. By then the INSERT has already run on the server.
    if (engine.Select("SELECT MAX(no_id) as no_id FROM nodes", result) && result->Next())
      id = ReadInteger(result->FieldValue("no_id"));
    if (!id)
      throw NodeStoreError(QStringLiteral("Lisäyksessä virhe. Uudista näkymä.\r\n") + lastError());
    // From here on the record counts as stored. A later StoreNode on it issues an UPDATE and needs
    // InsertPending clear.
    node.Id = *id;
    node.IsNew = false;
    // The answer is not checked: a node without content is shown as such.
    engine.UpdateContent(node.Id, 1, "&nbsp;", session.CurrentLanguage);
  }

  edits.SetInsertPending(false);
  return node.Id;
}

} // namespace orvex
