#pragma once
// The templates window "Mallipohjat": the template folders of the current language and the site
// root, the files of one folder, and tabs of open templates sharing one plain-text editor, with
// saving, new files and folders, deleting, uploads of local files, loading from and saving to
// disk, the style classes of a style sheet, find and replace and the colour command. Modeless and
// on top; the main window creates it once per open site and language (TemplatesParticipant).
//
// Every download and upload goes through a scratch file in the program's private temporary
// folder. A tab's text is kept where a download fails: only a successful download replaces it, and
// modified text is replaced only after the user has agreed. A tab whose download failed holds no
// text of the file, so nothing is saved from it.

#include "admin/TemplateTabRecords.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace orvex {

class FindDialog;
class Prompts;
class SiteWorkspace;
class TSiteManager;
struct Session;
struct SearchOptions;
struct TextRange;

class TfTemplates : public QDialog
{
  Q_OBJECT
public:
  // Builds the window for the open site and current language and loads the folder list.
  TfTemplates(SiteWorkspace& workspace, QWidget* parent);
  ~TfTemplates() override;

  // --- Called from outside --------------------------------------------------------------------
  // Closes the tabs of unchanged templates; true when a modified one remains (the first such tab
  // is then shown).
  bool HasUnsavedTemplates();
  // Shows the window modally until the user closes it (through RunModal when set).
  void ShowModally();
  // Runs the modal showing (default: exec()). Tests act as the user through it.
  std::function<int(QDialog&)> RunModal;

  // --- Commands and events (each named after its control) -------------------------------------
  // A folder of lbDirs was chosen: its templates are listed.
  void lbDirsClick();
  // A template of lbTemplates was chosen: it is shown in a tab (opened when no tab holds it).
  void lbTemplatesClick();
  // "Tallenna" (Ctrl+S): the showing tab to the server; false when nothing was saved.
  bool SaveTmplExecute();
  // "Peruuta tai poista", "Lisää uusi", "Sulje mallipohja".
  void tbCancelTmpClick();
  void tbNewTmplClick();
  void tbCloseTemplateClick();
  // "Uudista mallipohja", "Uudista kansiot".
  void RefreshViewExecute();
  void RefreshDirsExecute();
  // "Uusi kansio", "Poista kansio".
  void NewFolderExecute();
  void RemoveFolderExecute();
  // "Vie mallipohjia palvelimelle".
  void tbUploadTempaltesClick();
  // "Lataa levyltä" (a local file into the editor), "Tallenna levylle" (the editor to a file).
  void tbToDiskClick();
  void tbFromDisksClick();
  // "CSS-ikkuna" from the tool bar: hides a showing class list, else builds and shows it.
  void ParseCSSExecute();
  // A class of lbCss was clicked: its text is searched in the editor.
  void lbCssClick();
  // "Etsi" (Ctrl+F), "Korvaa" (Ctrl+R), F3.
  void FindExecute();
  void ReplaceExecute();
  void FindAgain();
  // "Näytä varipaletti".
  void ShowColorExecute();
  // "Rivitys".
  void cbWordWrapClick();

  // --- For the participant and tests ----------------------------------------------------------
  QPlainTextEdit* Editor() const { return meTemplate_; }
  FindDialog* FindBox() const { return findDialog_; }
  FindDialog* ReplaceBox() const { return replaceDialog_; }
  // The folder entry now selected (empty when none) and its server path.
  const QString& CurrentEntry() const { return currentEntry_; }
  const QString& CurrentFolder() const { return currentFolder_; }
  // The record of the showing tab (null when no tab shows).
  const TemplateTab* ShownTab() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  QAction* AddTool(const char* name, const QString& caption, const QString& hint,
                   const char* buttonName, const char* themeIcon, int fallbackIcon);

  // Folders and lists.
  bool LoadFolders();
  void SelectFolderEntry(const QString& entry);
  void FillTemplates();
  QString Language() const;

  // Tabs and records.
  int RecordOfTab(int tabIndex) const;
  int TabOfRecord(int record) const;
  void AddTab(int record);
  void ShowTab(int record);
  void OnTabChanged(int tabIndex);
  void StoreShowing();
  void ShowRecord(int record);
  void ShowNoTab();
  void CloseTab(int record);
  void MarkModified();
  void MarkUnchanged();
  void SetTabCaption(int record);
  void UpdateCaption(const QString& detail);
  void UpdateTabCaption();
  void UpdateEditState();
  // The save question before the showing tab is left; false when its save failed.
  bool SaveQuestion();
  // Whether modified text of the showing tab may be replaced by the server's copy.
  bool MayDropChanges();
  // A new template that is dropped before its first save leaves the template list.
  void ForgetUnsaved(int record);
  // The file of a tab leaves the template list when the list shows its folder.
  void Unlist(const TemplateTab& tab);

  // Server traffic through the scratch file.
  std::optional<std::string> ScratchPath();
  bool Fetch(TemplateTab& record);
  bool Refetch(int record);
  std::optional<std::string> FileBytes(const TemplateTab& record, const QString& text);
  void ShowServerError(const QString& prefix);

  // Names typed by the user, checked against the current folder's entries.
  std::optional<QString> AskName(const QString& title, const QString& prompt, bool folder);

  // Editor text and search.
  QString EditorText() const;
  // The program's own change of the whole text (not an edit), the caret put at caret.
  void SetEditorText(const QString& text, int caret = 0);
  void BuildClassList();
  void HideClassList();
  // Selects a range of the editor's text and scrolls it into view.
  void Select(const TextRange& range);
  bool Search(const QString& what, const SearchOptions& options);
  // Shows a find or replace dialog at the editor's left edge, above pixels above its bottom.
  void ShowAboveEditorBottom(QDialog& dialog, int above);
  void ReplaceSelection();
  void ReplaceAll();
  void SwitchFocus();

  SiteWorkspace& workspace_;
  TSiteManager& engine_;
  Prompts& prompts_;
  Session& session_;

  QToolBar* toolBar_ = nullptr;
  QAction* saveTmpl_ = nullptr;
  QAction* cancelTmp_ = nullptr;
  QAction* closeTemplate_ = nullptr;
  QAction* refreshView_ = nullptr;
  QAction* toDisk_ = nullptr;
  QAction* fromDisks_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* find_ = nullptr;
  QAction* replace_ = nullptr;
  QAction* parseCss_ = nullptr;
  QAction* showColor_ = nullptr;
  QCheckBox* cbWordWrap_ = nullptr;
  QCheckBox* cbOpenToNew_ = nullptr;
  QListWidget* lbDirs_ = nullptr;
  QListWidget* lbTemplates_ = nullptr;
  QTabWidget* pcTemplates_ = nullptr;
  QSplitter* splCss_ = nullptr; // the editor and the class list, moved onto the showing tab
  QListWidget* lbCss_ = nullptr;
  QPlainTextEdit* meTemplate_ = nullptr;
  FindDialog* findDialog_ = nullptr;
  FindDialog* replaceDialog_ = nullptr;

  TemplateTabRecords records_;
  int shown_ = -1;          // record of the showing tab
  QString currentEntry_;    // the selected folder entry
  QString currentFolder_;   // its server path
  QStringList folderNames_; // every entry of the selected folder, unfiltered
  bool suppress_ = false;   // the program is setting the editor's text
  QColor colour_;           // the colour dialog's colour, kept between uses
};

} // namespace orvex
