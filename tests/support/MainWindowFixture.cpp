/*
 * A fixture that runs the main window TfSite against a TestSite server, with an ini naming that
 * site as the last one used. Modal dialogs go to Drive instead of opening: site selection is
 * accepted once per window, and login is filled with the user and queued passwords. Helpers find
 * and click tree items, switch tabs, type content, and read or write the site's database through
 * SQL text. They can also record request URLs and stop or restart the server. SetUp must finish
 * before any helper is used, since every helper goes through window_ or site_.
 */
#include "MainWindowFixture.h"

#include "editors/SourceEditorPanel.h"
#include "protocol/TSiteManager.h"
#include "shell/NodeTabHost.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "shell/TdlgLogin.h"
#include "shell/TdlgSelectSite.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/PublicationTab.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>

namespace orvex::test {

void MainWindowFixture::SetUp()
{
  SiteIniFixture::SetUp();
  // The site is created before the ini is written, because the BaseURL line comes from it.
  site_ = std::make_unique<TestSite>();
  WriteIni("[Settings]\nLastUsed=Demo\n\n[Demo]\nSiteName=Demo\nBaseURL=" + site_->BaseUrl() +
           "\nUser=admin\n");
  NewWindow();
}

void MainWindowFixture::TearDown()
{
  // The window is destroyed before the server it talks to. Then any queued prompt answer that was
  // never consumed fails the test.
  window_.reset();
  site_.reset();
  EXPECT_EQ(prompts_.PendingAnswers(), 0u);
  SiteIniFixture::TearDown();
}

void MainWindowFixture::NewWindow()
{
  // The old window is destroyed before the new one is built. selections_ lets the new window
  // accept one site selection.
  window_.reset();
  window_ = std::make_unique<TfSite>(prompts_);
  selections_ = 1;
  window_->RunDialog = [this](QDialog& dialog) { return Drive(dialog); };
}

int MainWindowFixture::Drive(QDialog& dialog)
{
  if (auto* select = dynamic_cast<TdlgSelectSite*>(&dialog)) {
    // Post-decrement: the first call sees 1 and clicks OK, and any later call in the same window
    // is rejected. The dialog is shown and pending events handled before OKBtnClick, and its
    // result() becomes RunDialog's answer.
    if (selections_-- <= 0) return QDialog::Rejected;
    select->show();
    QApplication::processEvents();
    select->OKBtnClick();
    select->hide();
    return select->result();
  }
  if (auto* login = dynamic_cast<TdlgLogin*>(&dialog)) {
    login->Activate();
    // The password defaults to the user name. Each login dialog takes the oldest queued password
    // instead, when there is one.
    QString password = QString::fromStdString(user_);
    if (!passwords_.empty()) {
      password = passwords_.front();
      passwords_.pop_front();
    }
    login->findChild<QLineEdit*>("edUser")->setText(QString::fromStdString(user_));
    login->findChild<QLineEdit*>("edPass")->setText(password);
    login->OKBtnClick();
    return login->result();
  }
  // Any other dialog fails the test and is answered as rejected.
  ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
  return QDialog::Rejected;
}

void MainWindowFixture::SignIn(const std::string& user, const std::string& language)
{
  user_ = user;
  // Start must succeed before the language is chosen by its visible text in cbLang. The session
  // must then report that language.
  ASSERT_TRUE(window_->Start());
  auto* languages = Find<QComboBox>("cbLang");
  const int index = languages->findText(QString::fromStdString(language));
  ASSERT_GE(index, 0) << language;
  languages->setCurrentIndex(index);
  ASSERT_EQ(session().CurrentLanguage, language);
}

void MainWindowFixture::OpenStructure()
{
  Find<QPushButton>("btnOpenSite")->click();
}

void MainWindowFixture::OpenAs(const std::string& user, const std::string& language)
{
  SignIn(user, language);
  OpenStructure();
}

Session& MainWindowFixture::session()
{
  return window_->CurrentSession();
}

EditState& MainWindowFixture::edits()
{
  return window_->Edits();
}

StructureTree* MainWindowFixture::tree()
{
  return window_->Tree();
}

ContentTab* MainWindowFixture::content()
{
  return dynamic_cast<ContentTab*>(window_->Tabs().Tab(QStringLiteral("tsContent")));
}

PublicationTab* MainWindowFixture::publication()
{
  return dynamic_cast<PublicationTab*>(window_->Tabs().Tab(QStringLiteral("tsData")));
}

QTreeWidgetItem* MainWindowFixture::ItemNamed(const QString& name)
{
  for (QTreeWidgetItem* item : tree()->ItemsInOrder())
    if (item->text(0) == name) return item;
  ADD_FAILURE() << "no item " << name.toStdString();
  return nullptr;
}

int MainWindowFixture::IdOf(const QString& name)
{
  const TNode* node = StructureTree::Record(ItemNamed(name));
  return node == nullptr ? -1 : node->Id;
}

void MainWindowFixture::Select(const QString& name)
{
  tree()->setCurrentItem(ItemNamed(name));
}

bool MainWindowFixture::ShowNode(int id)
{
  const TNode* selected = window_->SelectedNode();
  // When the node is already selected, a refresh runs instead of a new selection. The result tells
  // whether the selection ends on id.
  if (selected != nullptr && selected->Id == id)
    window_->actRefreshExecute();
  else
    window_->Pane().SelectNodeById(id);
  selected = window_->SelectedNode();
  return selected != nullptr && selected->Id == id;
}

void MainWindowFixture::Click(QTreeWidgetItem* item, Qt::MouseButton button)
{
  // Shows the window once so item rectangles have real geometry. Press and release go to the
  // viewport at the item's centre, and a right click also sends a context menu event there.
  if (!window_->isVisible()) {
    window_->show();
    QApplication::processEvents();
  }
  tree()->scrollToItem(item);
  QWidget* viewport = tree()->viewport();
  const QPointF at = tree()->visualItemRect(item).center();
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  if (button == Qt::RightButton) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint());
    QApplication::sendEvent(viewport, &menu);
  }
}

