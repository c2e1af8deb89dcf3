#pragma once
// The site's ten tables and the folders every site has.

#include <filesystem>
#include <string>

namespace orvex::devserver {

class SiteDatabase;

class SiteSchema
{
public:
  // Where the database lives inside a site root.
  static std::filesystem::path DatabasePath(const std::filesystem::path& root);
  // Creates the tables that do not exist yet; false with the message on failure.
  static bool Create(SiteDatabase& database, std::string& error);
  // Creates WEB-INF/files/ and WEB-INF/templates/ under root; false with the message on failure.
  static bool CreateFolders(const std::filesystem::path& root, std::string& error);
};

} // namespace orvex::devserver
