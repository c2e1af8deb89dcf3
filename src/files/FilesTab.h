#pragma once
// The files tab tsFiles ("Tiedostot"): the files of the selected node (or, in all-files mode, of
// every node with a folder and an extension filter), one file's record in gbFiles, and the
// commands that add, save, upload, download, open for external editing and remove files, with the
// picture preview and the file information.
//
// The record shown belongs to one list entry (node number, server folder, name) or, for a file
// being added (entry mode 1), to the node the list was made for; saves and removals go there,
// never to whatever is selected by then. A new file's row is written only after its upload
// succeeded.

#include "site/SiteContext.h"
#include "site/SiteParticipant.h"

#include <QWidget>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvex {

class FolderComboBox;
class TSiteImage;

class FilesTab : public QWidget, public NodeTab, public SiteParticipant
{
  Q_OBJECT

public:
  explicit FilesTab(SiteContext& site, QWidget* parent = nullptr);

  // NodeTab: showing the tab and a new selection raise tbShowAllFiles, list the node's files and
  // register SaveExecute / RemoveExecute as the pending actions; Clear forgets the shown files.
  QWidget* Page() override { return this; }
  void Shown() override;
  void Reload() override;
  void Clear() override;
  // SiteParticipant: the folder selectors take the site's folders; node mode without a list.
  void SiteOpened() override;

  // "Näytä kaikki tiedostot" (tbShowAllFiles): node mode lists the selected node's files,
  // all-files mode runs the filter.
  void ShowAllFilesExecute();
  // The filter of cbFilePaths and cbExtension (all-files mode).
  void FilterExecute();
  // Empties the list, selects, adds an entry per row and selects the first.
  void FillFileList(const std::string& sql);
  // The selection step for the current entry: fetches and shows its record (gbFiles hidden when
  // there is none).
  void SelectEntry();
  // "Uusi tiedosto"; byChooser: started by the file chooser for one file of a batch. False when
  // no file can be added (no listed node, or one not stored yet).
  bool NewFileExecute(bool byChooser = false);
  // sbSelectFile: the file chooser, one file or a batch into the selected folder.
  void SelectFileExecute();
  // "Päivitä tiedoston tiedot" and the pending save: false when nothing was stored (the edits stay
  // shown and marked).
  bool SaveExecute(bool byChooser = false);
  // "Vie tiedosto": uploads the shown file from its origin path; false when it was not sent.
  bool UploadStep();
  // "Tuo tiedosto": downloads the shown file to a path the user chooses.
  void DownloadExecute();
  // "Poista tiedosto" and the pending cancel: discards the edits of a new or edited file, or asks
  // and removes the file from the server and its row; false when the removal failed.
  bool RemoveExecute();
  // "Avaa": opens the file in the desktop's program for its type and offers to upload it when it
  // changed.
  void EditExecute();
  // Fills gbSize with the local and server sizes, dates and transfer times.
  void ShowFileInfo();
  // "Vie kaikki tiedostot" and "Tuo kaikki tiedostot".
  void UpLoadMultiExecute();
  void DownLoadMultiExecute();

  // SanitizeFileName with its message when characters were replaced.
  QString SanitizeFileName(const QString& name);

  // 1 while a new file is being added, 2 while an existing one is shown (0 before either).
  int EntryMode() const { return entryMode_; }
  // The folder index of the last save; -1 since the tab was shown.
  int LastFolderIndex() const { return lastFolderIndex_; }
  // A file is open in an external program.
  bool ExternalEditActive() const { return externalEditActive_; }
  TSiteImage* Preview() const { return siteImage_; }

