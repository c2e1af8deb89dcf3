#pragma once
// The content tab tsContent ("Sisältö"): the selected node's page content for the current
// language and the selected version, the version tabs tabVersion with their popup PopUpTab, and
// the tool bar ToolBar1. The source view is a SourceEditorPanel (pnlContent); the visual view is
// the THTMLEdit frame in pnlHtmlEdit, made when a site that uses it is opened. tbHtmlEdit switches
// between them (down = visual); the commands of ToolBar1 act on the view in use.
//
// LastContent is the text last fetched from or written to the server for the version on show, in
// server form (the bytes as fetched or sent); a save is sent only when the editor's text in server
// form differs from it. The tab remembers the node, language and version its text was fetched
// for and writes only there; after a fetch that failed nothing is written until the user types.
// The visual view's text is the bytes it was given for as long as the user has not edited it
// there, so an unedited page never changes on its way through the visual view.

#include "platform/Codec.h"
#include "site/SiteContext.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QTabBar;
class QToolBar;

namespace orvex {

class SourceEditorPanel;
class TDlgAddTable;
class TDlgEditCell;
class THTMLEdit;
class VersionTabBar;
class VisualEditing;

class ContentTab : public QWidget, public NodeTab
{
  Q_OBJECT

public:
  explicit ContentTab(SiteContext& site, QWidget* parent = nullptr);
  ~ContentTab() override;

  // NodeTab: Shown and Reload load the selected node (ShowForSelectedNode); Clear forgets it.
  QWidget* Page() override { return this; }
  void Shown() override { ShowForSelectedNode(); }
  void Reload() override { ShowForSelectedNode(); }
  void Clear() override;

  // Showing the tab or a new selection: fetches the selected tab's version (-1 when no tab is
  // selected), refills the tag list, registers SaveContentExecute / CancelContentExecute as the
  // pending actions and gives the editor the focus. Nothing without a selected node.
  void ShowForSelectedNode();
  // fetch: loads version of the node with that number into the editor in the current language
  // and binds the editor to them (LastContent := the text; status "Sisältö haettu", or "Sisältöä
  // ei vielä ole" when the server has none). Otherwise writes the editor's text to the node and
  // version it is bound to, when it differs from LastContent ("<p>&nbsp;</p>" for an empty text,
  // single quotes doubled on the wire; LastContent := the text as sent). False when the request
  // failed (or, for a write, when node and version are not the ones the text belongs to).
  bool GetSetContent(int node, int version, bool fetch);
  // One tab per version first..last, the active one captioned "[n]" and selected (no tab selected
  // when active lies outside).
  void BuildVersionTabs(int active, int first, int last);
  // The version of the selected tab; -1 when none is selected.
  int SelectedVersion() const;
  // A new node was added: the editor is emptied (while Loading) and nothing is fetched.
  void ClearForNewNode();

  // "Tallenna sisältö" (false when the text could not be written: it stays, marked) and
  // "Peruuta muutokset"; the pending actions of the tab.
  bool SaveContentExecute();
  bool CancelContentExecute();
  // The version commands of PopUpTab.
  void NewVersionExecute();
  void ActivateVerExecute();
  void RemoveVersionExecute();
  // "Lisää tunniste": the tag chosen in the tag list of the view in use goes to its selection
  // (cbTags on the source view's bar, cbTagsHtml on the visual editor's bar; both hold the
  // node's tags).
  void AddTagExecute();

  // Opening step "Käyttöliittymä": the old visual editor goes; when the site uses one,
  // tbHtmlEdit is enabled and down and a new editor (an empty document against the site's base
  // address) is made on first use (the first node shown), so the web engine starts only when the
  // visual view is needed. An editor that cannot start is told of and left out: the source view
  // serves.
  void CreateVisualEditor();
  // Opening step "Tyylit": the site's style sheets (full addresses) for the visual editor.
  void AttachStyleSheets(const std::vector<std::string>& addresses);
  // "Esikatselu" (tbHtmlEdit, already in its new position): the text goes to the other view,
  // then edited data go through the edit guard; a cancel puts the button back and the views
  // stay.
  void WysiwygExecute();
  // The visual view is the one in use (its editor made when it is first needed).
  bool VisualInUse();
  // The visual editor, made when the site uses one and it does not exist yet; null otherwise.
  THTMLEdit* HtmlEdit();

  // The visual view as the link, image, trim and fragment commands use it (VisualEditing): shown
  // while tbHtmlEdit is down, its editor made when first needed.
  VisualEditing& Visual();

  // NodeTab: the save and cancel buttons are enabled exactly while the data are modified.
  void ModifiedChanged(bool on) override;

  const std::string& LastContent() const { return lastContent_; }
  SourceEditorPanel* Editor() const { return editor_; }
  QTabBar* VersionTabs() const;

signals:
  // The refresh button ("Uudista tiedot") was pressed; the window runs its refresh action.
  void RefreshRequested();

private:
  // What the editor's text belongs to.
  struct Binding
  {
    bool Set = false;
    int Node = 0;
    bool IsNew = false;
    std::string Language;
    Charset TextCharset = Charset::Iso8859_15;
    int Version = -1;
    // LastContent holds the server's text of that version (a fetch or a write succeeded).
    bool Known = false;
    // The view took the fetched text: what it holds is that page (or the user's edits of it).
    bool Shown = true;
  };
  bool Fetch(Binding target);
  bool Write();
  // The text of the visual or the source view in server form; nothing when the visual view could
  // not be read.
  std::optional<std::string> ViewText(Charset charset, bool visual);
  // Gives the visual view text (bytes in server form), in a new document when fresh; false when
  // the view could not take it.
  bool PutVisual(const std::string& bytes, Charset charset, bool fresh);
  void ShowView();
  // tbHtmlEdit is down for a site that uses the visual editor.
  bool VisualChosen() const;
  THTMLEdit* EnsureVisualEditor();
  void SetWysiwygDown(bool down);
  // The record the text belongs to (null when the tree no longer holds it).
  TNode* BoundNode();
  void BuildControls();
  void ConnectControls();
  bool MayChangeVersion();
  void VersionChanged();
  void SelectTab(int index);
  void EnablePopup();
  void FillTags(int node);
  bool Store(TNode& node);
  void ShowMessage(const QString& message);

  SiteContext& site_;
  Binding shown_;
  std::string lastContent_;
  bool building_ = false;

  QToolBar* toolBar1_ = nullptr;
  QAction* saveContent_ = nullptr;
  QAction* cancelContent_ = nullptr;
  QAction* refresh_ = nullptr;
  QAction* activateVer_ = nullptr;
  QAction* newVersion_ = nullptr;
  QAction* removeVersion_ = nullptr;
  QAction* wysiwyg_ = nullptr;
  // The visual view's tag list (on the visual editor's bar; it goes with the editor).
  QComboBox* htmlTags_ = nullptr;
  QMenu* popUpTab_ = nullptr;
  SourceEditorPanel* editor_ = nullptr;
  QWidget* pnlHtmlEdit_ = nullptr;
  THTMLEdit* html_ = nullptr;
  TDlgAddTable* addTable_ = nullptr;
  TDlgEditCell* editCell_ = nullptr;
  VersionTabBar* tabVersion_ = nullptr;
  class VisualView;
  std::unique_ptr<VisualView> visual_;
  // The site uses the visual editor; its base address and style sheets for the editor.
  bool visualAvailable_ = false;
  std::string visualBase_;
  std::vector<std::string> visualSheets_;
  // What the visual view was last given: the text and the server bytes it came from.
  QString visualGiven_;
  std::string visualBytes_;
};

} // namespace orvex
