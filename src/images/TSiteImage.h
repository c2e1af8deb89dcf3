#pragma once
// TSiteImage: the preview of a picture stored on the server. Give it the file's name and server
// folder, the engine and the box size, then ShowServerImage: it downloads the file into the
// program's private temporary folder, decodes it (PictureDecoders) and fits itself into a square
// box of MaxDimension pixels. A file that is no known picture type, cannot be fetched or cannot be
// decoded shows the placeholder instead: a framed square with a grey cross. The picture is
// stretched to the control's size. Used by the files tab (box 200) and the image dialog (box 130).
//
//   auto* preview = new TSiteImage(parent);
//   preview->SetManager(&engine);
//   preview->SetMaxDimension(130);
//   preview->SetFileName("kuva.jpg");          // the server's bytes
//   preview->SetRemoteFolder("images/");
//   const bool picture = preview->ShowServerImage();
//   preview->ClearImage();                     // hides it again

#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

namespace orvex {

class TSiteManager;

class TSiteImage : public QLabel
{
public:
  explicit TSiteImage(QWidget* parent = nullptr);

  // Name of the file on the server and its server folder ("images/"), as the server's bytes.
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  const std::string& FileName() const { return fileName_; }
  void SetRemoteFolder(std::string folder) { remoteFolder_ = std::move(folder); }
  const std::string& RemoteFolder() const { return remoteFolder_; }
  // Local folder of the downloaded copy (empty, the default: the program's private temporary
  // folder).
  void SetTempFolder(const std::string& folder) { tempFolder_ = folder; }
  const std::string& TempFolder() const { return tempFolder_; }
  // The engine that downloads the file (not owned).
  void SetManager(TSiteManager* manager) { manager_ = manager; }
  TSiteManager* Manager() const { return manager_; }
  // Side of the square box the preview is fitted into; default 300.
  void SetMaxDimension(int pixels) { maxDimension_ = pixels; }
  int MaxDimension() const { return maxDimension_; }

  // Downloads, decodes and shows the picture, or the placeholder. True when the picture was shown;
  // false for an unknown type (nothing is downloaded), a failed download or decoding, or a
  // picture of zero size. The control is shown in every case.
  bool ShowServerImage();
  // Removes the picture and hides the control.
  void ClearImage();
  // Whether the placeholder is what is shown now.
  bool ShowsPlaceholder() const { return placeholderShown_; }

  // The control's size for a picture of width x height: the longer side becomes maxDimension, the
  // other the whole part of its share of it; nothing for a picture without area.
  static std::optional<QSize> FittedSize(int width, int height, int maxDimension);
  // The placeholder of a box: maxDimension square, white (transparent) ground, a black one-pixel
  // frame, and the two diagonals from (b, b) to (m - b, m - b) and from (b, m - b) to (m - b, b)
  // in grey (128, 128, 128) two pixels wide, b the whole part of 0.3 x m.
  static QImage PlaceholderImage(int maxDimension);

private:
  void ShowPlaceholder();

  std::string fileName_;
  std::string remoteFolder_;
  std::string tempFolder_;
  TSiteManager* manager_ = nullptr;
  int maxDimension_ = 300;
  bool placeholderShown_ = false;
  QPixmap placeholder_; // made on first use for its box size, then kept
};

} // namespace orvex