  // --- Seams ----------------------------------------------------------------------------------
  // Runs a modal dialog (default: exec()).
  std::function<int(QDialog&)> RunDialog;
  // Opens a local file in the desktop's program for it and waits until the editing is over
  // (default: RunAndWait); false when no program could be started.
  std::function<bool(const QString& file)> OpenAndWait;
  // Folder of the local copies of external editing, ending with "/" (default: the program's
  // private temporary folder).
  std::string TempFolder;

signals:
  // The refresh button ("Uudista tiedot") was pressed; the window runs its refresh action.
  void RefreshRequested();

private:
  // The list entry a shown record belongs to.
  struct EntryKey
  {
    int Node = 0;
    std::string Folder;
    std::string Name;
    bool operator==(const EntryKey&) const = default;
  };
  void BuildControls();
  void ConnectControls();
  void RegisterPendingActions();
  void EntryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  bool MayLeaveEntry();
  QTreeWidgetItem* AddEntry(int node, const std::string& name, const std::string& folder);
  QTreeWidgetItem* FindEntry(const EntryKey& key) const;
  EntryKey KeyOf(const QTreeWidgetItem* item) const;
  void ShowPreview();
  void SetFieldsEditable(bool editable);
  void OriginOrNameLeft();
  void Changed();
  // Refuses a blank origin, folder or name with its message; false after refusing.
  bool CheckFields();
  // The selected node for the transfer dialogs; null (after the message) while edits are unsaved.
  const TNode* TransferNode();
  // The node the shown list (and a new file) belongs to; null when the tree no longer holds it.
  TNode* ListNode();
  void Run(const std::function<void()>& command);
  void ShowMessage(const QString& message);
  QString FromBytes(const std::string& bytes) const;
  std::string ToBytes(const QString& text) const;
  std::string LocalTempFolder() const;
  void SetEditRunning(bool running);
  // Keeps an edited copy that could not be uploaded where the program's exit will not remove it;
  // the path it is kept at (the copy's own path when it cannot be moved).
  QString KeepEditedCopy(const QString& copy);

  SiteContext& site_;
  int entryMode_ = 0;
  int lastFolderIndex_ = -1;
  bool externalEditActive_ = false;
  bool filling_ = false;
  bool allFiles_ = false;
  // The node the list was made for (node mode) and its newness.
  int listNode_ = 0;
  bool listNodeNew_ = false;
  bool listed_ = false;
  // The entry the record shown belongs to (entry mode 2).
  EntryKey shown_;

  QToolBar* toolBar_ = nullptr;
  QAction* fileOk_ = nullptr;
  QAction* fileInsert_ = nullptr;
  QAction* fileDel_ = nullptr;
  QAction* refresh_ = nullptr;
  QAction* fileMove_ = nullptr;
  QAction* fileUpLoad_ = nullptr;
  QAction* upLoadMulti_ = nullptr;
  QAction* downLoadMulti_ = nullptr;
  QAction* showAllFiles_ = nullptr;
  QComboBox* cbExtension_ = nullptr;
  FolderComboBox* cbFilePaths_ = nullptr;
  QTreeWidget* lbFiles_ = nullptr;
  QGroupBox* gbFiles_ = nullptr;
  QLineEdit* edFilename_ = nullptr;
  FolderComboBox* cbServerPath_ = nullptr;
  QLineEdit* edOriginPath_ = nullptr;
  QToolButton* sbSelectFile_ = nullptr;
  QLineEdit* edDescription_ = nullptr;
  QLabel* lblKohta_ = nullptr;
  QLabel* stKohta_ = nullptr;
  QCheckBox* cbPreview_ = nullptr;
  QCheckBox* cbFileInfo_ = nullptr;
  TSiteImage* siteImage_ = nullptr;
  QToolButton* btnEdit_ = nullptr;
  QLabel* lblEditInfo_ = nullptr;
  QGroupBox* gbSize_ = nullptr;
  QLabel* lblLocalSize_ = nullptr;
  QLabel* lblServerSize_ = nullptr;
  QLabel* lblLocalDate_ = nullptr;
  QLabel* lblServerDate_ = nullptr;
  QLabel* lblSpeed1_ = nullptr;
  QLabel* lblSpeed2_ = nullptr;
  QLabel* lblTime1_ = nullptr;
  QLabel* lblTime2_ = nullptr;
  QLabel* lblInternalName_ = nullptr;
};

} // namespace orvex
