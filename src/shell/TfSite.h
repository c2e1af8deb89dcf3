#pragma once
// The main window: the structure pane on the left, the node tabs on the right, the language and
// domain selectors with the open button on top and a three-panel status bar. It holds the site
// workspace (engine, scrambler, session, edit guard, records) for the life of the program and is
// a host: the node tabs, menu commands, opening steps and per-site windows register in the
// composition (Composition.cpp), not here. The window keeps the layout, the selectors, the status
// panels, the structure load, closing, about, help, the keys and the application error handler.

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QSplitter;

namespace orvex {

class CommandTable;
class NodeTabHost;
class Prompts;
class SiteOpening;
class SiteWorkspace;
class StructurePane;
class StructureTree;
class THelpForm;
class EditState;
struct MainMenu;
struct OpeningContext;
struct Session;
struct TNode;

class TfSite : public QMainWindow
{
public:
  // Creates the window with its controls and everything the composition registers; nothing is
  // asked yet (Start does that).
  explicit TfSite(Prompts& prompts, QWidget* parent = nullptr);
  ~TfSite() override;

  // The creation's site selection, login and opening. False when the program must end.
  bool Start();

  // --- Commands of the window -----------------------------------------------------------------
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
  // The application error handler: shows the error, offers the support pages, ends the program.
  void ApplicationError(const QString& message);
  // The opening step of the window: its caption and the tree's width from the settings.
  void ApplySiteLayout(const OpeningContext& context);

  // --- Seams ----------------------------------------------------------------------------------
  // Runs a modal dialog (default: exec()). Tests drive the real dialogs through it.
  std::function<int(QDialog&)> RunDialog;
  // F3: repeats the last search of the source editor.
  std::function<void()> FindAgain;
  // Whether an external edit of a node file is under way (shown when the window is shown).
  std::function<bool()> ExternalEditRunning;
  // Ends the program after the application error handler (default: exit with status 1).
  std::function<void()> EndProgram;

  // --- The parts, for the composition and tests ---------------------------------------------
  SiteWorkspace& Workspace() { return *workspace_; }
  StructurePane& Pane() const { return *pane_; }
  NodeTabHost& Tabs() const { return *tabs_; }
  CommandTable& Commands() { return *commands_; }
  SiteOpening& Opening() { return *opening_; }
  MainMenu& Menu() { return *menu_; }
  StructureTree* Tree() const;
  Session& CurrentSession();
  EditState& Edits();
  TNode* SelectedNode() const;
  QString StatusText(int panel) const;
  void SetStatus(int panel, const QString& text);
  // Re-evaluates the commands' rules (after sign-in, a language change and each load).
  void EvaluateCommands();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  void RegisterCommands();
  void SiteOpened();
  // The open button's work; false when the user kept the structure shown.
  bool OpenStructure();
  void LoadStructure(std::optional<int> reselect);
  void UpdateCaption();
  QString SiteCaption() const;
  std::optional<int> ChosenDomain() const;
  // Puts the selector back to its entry when the user kept the edits.
  void KeepSelector(QComboBox* selector, int index);

  Prompts& prompts_;
  std::unique_ptr<SiteWorkspace> workspace_;
  std::unique_ptr<MainMenu> menu_;
  std::unique_ptr<CommandTable> commands_;
  std::unique_ptr<SiteOpening> opening_;
  int openTag_ = 0;        // btnOpenSite's tag: 0 open, 1 refresh
  int languageIndex_ = -1; // the language now shown (cbLang's entry)
  int domainIndex_ = -1;   // the domain now shown (cbDomains' entry)

  QComboBox* cbLang_ = nullptr;
  QLabel* lblDomain_ = nullptr;
  QComboBox* cbDomains_ = nullptr;
  QPushButton* btnOpenSite_ = nullptr;
  QSplitter* splitter_ = nullptr;
  StructurePane* pane_ = nullptr;
  NodeTabHost* tabs_ = nullptr;
  std::array<QLabel*, 3> panels_{};
  THelpForm* help_ = nullptr;
};

} // namespace orvex
