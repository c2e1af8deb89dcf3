#pragma once
// The demo site: languages fi and en with a node tree each, content in versions, users of every
// role with groups, rights on several levels, maintenance domains, modules, files, templates,
// style sheets and HTML fragments.

#include <filesystem>
#include <string>

namespace orvex::devserver {

class SiteDatabase;

class DemoSite
{
public:
  // Fills an empty site (schema and folders already made) at root; false with the message.
  static bool Seed(const std::filesystem::path& root, SiteDatabase& database, std::string& error);
};

} // namespace orvex::devserver
