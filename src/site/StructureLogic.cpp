/*
 * Runs the statements that build and keep up the node tree: listing the user's maintenance
 * domains, loading the structure for an administrator or a domain, re-reading one node, moving a
 * node and writing its level. LoadStructure finds the top row first. Only then does it release the
 * old records through the caller's callback, read every node of the language, and let TreeBuilder
 * register the subtree and append tree items. Messages go through Prompts with the dialog parent,
 * status text through the optional OnStatus, and a new root is stored through the StoreNode
 * callback.
 */
#include "site/StructureLogic.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/NodeRegistry.h"
#include "site/Session.h"
#include "site/SiteValues.h"

#include <exception>
#include <memory>

namespace orvex {

namespace {

// Appended to RereadNode's failure messages.
const QString kClickRefresh = QStringLiteral("\r\nKlikkaa uudista sivusto.");

} // namespace

StructureLogic::StructureLogic(TSiteManager& engine, Prompts& prompts, Session& session,
                               EditState& edits, NodeRegistry& registry)
    : engine_(engine),
      prompts_(prompts),
      session_(session),
      edits_(edits),
      registry_(registry)
{
}

void StructureLogic::Message(const QString& text)
{
  prompts_.Message(dialogParent_, text);
}

void StructureLogic::Status(const QString& text)
{
  if (OnStatus) OnStatus(text);
}

QString StructureLogic::ServerText(const std::string& bytes) const
{
  // Server bytes are decoded with the charset of the current language.
  return FromServer(bytes, session_.LanguageCharset);
}

std::optional<std::vector<StructureLogic::Domain>> StructureLogic::ListDomains(QString& error)
{
  const std::string sql =
      "SELECT DISTINCT no_name, no_id FROM nodes, nodedomains WHERE no_id=nd_node AND no_lang = " +
      SqlQuoted(session_.CurrentLanguage) + " AND nd_username=" + SqlQuoted(session_.UserLogin);
  std::unique_ptr<TSiteResultSet> rows;
  if (!engine_.Select(sql, rows)) {
    error = QStringLiteral("Virhe: ") + ServerText(engine_.LastError());
    // nullopt means the query failed; a user with no domains gets an empty list instead.
    return std::nullopt;
  }
  std::vector<Domain> domains;
  while (rows->Next()) {
    // A domain row whose number does not read names no node the user could open.
    const auto id = ReadInteger(rows->FieldValue("no_id"));
    if (id) domains.push_back({rows->FieldValue("no_name"), *id});
  }
  return domains;
}

void StructureLogic::ReadGrants(const TSiteResultSet& row)
{
  // All nine grants are overwritten; each is yes only when its column reads as a number above 0.
  session_.GrantPublish = ReadFlag(row.FieldValue("nd_grantedpublish"));
  session_.GrantInsert = ReadFlag(row.FieldValue("nd_grantedinsert"));
  session_.GrantDelete = ReadFlag(row.FieldValue("nd_granteddelete"));
  session_.GrantContent = ReadFlag(row.FieldValue("nd_grantedcontent"));
  session_.GrantOnlyNew = ReadFlag(row.FieldValue("nd_grantedonlynew"));
  session_.GrantFiles = ReadFlag(row.FieldValue("nd_grantedfiles"));
  session_.GrantTags = ReadFlag(row.FieldValue("nd_grantedtags"));
  session_.GrantPrivileges = ReadFlag(row.FieldValue("nd_grantedprivileges"));
  session_.GrantTemplates = ReadFlag(row.FieldValue("nd_grantedtemplates"));
}

StructureLogic::Loaded StructureLogic::LoadStructure(std::optional<int> domainNode,
                                                     const std::string& siteName,
                                                     const std::function<void()>& releaseRecords)
{
  Loaded loaded;
  Status(QStringLiteral("Haetaan rakennetta..."));
  const std::string language = SqlQuoted(session_.CurrentLanguage);

  // The top of the tree: the language's root, or the domain's parent (the domain itself when it
  // is a root).
  std::unique_ptr<TSiteResultSet> top;
  bool hasTop = false;
  // An administrator starts from the language's root. Everyone else starts from the chosen domain
  // or its parent, and must have chosen a domain.
  if (session_.IsAdmin) {
    if (!engine_.Select("SELECT * FROM nodes WHERE no_parent = -1 AND no_lang =" + language, top)) {
      Message(ServerText(engine_.LastError()));
      Status(QStringLiteral("Rakenteen haku ei onnistunut."));
      return loaded;
    }
    loaded.RootSelectable = true;
    // hasTop stays false when the language has no root yet; that case is handled after the release
    // by creating one.
    hasTop = top->Next();
  } else {
    if (!domainNode) {
      Message(QStringLiteral("Valitse valtuusalue."));
      return loaded;
    }
    if (!engine_.Select("SELECT * FROM nodes WHERE no_id=" + std::to_string(*domainNode), top)) {
      Message(QStringLiteral("Virhe: ") + ServerText(engine_.LastError()));
      return loaded;
    }
    if (!top->Next()) {
      Message(QStringLiteral("Virhe: Valtuusaluetta ei löydy."));
      return loaded;
    }
    const std::string parent = top->FieldValue("no_parent");
    // The domain counts as a root only when no_parent reads as exactly -1. Any other text goes
    // into the parent lookup as it was read.
    if (ReadInteger(parent) == -1) {
      loaded.RootSelectable = true;
      top->FirstRow();
      hasTop = true;
    } else {
      std::unique_ptr<TSiteResultSet> parentRow;
      if (!engine_.Select("SELECT * FROM nodes WHERE no_id = " + parent, parentRow)) {
        Message(QStringLiteral("Virhe: ") + ServerText(engine_.LastError()));
        return loaded;
      }
      top = std::move(parentRow);
      // A parent row that is gone leaves hasTop false, and a non-administrator is then stopped
      // after the release.
      hasTop = top->Next();
    }
  }

  // From here on the old tree is gone. Loading stays set until the end of the load so that
  // filling the controls is not taken for the user's edits.
  if (releaseRecords)
    releaseRecords();
  else
    registry_.Clear();
  edits_.SetLoading(true);
  // The destructor clears Loading on every return below, the early ones included.
  struct LoadingOff
  {
    EditState& edits;
    ~LoadingOff() { edits.SetLoading(false); }
  } loadingOff{edits_};

  // The same instant goes into the new root and into every row conversion of this load.
  const DateTime now = Now();
  TNode* topNode = nullptr;
  if (!hasTop) {
    // Only an administrator may create the root. Anyone else stops here with the old tree already
    // released and Complete left false.
    if (!session_.IsAdmin) {
      Message(QStringLiteral("Sivustoa ei vielä perustettu."));
      return loaded;
    }
    TNode root;
    root.Parent = -1;
    root.Id = 0;
    root.IsNew = true;
    root.Name = siteName;
    root.PublishDate = now;
    root.UnpublishDate = now;
    // The new root is level -1 with version 1, and is marked new with number 0 until it is stored.
    root.Version = root.LastVersion = root.FirstVersion = 1;
    root.Level = -1;
    root.ChangedBy = session_.UserDisplayName;
    root.ChangedOn = FormatDateTime(now);
    topNode = registry_.NewNodeRecord(root);
    // InsertPending is set while StoreNode runs. It is cleared when the call throws or answers -1,
    // and stays set when the store succeeds.
    edits_.SetInsertPending(true);
    int stored = -1;
    try {
      // Without a StoreNode callback, stored stays -1 and the load ends with the root message.
      if (StoreNode) stored = StoreNode(*topNode);
    } catch (const std::exception& e) {
      edits_.SetInsertPending(false);
      Message(QString::fromUtf8(e.what()));
      return loaded;
    }
    if (stored == -1) {
      edits_.SetInsertPending(false);
      Message(QStringLiteral("Juuren lisääminen ei onnistunut"));
      return loaded;
    }
  } else {
    NodeRowRecord record = NodeFromRow(*top, now);
    if (!record.Error.empty()) {
      Message(ServerText(record.Error));
      return loaded;
    }
    topNode = registry_.NewNodeRecord(std::move(record.Node));
  }
  // The top item goes first with -1. A non-root domain follows with 0, and each subtree starts at
  // the value passed to AddSubtree.
  loaded.Items.push_back({topNode, -1});

  std::unique_ptr<TSiteResultSet> all;
  if (!engine_.Select(
          "SELECT * FROM nodes WHERE no_lang = " + language + " ORDER BY no_order, no_name", all)) {
    Message(QStringLiteral("Rakenteen haku ei onnistu"));
    Status(QString());
    return loaded;
  }
  std::vector<NodeRowRecord> rows = ReadNodeRows(*all, now);
  // The result set is freed once its rows are converted.
  all.reset();
  registry_.Reserve(rows.size());
  TreeBuilder builder(rows);

  std::string buildError;
  if (session_.IsAdmin) {
    // An administrator gets the whole language under the top record.
    buildError = builder.AddSubtree(topNode->Id, 0, registry_, loaded.Items);
  } else {
    std::unique_ptr<TSiteResultSet> domain;
    const std::string sql = "SELECT nodes.*, nodedomains.* FROM nodes, nodedomains WHERE "
                            "no_id=nd_node AND nd_username=" +
                            SqlQuoted(session_.UserLogin) +
                            " AND nd_node=" + std::to_string(*domainNode);
    if (!engine_.Select(sql, domain)) {
      Message(QStringLiteral("Virhe: ") + ServerText(engine_.LastError()));
    } else if (domain->Next()) {
      ReadGrants(*domain);
      NodeRowRecord record = NodeFromRow(*domain, now);
      if (!record.Error.empty()) {
        buildError = record.Error;
      } else {
        TNode* domainRecord = registry_.NewNodeRecord(std::move(record.Node));
        int under = 0;
        // A domain that is not a root is placed under the top item, so its subtree starts one step
        // further in. A root domain's subtree starts at 0 like an administrator's.
        if (domainRecord->Parent != -1) {
          loaded.Items.push_back({domainRecord, 0});
          under = 1;
        }
        buildError = builder.AddSubtree(domainRecord->Id, under, registry_, loaded.Items);
      }
    }
    // Only the top item means the user has nothing to maintain, so the load stops without
    // Complete.
    if (buildError.empty() && loaded.Items.size() == 1) {
      Message(QStringLiteral("Sivuston ylläpito ei onnistu (käyttäjä)."));
      Status(QString());
      return loaded;
    }
  }
  // A row that does not convert stops the building; the items read so far are kept and the
  // user can work with them.
  if (!buildError.empty()) Message(ServerText(buildError));
  // Complete is set even after a conversion error, so the caller shows the partial tree.
  loaded.Complete = true;
  return loaded;
}

bool StructureLogic::RereadNode(TNode& node, const TNode* treeParent)
{
  std::unique_ptr<TSiteResultSet> row;
  if (!engine_.Select("SELECT * FROM nodes WHERE no_id=" + std::to_string(node.Id), row)) {
    Message(QStringLiteral("Virhe: ") + ServerText(engine_.LastError()) + kClickRefresh);
    return false;
  }
  const auto failed = [&](const std::string& error) {
    Message(QStringLiteral("Tiedoissa virheitä.\r\n") + ServerText(error));
    Message(QStringLiteral("Virhe: ") + kClickRefresh);
    return false;
  };
  if (!row->Next()) {
    // A new node not yet stored has no row, and that is not an error.
    if (node.IsNew) return true;
    Message(QStringLiteral("Virhe: ") + kClickRefresh);
    return false;
  }
  const std::string parentText = row->FieldValue("no_parent");
  const auto parent = ReadInteger(parentText);
  if (!parent) return failed(NotAnIntegerError(parentText));
  // The server's parent differs from the record's, so the tree is out of date; nothing in the
  // record has been changed yet.
  if (*parent != node.Parent)
    return failed(ToServer(QStringLiteral("Rakenne muuttunut (toinen käyttäjä). Uudista sivusto")));
  const std::string levelText = row->FieldValue("no_level");
  const auto level = ReadInteger(levelText);
  if (!level) return failed(NotAnIntegerError(levelText));
  node.Level = *level;
  // A node's level must be its tree parent's plus one. For a parent at level 2 and a stored level
  // 5, the record gets 3, and the row gets 3 too if the update succeeds. The record keeps 3 even
  // when the update fails.
  if (node.Parent != -1 && treeParent != nullptr && node.Level != treeParent->Level + 1) {
    node.Level = treeParent->Level + 1;
    int count = 0;
    if (engine_.ExecuteUpdate("UPDATE nodes SET no_level=" + std::to_string(node.Level) +
                                  " WHERE no_id=" + std::to_string(node.Id),
                              count)) {
      Message(QStringLiteral("Sisäinen virheelllinen tasonumero korjattu automaattisesti."));
    } else {
      Message(QStringLiteral("Sisäinen virheelllinen tasonumero. Automaattinen korjaus "
                             "epäonnistui.\r\nVirhe vaikuttaa valikon muotoiluun selaimessa.\r\n"
                             "Virheilmoitus on seuraava\r\nVirhe kannan päivityksessä: ") +
              ServerText(engine_.LastError()));
    }
  }
  // The remaining fields come from the same row, and a conversion error is reported like the
  // parent and level errors.
  const std::string error = RefreshNodeFields(node, *row);
  if (!error.empty()) return failed(error);
  return true;
}

bool StructureLogic::MoveNode(TNode& dragged, const TNode& target)
{
  // A target at level 2 puts the dragged node at 3; the statement changes only the dragged node's
  // own row.
  const int level = target.Level + 1;
  int count = 0;
  if (!engine_.ExecuteUpdate("UPDATE nodes SET no_parent=" + std::to_string(target.Id) +
                                 ", no_level=" + std::to_string(level) +
                                 " WHERE no_id=" + std::to_string(dragged.Id),
                             count)) {
    Message(QStringLiteral("Virhe: ") + ServerText(engine_.LastError()));
    return false;
  }
  // The record changes only after the server accepted the update.
  dragged.Level = level;
  dragged.Parent = target.Id;
  return true;
}

void StructureLogic::WriteLevel(TNode& node, int level)
{
  // The record takes the new level before the statement runs and keeps it whatever the statement
  // answers.
  node.Level = level;
  int count = 0;
  engine_.ExecuteUpdate("UPDATE nodes SET no_level=" + std::to_string(level) +
                            " WHERE no_id=" + std::to_string(node.Id),
                        count);
}

} // namespace orvex
