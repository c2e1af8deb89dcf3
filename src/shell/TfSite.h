#pragma once
// The main window: the structure tree of the open site on the left, the node tabs on the right,
// the language and domain selectors with the open button on top and a three-panel status bar. It
// holds, for the life of the program, the one request engine SiteManager, the scrambler
// CryptText1, the node records of the tree and the session and site values. Selecting, signing in
// to and opening a site, the language and domain choice, the structure load, the re-read of a
// shown node, the edit guards, drag and drop and the keys are handled here; the statements live in
// StructureLogic.

#include "shell/SiteSettings.h"
#include "site/EditState.h"
#include "site/NodeRegistry.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/TreeBuilder.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;

namespace orvex {

class IniFile;
class ContentTab;
class Prompts;
class PublicationTab;
class StructureLogic;
class StructureTree;
class TCryptText;
class TSiteManager;
class TfrmInfoForm;
class THelpForm;
struct MainMenu;

class TfSite : public QMainWindow, public SiteContext
{
public:
  // Creates the window with its controls; nothing is asked yet (Start does that).
  explicit TfSite(Prompts& prompts, QWidget* parent = nullptr);
  ~TfSite() override;

  // The creation's site selection, login and opening. False when the program must end (the
  // selection was cancelled, or no login succeeded: "Ei yhteyttä Palvelimeen.\r\nLopetetaan."
  // has been shown).
  bool Start();

  // --- Site ---------------------------------------------------------------------------------
  // Selects (when ask), signs in to and opens a site; false when the program may not go on.
  bool SelectAndOpenSite(bool ask);
  // The login step: the login dialog for the site's address; sets the session values.
  void ConnectionRequired();
  // The language selector changed (also run by the opening for the first language).
  void cbLangChange();
  // The domain selector changed: acts as the open button.
  void cbDomainsChange();
  // "Avaa rakenne" / "Uudista näkymä".
  void btnOpenSiteClick();
  // "Vaihda sivustoa", "Sulje sivusto", "Asetukset", "&Lopeta (Alt+F4)".
  void SiteExecute();
  void CloseSiteExecute();
  void SettingsExecute();
  void LopetaExecute();
  // About box and "Ohje (online)".
  void AboutExecute();
  void actHelpExecute();
  // "Uudista tiedot": the selection handling again for the selected item.
  void actRefreshExecute();
  // "Näytä teksti": recaptions every item.
  void actShowLabelExecute();

  // --- Tree ---------------------------------------------------------------------------------
  // Re-reads (MultiUser) and shows the item's node; false on failure (messages shown).
  bool ShowNodeData(QTreeWidgetItem* item);
  // Selects the first item in tree order whose record has the number (through the guard) and
  // runs the selection handling at once.
  void SelectNodeById(int id);
  // The selection guard: whether the selection may move to item.
  bool tvSiteChanging(QTreeWidgetItem* item);
  // The selection handling for the item now selected.
  void tvSiteChange(QTreeWidgetItem* item);
  // Whether the selected item may be dropped onto target.
  bool tvSiteDragOver(QTreeWidgetItem* target);
  // The drop of the selected item onto target (move; copying is not available yet).
  void tvSiteDragDrop(QTreeWidgetItem* target);
  // Rewrites the levels of every node below item: its children get level, theirs level + 1 ...
  void RenumberLevels(QTreeWidgetItem* item, int level);
  // The caption of a record by the label view rule.
  QString Caption(const TNode& node) const;

  // --- Seams ----------------------------------------------------------------------------------
  // Runs a modal dialog (default: exec()). Tests drive the real dialogs through it.
  std::function<int(QDialog&)> RunDialog;
  // The templates window: whether it holds unsaved changes, and showing it modally.
  std::function<bool()> TemplatesUnsaved;
  std::function<void()> ShowTemplates;
  // Frees the windows that belong to one site (templates, link, image, trimming, fragments).
  std::function<void()> ReleaseSiteWindows;
  // F3: repeats the last search of the source editor.
  std::function<void()> FindAgain;
  // Whether an external edit of a node file is under way (shown when the window is shown).
  std::function<bool()> ExternalEditRunning;
  // Ends the program after the application error handler (default: exit with status 1).
  std::function<void()> EndProgram;
  // Connects a menu command that another window provides; until then the item stays hidden.
  void SetCommand(const QString& actionName, std::function<void()> handler);

