#pragma once
// The demo site's customer projects in fi: a branch of three levels whose nodes carry content in
// two versions, tags (one restricted to groups, one whose text holds a quote) and rights of their
// own, a file container with files of its own to delete, and a group owned by a user who is not an
// administrator.

#include <filesystem>
#include <string>

namespace orvex::devserver {

class SiteDatabase;

class DemoSiteProjects
{
public:
  // Adds the branch under the fi customer pages of a seeded site; the caller holds the database's
  // lock. False with the message.
  static bool Seed(const std::filesystem::path& root, SiteDatabase& database, std::string& error);
};

} // namespace orvex::devserver
