#pragma once
// A stand-in for the main window as the node tabs see it: a real engine signed in to a fresh
// in-process site server, the scripted prompts, a session, the edit guard and a small registry of
// node records read from the server. The tree operations are recorded so tests can check them.

#include "ScriptedPrompts.h"
#include "TestSite.h"
#include "protocol/TSiteManager.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/TNode.h"

#include <QStringList>
#include <deque>
#include <string>

namespace orvex {
class ContentTab;
class PublicationTab;
} // namespace orvex

namespace orvex::test {

class TabSiteDouble : public SiteContext
{
public:
  // Signs in as user (demo account, password = user name) in language fi.
  explicit TabSiteDouble(const std::string& user = "admin");
  ~TabSiteDouble() override;

  TestSite Server;
  ScriptedPrompts Prompts;
  TSiteManager Manager;
  Session SessionValues;
  EditState EditValues{Prompts};
  PublicationTab* DataTab = nullptr;
  ContentTab* ContentPage = nullptr;
  bool ContentShown = false; // the content tab is the active page
  // Calls of the tree operations, e.g. "AddChild Uusi", "RemoveSelected", "ActivateTab tsData",
  // "ReloadStructure", and the last status text and caption.
  QStringList Calls;
  QString Status;
  QString Caption;

  // Reads node id from the server into the registry (once) and selects it the way the window
  // does: the edit guard first (false when it keeps the old node), then the re-read, the fill of
  // the data tab and the reload of the content tab while Loading, then NotifyChange(IsNew).
  bool SelectNode(int id);
  // Inserts a node row directly into the site database and answers its number.
  int InsertNodeRow(const std::string& name, int parent, int level, int version = 1, int first = 1,
                    int last = 1);
  // A single value of the site database ("" for NULL or no row).
  std::string Value(const std::string& sql);

  TSiteManager& Engine() override { return Manager; }
  orvex::Prompts& UserPrompts() override { return Prompts; }
  Session& CurrentSession() override { return SessionValues; }
  EditState& Edits() override { return EditValues; }
  QWidget* DialogParent() override { return nullptr; }
  TNode* SelectedNode() override { return selected_; }
  TNode* SelectedParentNode() override { return parent_; }
  bool SelectedHasChildren() override { return false; }
  bool CheckNodeRecord(TNode* node) override;
  bool ShowSelectedNodeData() override;
  void ReloadStructure() override { Calls << QStringLiteral("ReloadStructure"); }
  void RecaptionSelected(const QString& name, const QString& label) override;
  void RefreshSelectedIcon() override {}
  TNode* AddChildOfSelected(const TNode& record) override;
  void RemoveSelectedItem() override;
  void ActivateTab(const QString& name) override;
  void SetStatusText(const QString& text) override { Status = text; }
  void UpdateCaption() override {}

private:
  TNode* Registered(int id);
  std::deque<TNode> registry_;
  TNode* selected_ = nullptr;
  TNode* parent_ = nullptr;
};

} // namespace orvex::test
