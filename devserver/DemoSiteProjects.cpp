/*
 * Adds a small project branch below the Finnish customer pages of an already seeded site, driven
 * by the constant tables in this file. Seed first reads the parent node's id, level and child
 * count, then inserts the nodes in table order. It collects each new row id, so the later tables
 * can refer to nodes by their table index. Tags with their group restrictions, rights and files
 * are inserted afterwards against those ids, and the files are also written to disk under the site
 * root. A failing statement or write stops the seeding and leaves its message in error.
 */
#include "devserver/DemoSiteProjects.h"

#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"
#include "devserver/TinyPictures.h"

#include <fstream>
#include <vector>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// One node of the branch. Parent must index an earlier entry, since Seed looks its id up among the
// ids gathered so far.
struct ProjectNode
{
  int Parent; // index in kProjectNodes, -1 for the customer pages (Asiakkaat)
  const char* Name;
  int Type;
  int Versions; // 0: no content
};

// Table order is insertion order. Node 3 hangs under node 0 beside node 1, so the branch is three
// levels deep only through nodes 0, 1 and 2.
const ProjectNode kProjectNodes[] = {
    {-1, "Asiakasprojektit", 4, 2}, // 0
    {0, "Projekti Aalto", 2, 2},    // 1
    {1, "Työmaa", 2, 1},            // 2
    {0, "Projekti Ranta", 3, 0},    // 3
};

// A module tag placed on a node. Node indexes kProjectNodes, and unused Groups slots are null.
struct ProjectTag
{
  int Node;
  const char* Tag;
  const char* Module;
  const char* Param;
  const char* Groups[2]; // a tag with groups is restricted to them
};

// The third tag's name holds apostrophes; the bound parameters carry them into the row as they
// stand.
const ProjectTag kProjectTags[] = {
    {0, "projektilista", "com.lumora.site.modules.News", "max=5;", {"toimitus", "kumppanit"}},
    {1, "aikataulu", "com.lumora.site.modules.ShowSubmenu", "a=1;b=2", {}},
    {1,
     "asiakkaan 'palaute'",
     "com.lumora.site.Feedback",
     "vastaanottaja=projektit@example.com;",
     {}},
    {2,
     "kartta",
     "com.lumora.site.modules.EmbedPage",
     "osoite=http://kartta.example.com/;",
     {"henkilosto"}},
};

// A rights row: Node indexes kProjectNodes, and Rights is stored as the number given.
struct ProjectRight
{
  int Node;
  const char* Group;
  int Rights;
};

const ProjectRight kProjectRights[] = {
    {0, "valvojat", 3},  {0, "kumppanit", 1}, {1, "henkilosto", 7},
    {1, "asiakkaat", 0}, {2, "kumppanit", 5},
};

struct ProjectFile
{
  const char* Name;
  const char* Description;
};

// Index in kProjectNodes of the node that owns the files, here Projekti Ranta.
constexpr int kFileNode = 3;
const char* const kFileFolder = "WEB-INF/files/asiakkaat/";
// Parallel to the files array in Seed: entry i is written with the bytes files[i], so both must
// keep the same order and length.
const ProjectFile kProjectFiles[] = {
    {"piirustus.txt", "Rakennuspiirustuksen selite"},
    {"tontti.png", "Tontin kartta"},
};

// Missing parent folders are created first and that step's error is ignored. A failure then shows
// only as the stream's failed state after close, which is the sole check.
bool WriteBytes(const fs::path& path, const std::string& bytes, std::string& error)
{
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (out) return true;
  error = "cannot write " + path.string();
  return false;
}

// Builds text that names both the node and the version, so each stored version of a node differs.
// For example, "Työmaa" at version 1 gives a heading and a paragraph naming versio 1, converted to
// ISO-8859-15.
std::string Content(const std::string& name, int version)
{
  return Latin9("<h1>" + name + "</h1>\r\n<p>Projektisivu \"" + name + "\", versio " +
                std::to_string(version) + ". Moduli näkyy tunnisteen paikalla.</p>\r\n");
}

} // namespace

