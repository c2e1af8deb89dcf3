#pragma once
// TdlgAddLink ("Määritä linkki"): builds a link to a node of the site, to a file attached to a
// node, or to any typed address. The upper part holds the link text, the address and the target;
// "Sisäinen>>" opens the lower part, the page control pcUrl: on "Kohdat" a node chosen in the copy
// of the structure tree gives "site?node_id=" + its number (and its name as the link text when the
// caller had none), on "Tiedostot" a file chosen from the list gives its folder + name, or
// "files/" + node + "/" + name for a file in a closed folder below WEB-INF. Each showing starts
// with the upper part only.

#include "editors/SiteTreeCopy.h"
#include "editors/THTMLLink.h"
#include "platform/Codec.h"

#include <QDialog>
#include <QString>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orvex {

class FolderComboBox;
class NodeFilesList;
class Prompts;
class TSiteManager;

class TdlgAddLink : public QDialog
{
public:
  // The target list's entries and the value each stands for (a copy of the main window's).
  using Targets = std::vector<std::pair<QString, QString>>;

  // folders: the site's folders, the first publicCount of them public. The engine and the
  // prompts are the main window's.
  TdlgAddLink(TSiteManager& engine, Prompts& prompts, const std::vector<std::string>& folders,
              int publicCount, const Targets& targets, QWidget* parent = nullptr);

  // Before each showing: the fields from link (the target entry of its value, or the value as
  // typed text when no entry stands for it), whether the caller had a link text, and where the
  // structure copy is taken from. The dialog is cut to its upper part.
  void SetLink(const THTMLLink& link, bool textPresent);
  void SetTree(const SiteTreeSource& source) { tree_ = source; }
  void SetCharset(Charset charset) { charset_ = charset; }
  // The fields now: the link text, the address, and the chosen entry's value (the typed text
  // when it matches no entry).
  THTMLLink Link() const;

  // "Sisäinen>>": opens or closes the lower part.
  void LocalLinkClick();
  bool LowerPartOpen() const { return lowerOpen_; }

private:
  void BuildControls();
  void SetLowerPart(bool open);
  void PageChanged();
  void ShowFiles();
  void FilterFiles();
  void AllDirsClick();
  void NodeChosen();
  void RowChosen();
  void FillFiles(const std::string& sql, const QString& failurePrefix);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TSiteManager& engine_;
  Prompts& prompts_;
  std::vector<std::string> folders_;
  int publicCount_ = 0;
  Charset charset_ = Charset::Iso8859_15;
  SiteTreeSource tree_;
  bool textPresent_ = false;
  bool lowerOpen_ = false;

  QLineEdit* edLinkText_ = nullptr;
  QLineEdit* edLink_ = nullptr;
  QComboBox* cbTarget_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  QPushButton* btnLocalLink_ = nullptr;
  QTabWidget* pcUrl_ = nullptr;
  QWidget* tsNodes_ = nullptr;
  QWidget* tsFiles_ = nullptr;
  SiteTreeCopy* tvSiteClone_ = nullptr;
  FolderComboBox* cbFilePaths_ = nullptr;
  QComboBox* cbExtension_ = nullptr;
  NodeFilesList* lvFiles_ = nullptr;
  QPushButton* btnAllDirs_ = nullptr;
};

} // namespace orvex
