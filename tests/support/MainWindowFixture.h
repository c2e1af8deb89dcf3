#pragma once
// The real main window against a real site server: a fresh demo site, a site.ini naming it, the
// window with its composed tabs and commands, and a user played through the selection and login
// dialogs. Node-tab and edit-guard tests drive the window as a user would: through the tree's
// selection (or real mouse events), the tabs, the menus and the keys.

#include "ScriptedPrompts.h"
#include "SiteIniFixture.h"
#include "TestSite.h"

#include <QPoint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QTreeWidgetItem;

namespace orvex {
class ContentTab;
class EditState;
class PublicationTab;
class StructureTree;
class TfSite;
struct Session;
struct TNode;
} // namespace orvex

namespace orvex::test {

class MainWindowFixture : public SiteIniFixture
{
public:
  void SetUp() override;
  void TearDown() override;

  // A new window (the old one goes first); nothing is asked yet.
  void NewWindow();
  // Plays the user in the site selection (accepting the preselected site while selections_
  // lasts) and the login dialog (the next password of passwords_, else the user's own).
  int Drive(QDialog& dialog);
  // Signs in as user (password = user name), opens the site and chooses the language.
  void SignIn(const std::string& user, const std::string& language = "fi");
  // "Avaa rakenne" / "Uudista näkymä".
  void OpenStructure();
  // Signs in as user and opens the structure.
  void OpenAs(const std::string& user, const std::string& language = "fi");

  template <class T> T* Find(const char* name);
  Session& session();
  EditState& edits();
  StructureTree* tree();
  ContentTab* content();
  PublicationTab* publication();
  // The first item in tree order whose caption is name (a failure when none).
  QTreeWidgetItem* ItemNamed(const QString& name);
  int IdOf(const QString& name);
  // Moves the selection as the tree does when the user picks an item (through the guard).
  void Select(const QString& name);
  // Shows the node with this number: selects it, or refreshes it ("Uudista tiedot") when it is
  // selected already; true when it is then the selected node.
  bool ShowNode(int id);
  // A real mouse press and release on the item's row in the tree's viewport (the window is
  // shown for it).
  void Click(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton);
  // Shows the node tab with this page name as the user's click on its tab does.
  void ShowTab(const char* pageName);
  // A click on the content tab's version tab with this caption (press and release).
  void ClickVersionTab(const QString& caption);
  // The user types text at the end of the content editor.
  void TypeContent(const QString& text);

  // The site database: one value ("<none>" when no row), the stored content of a version.
  std::string Db(const std::string& sql);
  std::string Stored(int id, int version, const std::string& language = "fi");
  int RootId(const std::string& language = "fi");
  // A node row straight into the database; answers its number.
  int AddNode(int parent, const std::string& language, const std::string& name, int order,
              int level, int version = 1, int first = 1, int last = 1);
  void AddContent(int id, int version, const std::string& language, const std::string& text);
  void AddLanguage(const std::string& language);
  // The site server stops answering (every module refuses) and comes back.
  void BreakServer();
  void MendServer();
  // From now on the address of every request of the window's engine is kept in requests_.
  void RecordRequests();
  // The kept addresses that contain part ("action=upload"); all of them for an empty part.
  int Requests(const std::string& part = {}) const;
  void ForgetRequests() { requests_.clear(); }

  std::unique_ptr<TestSite> site_;
  ScriptedPrompts prompts_;
  std::unique_ptr<TfSite> window_;
  std::string user_ = "admin";
  std::deque<QString> passwords_;
  int selections_ = 1;
  std::vector<std::string> requests_;
};

} // namespace orvex::test

#include "shell/TfSite.h"

template <class T> T* orvex::test::MainWindowFixture::Find(const char* name)
{
  auto* found = window_->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}
