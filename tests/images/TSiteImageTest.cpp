// The picture preview: every listed format decodes from a real file of the demo site, the fitting
// table, the placeholder's pixels, and ShowServerImage against a site server (known and unknown
// types, a failed download, the scratch copy kept in the private folder only).
#include "images/TSiteImage.h"
#include "devserver/DemoSiteFiles.h"
#include "images/PictureDecoders.h"
#include "platform/Folders.h"
#include "support/SiteEngineTest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace orvex::test {
namespace {

// Every picture of the demo site with its size: the pictures made for the preview and the first
// ones of the demo (PNG, GIF, JPEG).
std::map<std::string, QSize> DemoPictures()
{
  std::map<std::string, QSize> pictures = {{"images/logo.png", {48, 16}},
                                           {"images/banneri.gif", {64, 16}},
                                           {"images/valokuva.jpg", {16, 16}}};
  int count = 0;
  const devserver::DemoSiteFiles::Picture* made = devserver::DemoSiteFiles::Pictures(count);
  for (int i = 0; i < count; ++i)
    pictures[made[i].Path] = QSize(made[i].Width, made[i].Height);
  return pictures;
}

TEST(PictureDecodersTest, EveryListedFormatDecodesARealFileOfThatFormat)
{
  const QStringList& extensions = PictureDecoders::Extensions();
  // Qt's readers, the TIFF plugin and Magick++ together; EMF has no reader on this platform.
  for (const char* expected :
       {"bmp", "gif", "ico", "jpe", "jpeg", "jpg", "pcx", "png", "psd", "tif", "tiff", "wmf"})
    EXPECT_TRUE(extensions.contains(QLatin1String(expected))) << expected;
  QStringList sorted = extensions;
  sorted.sort();
  EXPECT_EQ(extensions, sorted);
  EXPECT_TRUE(PictureDecoders::IsKnown(QStringLiteral("JPG")));
  EXPECT_FALSE(PictureDecoders::IsKnown(QStringLiteral("txt")));

  TestSite site;
  const QDir root(QString::fromStdString(site.Root()));
  const auto pictures = DemoPictures();
  for (const QString& extension : extensions) {
    bool found = false;
    for (const auto& [path, size] : pictures) {
      const QString file = root.filePath(QString::fromStdString(path));
      if (QFileInfo(file).suffix() != extension) continue;
      found = true;
      const QImage image = PictureDecoders::Decode(file, extension);
      ASSERT_FALSE(image.isNull()) << path;
      EXPECT_EQ(image.size(), size) << path;
    }
    EXPECT_TRUE(found) << "the demo site has no ." << extension.toStdString() << " picture";
  }
}

TEST(PictureDecodersTest, DamagedOrMislabelledFilesGiveNoPicture)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("rikki.pcx"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture at all");
  file.close();
  EXPECT_TRUE(PictureDecoders::Decode(path, QStringLiteral("pcx")).isNull());
  EXPECT_TRUE(
      PictureDecoders::Decode(dir.filePath(QStringLiteral("none.png")), QStringLiteral("png"))
          .isNull());
}

TEST(TSiteImageTest, FittingTable)
{
  struct Case
  {
    int Width, Height, Max;
    std::optional<QSize> Expected;
  };
  const Case cases[] = {
      {400, 200, 300, QSize(300, 150)}, {200, 400, 300, QSize(150, 300)},
      {300, 300, 300, QSize(300, 300)}, {640, 480, 200, QSize(200, 150)},
      {16, 16, 200, QSize(200, 200)},   {3, 2, 130, QSize(130, 86)}, // whole part, not rounded
      {2, 3, 130, QSize(86, 130)},      {0, 10, 300, std::nullopt},
      {10, 0, 300, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSiteImage::FittedSize(c.Width, c.Height, c.Max), c.Expected)
        << c.Width << "x" << c.Height << " in " << c.Max;
}

TEST(TSiteImageTest, PlaceholderIsAFramedSquareWithAGreyCross)
{
  const QImage image = TSiteImage::PlaceholderImage(130);
  ASSERT_EQ(image.size(), QSize(130, 130));
  const QRgb black = qRgb(0, 0, 0);
  const QRgb grey = qRgb(128, 128, 128);
  const auto at = [&](int x, int y) { return image.pixel(x, y); };
  for (const QPoint p : {QPoint(0, 0), QPoint(129, 0), QPoint(0, 129), QPoint(129, 129),
                         QPoint(65, 0), QPoint(0, 65), QPoint(129, 65), QPoint(65, 129)})
    EXPECT_EQ(at(p.x(), p.y()), black) << p.x() << "," << p.y();
  // b = 39: the diagonals run from (39, 39) to (91, 91) and from (39, 91) to (91, 39).
  for (int t : {40, 45, 65, 80, 89}) {
    EXPECT_EQ(at(t, t), grey) << t;
    EXPECT_EQ(at(t, 130 - t), grey) << t;
  }
  // The cross ends at b and 130 - b, and white is transparent.
  for (const QPoint p : {QPoint(34, 34), QPoint(96, 96), QPoint(34, 96), QPoint(65, 30),
                         QPoint(30, 65), QPoint(5, 5), QPoint(120, 10)})
    EXPECT_EQ(qAlpha(at(p.x(), p.y())), 0) << p.x() << "," << p.y();
  // Each line is two pixels wide.
  EXPECT_EQ(at(60, 61), grey);
  EXPECT_EQ(qAlpha(at(60, 64)), 0);
  EXPECT_EQ(TSiteImage::PlaceholderImage(300).pixel(90, 90), grey);
}

class ShowServerImageTest : public SiteEngineTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Folders::Start());
    ASSERT_TRUE(engine.Login());
    engine.OnRequest = [this](bool, const std::string&) { ++requests; };
    preview.SetManager(&engine);
  }
  // Files the preview left in its scratch folder or in the working folder.
  static QStringList Leftovers(const QString& folder)
  {
    return QDir(folder).entryList({QStringLiteral("siteimage*"), QStringLiteral("~*")},
                                  QDir::Files | QDir::Hidden);
  }
  TSiteImage preview;
  int requests = 0;
};

