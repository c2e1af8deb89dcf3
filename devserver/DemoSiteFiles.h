#pragma once
// The demo site's node files beyond the first few: a real picture of every format the client's
// preview reads (BMP, ICO, JPEG under .jpeg and .jpe, TIFF under .tif and .tiff, PCX, PSD, WMF),
// made when the site is seeded, and a few documents, on several nodes, in public folders and in
// closed folders below WEB-INF/files/.

#include <filesystem>
#include <string>

namespace orvex::devserver {

class SiteDatabase;

class DemoSiteFiles
{
public:
  // Writes the files under root and their nodefiles rows (the nodes and the database lock must
  // already be there); false with the message.
  static bool Seed(const std::filesystem::path& root, SiteDatabase& database, std::string& error);
  // The demo's pictures as (site-relative path, width, height), for checks.
  struct Picture
  {
    const char* Path;
    int Width;
    int Height;
  };
  static const Picture* Pictures(int& count);
  // Writes bytes to path, making its folders; false with the message.
  static bool WriteFile(const std::filesystem::path& path, const std::string& bytes,
                        std::string& error);
};

} // namespace orvex::devserver
