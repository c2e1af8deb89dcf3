/*
 * Copies tree nodes on the server. CopyNodeTree checks the edit guard, resets the per-run state
 * and hands off to CopyBranch, which walks depth first and calls CopyNode for each source.
 * CopyNode stores the copied record, adds its item, then copies contents, tags with their group
 * rows, and rights as plain SQL through the site's engine. During one run, copied_ keeps any
 * record from being copied twice, and stopped_ ends the walk after a store fails. Failures after
 * the store are reported and skipped, not undone.
 */
#include "site/NodeCopy.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/NodeStore.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QTreeWidgetItem>
#include <memory>
#include <utility>
#include <vector>

namespace orvex {

namespace {

// A number column as read, written back as a number (an unreadable value as 0).
std::string NumberAsRead(std::string_view text)
{
  // For example "12" gives "12", and a value ReadInteger cannot read gives "0", so the statement
  // gets a bare number.
  return std::to_string(ReadInteger(text).value_or(0));
}

} // namespace

NodeCopy::NodeCopy(SiteContext& site, NodeCopyTree tree) : site_(site), tree_(std::move(tree)) {}

std::string NodeCopy::ContentsSql(int from)
{
  // from is an int and goes in unquoted: ContentsSql(42) ends in "nc_id= 42".
  return "SELECT nc_id, nc_lang, nc_version FROM nodecontents WHERE nc_id= " + std::to_string(from);
}

std::string NodeCopy::TagsSql(int from)
{
  return "SELECT * FROM nodemodules WHERE nm_id= " + std::to_string(from);
}

std::string NodeCopy::UsageSql(int from, const std::string& tag)
{
  return "SELECT * FROM moduleusage WHERE mu_id= " + std::to_string(from) +
         " AND mu_tag=" + SqlQuoted(tag);
}

std::string NodeCopy::RightsSql(int from)
{
  return "SELECT * FROM rights WHERE r_node= " + std::to_string(from);
}

QTreeWidgetItem* NodeCopy::CopyNodeTree(QTreeWidgetItem* source, QTreeWidgetItem* target,
                                        bool withChildren)
{
  // The copy reads the stored source: edits shown for it are saved (or dropped) first.
  if (!site_.Edits().MayLeave()) return nullptr;
  WaitCursor wait;
  // Both are reset on each call: a source copied in an earlier call may be copied again, and an
  // earlier failed store does not block this run.
  copied_.clear();
  stopped_ = false;
  return CopyBranch(source, target, withChildren);
}

QTreeWidgetItem* NodeCopy::CopyBranch(QTreeWidgetItem* source, QTreeWidgetItem* target,
                                      bool withChildren)
{
  // The children as they stand before the copy: a copy made inside the source's own subtree is
  // never copied again.
  std::vector<QTreeWidgetItem*> children;
  for (int i = 0; i < source->childCount(); ++i)
    children.push_back(source->child(i));
  // The parent is stored first, so its new Id exists before any child copy takes it as Parent.
  QTreeWidgetItem* made = CopyNode(source, target);
  if (made == nullptr || !withChildren) return made;
  for (QTreeWidgetItem* child : children) {
    // Only a failed store sets stopped_; a source refused as already copied returns null and
    // leaves its siblings to be copied.
    if (stopped_) break;
    CopyBranch(child, made, true);
  }
  return made;
}

QTreeWidgetItem* NodeCopy::CopyNode(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
  const TNode* from = tree_.Record(source);
  const TNode* onto = tree_.Record(target);
  // A source already in copied_, including a copy made earlier in this run, gives null, so no
  // record is stored twice.
  if (from == nullptr || onto == nullptr || !copied_.insert(from).second) return nullptr;

  TNode copy = *from;
  // Level is one below the target: a target at level 2 gives 3. The Id read after Store is the one
  // the contents, tags and rights are written to.
  copy.Id = 0;
  copy.Parent = onto->Id;
  copy.Level = onto->Level + 1;
  copy.IsNew = true;
  // Stored before it gets an item: a copy the server did not take leaves nothing behind.
  if (!Store(copy)) {
    stopped_ = true;
    return nullptr;
  }
  QTreeWidgetItem* item = tree_.AddChild(target, copy);
  // The record the new item carries joins copied_, so the copy itself is never a source later in
  // this run.
  if (const TNode* record = tree_.Record(item)) copied_.insert(record);
  CopyContents(from->Id, copy.Id);
  CopyTags(from->Id, copy);
  CopyRights(from->Id, copy.Id);
  return item;
}

bool NodeCopy::Store(TNode& copy)
{
  EditState& edits = site_.Edits();
  // The flag is set for the store; on success it stays set, and on any failure it goes back to its
  // earlier value.
  const bool pending = edits.InsertPending();
  edits.SetInsertPending(true);
  try {
    // A result of -1 means the server refused; a NodeStoreError carries its own message instead.
    if (StoreNode(site_, copy) != -1) return true;
    Report(QStringLiteral("Kohdan ") + Text(copy.Name) + QStringLiteral("(") +
           QString::number(copy.Id) +
           QStringLiteral(") kopioinnissa tapahtui virhe. Kopiointi lopetetaan."));
  } catch (const NodeStoreError& error) {
    Report(error.Message());
  }
  edits.SetInsertPending(pending);
  return false;
}

void NodeCopy::CopyContents(int from, int to)
{
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  // When the listing fails, the copy gets no contents at all.
  if (!engine.Select(ContentsSql(from), rows)) {
    return Failed(QStringLiteral(
        "Sisältöä ei ole sisällön kopioinnissa tapahtui virhe. Sisältöä ei kopioitu."));
  }
  const std::string& language = site_.CurrentSession().CurrentLanguage;
  while (rows->Next()) {
    // Each row is one language and version; it is read with the row's nc_lang but written in the
    // session's current language.
    const int version = ReadInteger(rows->FieldValue("nc_version")).value_or(0);
    std::string text;
    if (!engine.GetContent(from, version, text, rows->FieldValue("nc_lang"))) {
      Failed(QStringLiteral(
          "Virhe sisällön kopioinnissa (luku). Kaikkea sisältöä ei mahdollisesti kopioitu."));
      continue;
    }
    // The server undoes the doubled quotes of content as an SQL literal would.
    const std::string quoted = SqlQuoted(text);
    // substr keeps all but the first and last character of the quoted text, so the doubled inner
    // quotes are sent without the outer ones.
    if (!engine.UpdateContent(to, version, quoted.substr(1, quoted.size() - 2), language))
      Failed(QStringLiteral(
          "Virhe sisällön kopioinnissa (kirjoitus). Kaikkea sisältöä ei mahdollisesti kopioitu."));
  }
}

void NodeCopy::CopyTags(int from, const TNode& copy)
{
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> tags;
  if (!engine.Select(TagsSql(from), tags)) {
    return Failed(
        QStringLiteral("Omien tunnisteiden kopioinnissa tapahtui virhe. Tunnisteita ei kopioitu."));
  }
  // The copy's tags run for the copy's publication period, whatever the source's said.
  const std::string start = SqlDateLiteral(copy.PublishDate);
  const std::string end = SqlDateLiteral(copy.UnpublishDate);
  while (tags->Next()) {
    const std::string tag = tags->FieldValue("nm_tag");
    const std::string values[] = {std::to_string(copy.Id),
                                  SqlQuoted(tags->FieldValue("nm_module")),
                                  SqlQuoted(tags->FieldValue("nm_param")),
                                  SqlQuoted(tag),
                                  NumberAsRead(tags->FieldValue("nm_run")),
                                  start,
                                  end,
                                  SqlQuoted(tags->FieldValue("nm_tplonnotrun")),
                                  NumberAsRead(tags->FieldValue("nm_restricted")),
                                  SqlQuoted(tags->FieldValue("nm_tplonnotusg"))};
    // The column list matches the order of values, and the loop joins them with ", " with no
    // separator before the first.
    std::string sql = "INSERT INTO nodemodules (nm_id, nm_module, nm_param, nm_tag, nm_run, "
                      "nm_startdate, nm_enddate, nm_tplonnotrun, nm_restricted, nm_tplonnotusg) "
                      "VALUES(";
    for (std::size_t i = 0; i < std::size(values); ++i)
      sql += (i == 0 ? "" : ", ") + values[i];
    sql += ")";
    int count = 0;
    if (!engine.ExecuteUpdate(sql, count)) {
      Failed(QStringLiteral("Omien tunnisteiden kopioinnissa tapahtui virhe. Tunnistetta ") +
             Text(tag) + QStringLiteral(" ei kopioitu."));
      // A tag that failed to insert gets no group rows.
      continue;
    }
    std::unique_ptr<TSiteResultSet> groups;
    if (!engine.Select(UsageSql(from, tag), groups)) {
      // Unlike the other failures this one goes through Report with its own prefix, and the tag's
      // groups are skipped.
      Report(QStringLiteral("Virhe: ") + LastError());
      continue;
    }
    while (groups->Next()) {
      const std::string group = groups->FieldValue("mu_group");
      // Each group row takes the copy's id and the same start and end literals as its tag.
      const std::string insert =
          "INSERT INTO moduleusage (mu_id, mu_tag, mu_group, mu_startdate, mu_enddate) VALUES(" +
          std::to_string(copy.Id) + ", " + SqlQuoted(groups->FieldValue("mu_tag")) + ", " +
          SqlQuoted(group) + ", " + start + ", " + end + ")";
      if (!engine.ExecuteUpdate(insert, count))
        Failed(QStringLiteral("Tunnisteen ") + Text(tag) + QStringLiteral(" ryhmän ") +
               Text(group) + QStringLiteral(" oikeuden kopioinnissa virhe."));
    }
  }
}

void NodeCopy::CopyRights(int from, int to)
{
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rights;
  if (!engine.Select(RightsSql(from), rights)) {
    return Failed(QStringLiteral("Oikeuksien kopioinnissa tapahtui virhe. Oikeuksia ei kopioitu."));
  }
  // Each right is inserted on its own; a refused row is reported and the rest still go.
  while (rights->Next()) {
    const std::string sql = "INSERT INTO rights (r_node, r_group, r_right) VALUES(" +
                            std::to_string(to) + ", " + SqlQuoted(rights->FieldValue("r_group")) +
                            ", " + NumberAsRead(rights->FieldValue("r_right")) + ")";
    int count = 0;
    if (!engine.ExecuteUpdate(sql, count))
      Failed(
          QStringLiteral("Oikeuksien kopioinnissa tapahtui virhe. Kaikkia oikeuksia ei kopioitu."));
  }
}

void NodeCopy::Report(const QString& message)
{
  site_.UserPrompts().Message(site_.DialogParent(), message);
}

void NodeCopy::Failed(const QString& message)
{
  Report(message + QStringLiteral("\r\n") + LastError());
}

QString NodeCopy::Text(const std::string& bytes) const
{
  return FromServer(bytes, site_.CurrentSession().LanguageCharset);
}

QString NodeCopy::LastError() const
{
  return FromServer(site_.Engine().LastError(), site_.CurrentSession().LanguageCharset);
}

} // namespace orvex
