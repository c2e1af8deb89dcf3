#pragma once
// What the demo site holds for the content tab's link, image, trim and fragment commands: pictures
// in public and closed folders on further nodes, an HTML fragment without a description comment
// beside those with one, and a page whose content was pasted from a word processor's "save as web
// page" (a page saved by one, and one in the style of the other).

#include <filesystem>
#include <string>

namespace orvex::devserver {

class SiteDatabase;

class DemoSiteMarkup
{
public:
  // Writes the files under root and their rows, and adds the pasted page's node (the nodes and
  // the database lock must already be there); false with the message.
  static bool Seed(const std::filesystem::path& root, SiteDatabase& database, std::string& error);
};

} // namespace orvex::devserver