void MainWindowFixture::ShowTab(const char* pageName)
{
  auto* pages = Find<QTabWidget>("pcSite");
  pages->setCurrentWidget(pages->findChild<QWidget*>(QLatin1String(pageName)));
}

void MainWindowFixture::ClickVersionTab(const QString& caption)
{
  QTabBar* tabs = content()->VersionTabs();
  // Clicks the first tab whose caption matches. When none matches, the test fails and nothing is
  // clicked.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == caption) {
      const QPointF at = tabs->tabRect(i).center();
      QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(tabs, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(tabs, &release);
      return;
    }
  ADD_FAILURE() << "no version tab " << caption.toStdString();
}

void MainWindowFixture::TypeContent(const QString& text)
{
  QPlainTextEdit* editor = content()->Editor()->Editor();
  // Text is appended after the editor's existing text.
  editor->moveCursor(QTextCursor::End);
  editor->insertPlainText(text);
}

std::string MainWindowFixture::Db(const std::string& sql)
{
  const auto rows = site_->Query(sql);
  return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
}

std::string MainWindowFixture::Stored(int id, int version, const std::string& language)
{
  return Db("SELECT nc_content FROM nodecontents WHERE nc_id=" + std::to_string(id) +
            " AND nc_lang='" + language + "' AND nc_version=" + std::to_string(version));
}

int MainWindowFixture::RootId(const std::string& language)
{
  return std::stoi(Db("SELECT no_id FROM nodes WHERE no_parent=-1 AND no_lang='" + language + "'"));
}

int MainWindowFixture::AddNode(int parent, const std::string& language, const std::string& name,
                               int order, int level, int version, int first, int last)
{
  // The column list puts no_lastversion before no_firstversion, so last is written before first
  // although the parameters take first, last. The highest no_id afterwards is taken as the new
  // node's id.
  site_->Exec("INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_order, "
              "no_level, no_version, no_lastversion, no_firstversion, no_canpublish, "
              "no_publishdate, no_hascontent, no_changedby, no_changedon) VALUES (" +
              std::to_string(parent) + ", '" + language + "', '" + name + "', '', 0, " +
              std::to_string(order) + ", " + std::to_string(level) + ", " +
              std::to_string(version) + ", " + std::to_string(last) + ", " + std::to_string(first) +
              ", 1, '2004-05-17 13:45:00', 1, 'Testaaja', '17.5.2004 13:45:00')");
  return std::stoi(Db("SELECT MAX(no_id) FROM nodes"));
}

void MainWindowFixture::AddContent(int id, int version, const std::string& language,
                                   const std::string& text)
{
  site_->Exec("INSERT INTO nodecontents (nc_id, nc_lang, nc_version, nc_content) VALUES(" +
              std::to_string(id) + ",'" + language + "'," + std::to_string(version) + ",'" + text +
              "')");
}

void MainWindowFixture::AddLanguage(const std::string& language)
{
  // A language is added only as a templates directory under the site's WEB-INF.
  std::filesystem::create_directories(std::filesystem::path(site_->Root()) / "WEB-INF" /
                                      "templates" / language);
}

void MainWindowFixture::RecordRequests()
{
  // Only the URL is kept; the bool is ignored. Requests counts the kept URLs that contain part
  // anywhere, so an empty part counts all of them.
  window_->Workspace().Engine().OnRequest = [this](bool, const std::string& url) {
    requests_.push_back(url);
  };
}

int MainWindowFixture::Requests(const std::string& part) const
{
  int n = 0;
  for (const std::string& url : requests_)
    n += url.find(part) != std::string::npos ? 1 : 0;
  return n;
}

void MainWindowFixture::BreakServer()
{
  // Stop and Restart let a test cover requests that fail while the server is down.
  site_->Stop();
}

void MainWindowFixture::MendServer()
{
  site_->Restart();
}

} // namespace orvex::test
