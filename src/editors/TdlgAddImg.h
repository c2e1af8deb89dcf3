#pragma once
// TdlgAddImg ("Määritä kuva"): picks a picture attached to some node of the site and sets the
// image attributes. The pictures (.jpg, .gif, .png) are listed for the node chosen in the copy of
// the structure tree, for the folder chosen in the folder box, or for every folder ("Kaikista");
// a click on a row puts the picture's address into edImg (a closed folder's picture is reached
// through its node: "files/" + name + "?node_id=" + node) and its description into edAltText,
// and "Esikatselu" previews it. The caller fills the fields (SetImage), shows the dialog and
// after OK reads them back (Image); the alignment comes back as the chosen entry's value.

#include "editors/SiteTreeCopy.h"
#include "editors/THTMLImage.h"
#include "platform/Codec.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvex {

class FolderComboBox;
class NodeFilesList;
class Prompts;
class TSiteImage;
class TSiteManager;

class TdlgAddImg : public QDialog
{
public:
  // folders: the site's folders, the first publicCount of them public (the folder box's
  // entries). The engine and the prompts are the main window's.
  TdlgAddImg(TSiteManager& engine, Prompts& prompts, const std::vector<std::string>& folders,
             int publicCount, QWidget* parent = nullptr);

  // Before each showing: the fields from image (the alignment entry of its value, "Oletus" for
  // none), a fresh copy of the structure tree, the texts' charset.
  void SetImage(const THTMLImage& image);
  void SetTree(const SiteTreeSource& source);
  void SetCharset(Charset charset) { charset_ = charset; }
  // The fields as they are now; Align is the value of the chosen alignment entry (empty for
  // "Oletus" or none).
  THTMLImage Image() const;

  // The picture query (ReferenceLogic::PictureQuery with the dialog's order) into lvFiles; a
  // failure shows "Virhe: " + the engine's last error and leaves the list empty.
  void ListPictures(std::optional<int> node, const std::string& folder);
  // The query order now used ("nf_filename, no_name" at first).
  const std::string& QueryOrder() const { return queryOrder_; }

private:
  void BuildControls();
  void NodeChosen();
  void FolderChanged();
  void AllDirsClick();
  void ColumnClicked(int column);
  void RowChosen();
  void RefreshPreview();

  TSiteManager& engine_;
  Prompts& prompts_;
  std::vector<std::string> folders_;
  int publicCount_ = 0;
  Charset charset_ = Charset::Iso8859_15;
  std::string queryOrder_;

  QLineEdit* edAltText_ = nullptr;
  QLineEdit* edImg_ = nullptr;
  FolderComboBox* cbFilePaths_ = nullptr;
  SiteTreeCopy* tvSiteClone_ = nullptr;
  NodeFilesList* lvFiles_ = nullptr;
  QPushButton* btnAllDirs_ = nullptr;
  QCheckBox* cbPreview_ = nullptr;
  TSiteImage* siteImagePv_ = nullptr;
  QLineEdit* edWidth_ = nullptr;
  QLineEdit* edHeight_ = nullptr;
  QLineEdit* edBorder_ = nullptr;
  QComboBox* cbAlign_ = nullptr;
};

} // namespace orvex