bool DemoSiteProjects::Seed(const fs::path& root, SiteDatabase& database, std::string& error)
{
  SqlResult top;
  // Column 2 counts the customer pages' existing children. That count becomes the first new node's
  // order, so the node sorts after them.
  if (!database.Run("SELECT no_id, no_level, (SELECT COUNT(*) FROM nodes c WHERE c.no_parent = "
                    "r.no_id) FROM nodes r WHERE no_name = 'Asiakkaat' AND no_lang = 'fi'",
                    top, error))
    return false;
  // Only the first matching row is used after this check.
  if (top.Rows.empty()) {
    error = "no fi customer pages";
    return false;
  }
  std::vector<std::string> ids;
  std::vector<int> levels;
  for (const ProjectNode& node : kProjectNodes) {
    const bool first = node.Parent < 0;
    const std::string parent =
        first ? top.Rows[0][0].value_or("") : ids[static_cast<std::size_t>(node.Parent)];
    // Levels grow by one per step. If the customer pages are at level 2, nodes 0 to 3 get levels
    // 3, 4, 5 and 4.
    const int level = first ? std::stoi(top.Rows[0][1].value_or("0")) + 1
                            : levels[static_cast<std::size_t>(node.Parent)] + 1;
    // Deeper nodes take the number of nodes inserted before them as their order: node 1 gets 1,
    // node 2 gets 2 and node 3 gets 3.
    const std::string order = first ? top.Rows[0][2].value_or("0") : std::to_string(ids.size());
    // A node without content still gets 1 in its version columns, while its no_hascontent is 0.
    const int versions = node.Versions > 0 ? node.Versions : 1;
    if (!database.Exec(
            "INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_restricted, "
            "no_replace, no_canpublish, no_publishdate, no_unpublishdate, no_notusetemplate, "
            "no_template, no_menutemplate, no_url, no_target, no_order, no_hascontent, no_level, "
            "no_version, no_lastversion, no_firstversion, no_changedby, no_changedon, "
            "no_metadata, no_usessl) VALUES (?, 'fi', ?, '', ?, 0, 0, 1, '2004-02-01 08:00:00', "
            "'2030-12-31 00:00:00', 0, 'perus.html', 'valikko.html', '', '', ?, ?, ?, ?, ?, 1, ?, "
            "'2.2.2004 10:30:00', 'projekti', 0)",
            error,
            {parent, Latin9(node.Name), std::to_string(node.Type), order,
             node.Versions > 0 ? "1" : "0", std::to_string(level), std::to_string(versions),
             std::to_string(versions), Latin9("Pääkäyttäjä Admin")}))
      return false;
    // Pushed right after each insert, so ids[i] is the row id of kProjectNodes[i] and levels[i]
    // its level.
    ids.push_back(std::to_string(database.LastInsertRowId()));
    levels.push_back(level);
    // One nodecontents row per version, numbered from 1; a node with Versions 0 gets none.
    for (int v = 1; v <= node.Versions; ++v)
      if (!database.Exec("INSERT INTO nodecontents VALUES (?, 'fi', ?, ?)", error,
                         {ids.back(), std::to_string(v), Content(node.Name, v)}))
        return false;
  }
  for (const ProjectTag& tag : kProjectTags) {
    // Groups[0] alone sets the restriction flag, and each non-null group below also gets a
    // moduleusage row.
    const bool restricted = tag.Groups[0] != nullptr;
    if (!database.Exec("INSERT INTO nodemodules VALUES (?, ?, ?, ?, 1, '2004-02-01 08:00:00', "
                       "NULL, 'eijulkaistu.html', ?, 'eioikeuksia.html')",
                       error,
                       {ids[tag.Node], tag.Tag, tag.Module, tag.Param, restricted ? "1" : "0"}))
      return false;
    for (const char* group : tag.Groups)
      if (group && !database.Exec("INSERT INTO moduleusage (mu_id, mu_tag, mu_group) VALUES "
                                  "(?, ?, ?)",
                                  error, {ids[tag.Node], tag.Tag, group}))
        return false;
  }
  for (const ProjectRight& right : kProjectRights)
    if (!database.Exec("INSERT INTO rights VALUES (?, ?, ?)", error,
                       {ids[right.Node], right.Group, std::to_string(right.Rights)}))
      return false;
  // File contents in the order of kProjectFiles: a text in ISO-8859-15 and a 24 by 24 PNG.
  const std::string files[] = {Latin9("Rakennuspiirustus, Projekti Ranta\r\nMittakaava 1:100\r\n"),
                               TinyPictures::Png(24, 24, 0x2E7D32, 0xC8E6C9)};
  for (std::size_t i = 0; i < std::size(kProjectFiles); ++i) {
    const ProjectFile& file = kProjectFiles[i];
    // Each file is written before its row, so a failed write stops before the row is inserted. The
    // stored size is the byte count of the content written.
    if (!WriteBytes(root / kFileFolder / file.Name, files[i], error) ||
        !database.Exec("INSERT INTO nodefiles VALUES (?, ?, ?, ?, ?, ?, '2004-02-02 10:30:00', ?)",
                       error,
                       {ids[kFileNode], file.Name, kFileFolder,
                        Latin9("C:\\Projektit\\") + file.Name, Latin9(file.Description),
                        std::to_string(files[i].size()), std::string(kFileFolder) + file.Name}))
      return false;
  }
  // A group of a user who is not an administrator: only its owner is offered it.
  return database.Exec("INSERT INTO groups VALUES ('lukupiiri', 'Lukupiiri', ?, 0, 'editor')",
                       error, {Latin9("Eevan lukupiiri")});
}

} // namespace orvex::devserver