  // The application error handler: shows the error, offers the support pages, ends the program.
  void ApplicationError(const QString& message);

  // --- Read access for the program and tests --------------------------------------------------
  StructureTree* Tree() const { return tvSite_; }
  NodeRegistry& Registry() { return registry_; }
  bool RootSelectable() const { return rootSelectable_; }
  bool CopyOnDrop() const { return copyOnDrop_; }
  void SetCopyOnDrop(bool value) { copyOnDrop_ = value; }
  const ProgramSettings& Settings() const { return settings_; }
  QString StatusText(int panel) const;
  // The publication-data and content tabs.
  PublicationTab* Publication() const { return publication_; }
  ContentTab* Content() const { return content_; }
  // The node tab on a page (null while the page is a placeholder).
  NodeTab* Tab(const QString& pageName) const;

  // --- SiteContext --------------------------------------------------------------------------
  TSiteManager& Engine() override { return *SiteManager_; }
  Prompts& UserPrompts() override { return prompts_; }
  Session& CurrentSession() override { return session_; }
  EditState& Edits() override { return edits_; }
  QWidget* DialogParent() override { return this; }
  TNode* SelectedNode() override;
  TNode* SelectedParentNode() override;
  bool SelectedHasChildren() override;
  bool CheckNodeRecord(TNode* node) override;
  bool ShowSelectedNodeData() override;
  void ReloadStructure() override;
  void RecaptionSelected(const QString& name, const QString& label) override;
  void RefreshSelectedIcon() override;
  TNode* AddChildOfSelected(const TNode& record) override;
  void RemoveSelectedItem() override;
  void ActivateTab(const QString& name) override;
  void SetStatusText(const QString& text) override;
  void UpdateCaption() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  void BuildTabs();
  void ConnectControls();
  void SetStatus(int panel, const QString& text);
  // Asks about unsaved templates until they are saved or the user declines.
  void AskUnsavedTemplates();
  // The tree's leave guard for the selected item: the pending edits are saved or cancelled.
  int LeaveGuard();
  // Releases every record and empties the tree.
  void ReleaseRecords();
  // The clean-up before another site: templates, records, per-site windows.
  void CleanUpSite();
  // Reads the site's settings and lists its folders and languages; throws on failure.
  void ReadSite(const IniFile& ini, bool ask, bool& loginFailed);
  void ShowInfo(const QString& step);
  void LoadStructure(std::optional<int> reselect);
  void ApplyGrants();
  void UpdateCommandVisibility();
  void PlaceTreeItems(const std::vector<TreeItem>& items);
  void SetItemIcon(QTreeWidgetItem* item);
  void TabChanged(int index);
  QString SiteCaption() const;
  std::optional<int> ChosenDomain() const;
  QString FromBytes(const std::string& bytes) const;
  std::string ToBytes(const QString& text) const;

  Prompts& prompts_;
  std::unique_ptr<TSiteManager> SiteManager_;
  std::unique_ptr<TCryptText> CryptText1_;
  NodeRegistry registry_;
  Session session_;
  EditState edits_;
  std::unique_ptr<StructureLogic> structure_;

  // Site values of the open site.
  std::string siteName_;
  SiteConfig site_;
  ProgramSettings settings_;
  bool rootSelectable_ = false;
  bool copyOnDrop_ = false;
  int openTag_ = 0; // btnOpenSite's tag: 0 open, 1 refresh
  int shownTab_ = -1;
  bool tabGuard_ = false;

  std::unique_ptr<MainMenu> menu_;
  std::vector<std::pair<QString, std::function<void()>>> commands_;
  QLabel* lblLang_ = nullptr;
  QComboBox* cbLang_ = nullptr;
  QLabel* lblDomain_ = nullptr;
  QComboBox* cbDomains_ = nullptr;
  QPushButton* btnOpenSite_ = nullptr;
  QLabel* lblEditInfo_ = nullptr;
  QSplitter* splitter_ = nullptr;
  StructureTree* tvSite_ = nullptr;
  QTabWidget* pcSite_ = nullptr;
  std::array<QWidget*, 5> pages_{};
  std::array<NodeTab*, 5> tabs_{};
  PublicationTab* publication_ = nullptr;
  ContentTab* content_ = nullptr;
  std::array<QLabel*, 3> panels_{};
  TfrmInfoForm* info_ = nullptr;
  THelpForm* help_ = nullptr;
};

} // namespace orvex
