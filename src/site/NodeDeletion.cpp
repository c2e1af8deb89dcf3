/*
 * Deletes a node's rows through the site engine in a fixed order. File rows are listed first so
 * the user can decide about the files. The tag and group rows go next, then the files on the
 * server if chosen, and then the node's remaining rows with its own row last. PoistaKohtaExecute
 * guards the command and removes the tree item only after DeleteNodeRows succeeds.
 */
#include "site/NodeDeletion.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/TNode.h"

#include <memory>
#include <utility>

namespace orvex {

std::string NodeDeletion::FilesSql(int node)
{
  return "SELECT * FROM nodefiles WHERE nf_id=" + std::to_string(node);
}

std::vector<std::string> NodeDeletion::TagRowsSql(int node)
{
  const std::string n = std::to_string(node);
  return {"DELETE FROM moduleusage WHERE mu_id = " + n, "DELETE FROM nodemodules WHERE nm_id=" + n};
}

std::vector<std::string> NodeDeletion::NodeRowsSql(int node)
{
  const std::string n = std::to_string(node);
  return {"DELETE FROM nodefiles WHERE nf_id=" + n, "DELETE FROM nodecontents WHERE nc_id=" + n,
          "DELETE FROM rights WHERE r_node=" + n, "DELETE FROM nodedomains WHERE nd_node=" + n,
          "DELETE FROM nodes WHERE no_id=" + n};
}

namespace {

bool SendAll(TSiteManager& engine, const std::vector<std::string>& statements)
{
  // Stops at the first refused statement; statements already sent stay applied, and count is not
  // read.
  int count = 0;
  for (const std::string& sql : statements)
    if (!engine.ExecuteUpdate(sql, count)) return false;
  return true;
}

} // namespace

bool DeleteNodeRows(SiteContext& site, int node, const std::function<bool()>& cancelPub)
{
  // Its result is ignored, so unsaved publication data are dropped even if the deletion later
  // stops.
  if (cancelPub) cancelPub();
  WaitCursor wait;
  TSiteManager& engine = site.Engine();
  Prompts& prompts = site.UserPrompts();
  const auto refused = [&] {
    prompts.Message(site.DialogParent(),
                    QStringLiteral("Tietojen poistossa virheitä.\r\n") +
                        FromServer(engine.LastError(), site.CurrentSession().LanguageCharset));
    return false;
  };

  std::unique_ptr<TSiteResultSet> result;
  // File rows are read before anything is deleted, so a cancel at the question leaves the node
  // whole.
  if (!engine.Select(NodeDeletion::FilesSql(node), result)) return refused();
  std::vector<std::pair<std::string, std::string>> files; // name, folder
  while (result->Next())
    files.emplace_back(result->FieldValue("nf_filename"), result->FieldValue("nf_serverpath"));
  bool fromServer = false;
  if (!files.empty()) {
    const int answer = prompts.Question(
        site.DialogParent(),
        QStringLiteral("Poistetaanko kohtaan liittyvät tiedostot myös serveriltä?"),
        Prompts::Ok | Prompts::No | Prompts::Cancel);
    // Cancel returns false with no message. With no files the question is not asked, fromServer
    // stays false and only rows go.
    if (answer == Prompts::AnswerCancel) return false;
    fromServer = answer == Prompts::AnswerYes;
  }

  // A failure here comes before any file or file row is touched.
  if (!SendAll(engine, NodeDeletion::TagRowsSql(node))) return refused();
  // A file that cannot be deleted stays on the server; its row goes with the node.
  if (fromServer)
    for (const auto& [name, folder] : files)
      engine.DeleteFile(name, folder);
  // DeleteFile results are not read. A failure in this list can leave its earlier rows already
  // deleted.
  if (!SendAll(engine, NodeDeletion::NodeRowsSql(node))) return refused();
  return true;
}

void PoistaKohtaExecute(SiteContext& site, const std::function<bool()>& cancelPub)
{
  TNode* node = site.SelectedNode();
  if (node == nullptr) return;
  Prompts& prompts = site.UserPrompts();
  // A node with children is refused before any question is asked.
  if (site.SelectedHasChildren()) {
    prompts.Message(
        site.DialogParent(),
        QStringLiteral("Ei voi poistaa, koska alakohtia. Poista ensin kaikki alakohdat."));
    return;
  }
  const QString name = FromServer(node->Name, site.CurrentSession().LanguageCharset);
  if (prompts.Question(site.DialogParent(),
                       QStringLiteral("Haluatko poistaa kohdan ") + name +
                           QStringLiteral(" ja kaikki siihen liityvät tiedot?"),
                       Prompts::Ok | Prompts::Cancel) != Prompts::AnswerYes)
    return;
  WaitCursor wait;
  // A node never stored has no rows: only cancelPub runs, and nothing is sent.
  if (node->IsNew) {
    if (cancelPub) cancelPub();
    return;
  }
  // The item leaves the tree only when every statement went.
  if (DeleteNodeRows(site, node->Id, cancelPub)) site.RemoveSelectedItem();
}

} // namespace orvex