TEST_F(ShowServerImageTest, FetchesDecodesAndFitsAPicture)
{
  preview.SetFileName("toimitalo.jpeg");
  preview.SetRemoteFolder("images/");
  EXPECT_TRUE(preview.ShowServerImage());
  EXPECT_TRUE(preview.isVisibleTo(nullptr) || !preview.isHidden());
  EXPECT_FALSE(preview.ShowsPlaceholder());
  EXPECT_EQ(preview.size(), QSize(300, 225)); // 160 x 120
  EXPECT_EQ(requests, 1);

  preview.SetMaxDimension(130);
  preview.SetFileName("piirros.pcx");
  EXPECT_TRUE(preview.ShowServerImage());
  EXPECT_EQ(preview.size(), QSize(130, 65)); // 128 x 64

  preview.SetMaxDimension(200);
  preview.SetFileName("taitto.psd");
  EXPECT_TRUE(preview.ShowServerImage());
  EXPECT_EQ(preview.size(), QSize(200, 200));
  EXPECT_TRUE(Leftovers(QString::fromStdString(Folders::TempFolder())).isEmpty());
  EXPECT_TRUE(Leftovers(QDir::currentPath()).isEmpty());
}

TEST_F(ShowServerImageTest, UpperCaseExtensionIsKnownAndDecodedByContent)
{
  std::filesystem::copy_file(std::filesystem::path(site.Root()) / "images/arkisto.tif",
                             std::filesystem::path(site.Root()) / "images/KUVA.JPG");
  preview.SetFileName("KUVA.JPG"); // a TIFF under a JPEG name
  preview.SetRemoteFolder("images/");
  EXPECT_TRUE(preview.ShowServerImage());
  EXPECT_EQ(preview.size(), QSize(300, 210)); // 100 x 70
}

TEST_F(ShowServerImageTest, UnknownTypeFailedDownloadAndUndecodableFileShowThePlaceholder)
{
  preview.SetMaxDimension(130);
  preview.SetFileName("esite.txt");
  preview.SetRemoteFolder("tiedostot/");
  EXPECT_FALSE(preview.ShowServerImage());
  EXPECT_EQ(requests, 0) << "an unknown type is not downloaded";
  EXPECT_TRUE(preview.ShowsPlaceholder());
  EXPECT_FALSE(preview.isHidden());
  EXPECT_EQ(preview.size(), QSize(130, 130));

  preview.SetFileName("puuttuu.png");
  preview.SetRemoteFolder("images/");
  EXPECT_FALSE(preview.ShowServerImage());
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(preview.ShowsPlaceholder());

  // Text under a picture's name: fetched, not decodable.
  std::filesystem::copy_file(std::filesystem::path(site.Root()) / "tiedostot/esite.txt",
                             std::filesystem::path(site.Root()) / "images/esite.png");
  preview.SetFileName("esite.png");
  EXPECT_FALSE(preview.ShowServerImage());
  EXPECT_TRUE(preview.ShowsPlaceholder());

  // A name without an extension, and one whose "extension" would be a path, are no pictures.
  for (const char* name : {"kuva", "kuva.", "a.png/../../x"}) {
    preview.SetFileName(name);
    EXPECT_FALSE(preview.ShowServerImage()) << name;
  }
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(Leftovers(QString::fromStdString(Folders::TempFolder())).isEmpty());

  preview.ClearImage();
  EXPECT_TRUE(preview.isHidden());
  EXPECT_FALSE(preview.ShowsPlaceholder());
}

} // namespace
} // namespace orvex::test
