/*
 * Builds the demo site in two stages. DemoSite::Seed first writes the pictures, texts and
 * templates under root. Then, inside one transaction under the database lock, it fills groups,
 * users, one node tree per language with contents, rights, modules, domains and file rows, and
 * finally runs the other demo seeders. The constant tables below describe the demo once, and
 * SeedTables turns each entry into INSERT statements, mapping kNodes positions to the row ids each
 * language gets. Files come first because the nodefiles rows take their sizes from disk. A failure
 * stops seeding with its message in error and rolls back the tables, but files already written
 * stay.
 */
#include "devserver/DemoSite.h"

#include "devserver/DemoSiteFiles.h"
#include "devserver/DemoSiteMarkup.h"
#include "devserver/DemoSiteProjects.h"
#include "devserver/DemoSiteTemplates.h"
#include "devserver/DemoSiteUsers.h"
#include "devserver/Latin9.h"
#include "devserver/PasswordDigest.h"
#include "devserver/SiteDatabase.h"
#include "devserver/TinyPictures.h"

#include <fstream>
#include <map>
#include <vector>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// One node of the demo tree. It is inserted once for each language, named by Fi or En.
struct DemoNode
{
  int Parent; // index of the parent in kNodes, -1 for the root
  const char* Fi;
  const char* En;
  int Type; // 0 menu item, 1 link, 2 content, 3 files, 4 submenu, 5 copy of node kCopied
  bool Restricted;
  // A node with 0 here still gets version columns as if it had one version, but no content rows
  // and no_hascontent 0.
  int Versions; // content versions; 0: the node has no content
  const char* Url;
  const char* Target;
};

// The copied node must come earlier in kNodes than every type-5 node, because its id is read from
// the ids already inserted for that language.
constexpr int kCopied = 1; // the copy node shows the home page

// One tree per language; indexes are used as parents below.
const DemoNode kNodes[] = {
    {-1, "Lumora Demo", "Lumora Demo", 0, false, 1, "", ""},          // 0
    {0, "Etusivu", "Home", 2, false, 3, "", ""},                      // 1
    {0, "Yritys", "Company", 4, false, 1, "", ""},                    // 2
    {2, "Historia", "History", 2, false, 2, "", ""},                  // 3
    {2, "Henkilöstö", "Staff", 2, false, 1, "", ""},                  // 4
    {2, "Yhteystiedot", "Contact", 2, false, 1, "", ""},              // 5
    {2, "Työpaikat", "Careers", 2, false, 1, "", ""},                 // 6
    {0, "Tuotteet", "Products", 4, false, 1, "", ""},                 // 7
    {7, "Ohjelmistot", "Software", 4, false, 1, "", ""},              // 8
    {8, "Orvex Lite", "Orvex Lite", 2, false, 2, "", ""},             // 9
    {8, "Orvex Pro", "Orvex Pro", 2, false, 3, "", ""},               // 10
    {7, "Laitteet", "Hardware", 4, false, 1, "", ""},                 // 11
    {11, "Palvelin S1", "Server S1", 2, false, 1, "", ""},            // 12
    {11, "Palvelin S2", "Server S2", 2, false, 1, "", ""},            // 13
    {7, "Hinnasto", "Price list", 3, false, 0, "", ""},               // 14
    {0, "Palvelut", "Services", 4, false, 1, "", ""},                 // 15
    {15, "Koulutus", "Training", 2, false, 2, "", ""},                // 16
    {15, "Tuki", "Support", 2, false, 1, "", ""},                     // 17
    {15, "Konsultointi", "Consulting", 2, false, 1, "", ""},          // 18
    {0, "Uutiset", "News", 2, false, 1, "", ""},                      // 19
    {19, "Arkisto 2003", "Archive 2003", 2, false, 1, "", ""},        // 20
    {19, "Arkisto 2004", "Archive 2004", 2, false, 1, "", ""},        // 21
    {0, "Asiakkaat", "Customers", 4, true, 1, "", ""},                // 22
    {22, "Asiakasextranet", "Customer extranet", 4, true, 1, "", ""}, // 23
    {23, "Dokumentit", "Documents", 3, true, 0, "", ""},              // 24
    {23, "Keskustelu", "Forum", 2, true, 1, "", ""},                  // 25
    {22, "Palaute", "Feedback", 2, false, 1, "", ""},                 // 26
    {0, "Linkit", "Links", 4, false, 0, "", ""},                      // 27
    {27, "Lumora verkossa", "Lumora on the web", 1, false, 0, "http://www.example.com/",
     "_blank"},                                                                       // 28
    {27, "Hakupalvelu", "Search", 1, false, 0, "http://search.example.com/", "_top"}, // 29
    {0, "Sivukartta", "Site map", 2, false, 1, "", ""},                               // 30
    {0, "Etusivun kopio", "Copy of home", 5, false, 0, "", ""},                       // 31
    {0, "Henkilöstölle", "Staff only", 4, true, 1, "", ""},                           // 32
    {32, "Intranet", "Intranet", 2, true, 2, "", ""},                                 // 33
    {32, "Lomakkeet", "Forms", 3, true, 0, "", ""},                                   // 34
};
// Rights, domains, files and modules all refer to nodes by position in kNodes, so inserting a row
// there shifts every later index.
constexpr int kNodeCount = static_cast<int>(sizeof kNodes / sizeof kNodes[0]);

// A demo user. Groups holds up to three group ids, and the unused slots are null and skipped when
// memberships are inserted.
struct DemoUser
{
  const char* UserName;
  const char* Password;
  const char* Name;
  const char* IsAdmin;
  // Role 2 and above gets the first department text and role 4 the first position text; other
  // roles get the second.
  int Role;
  const char* Owner;
  const char* Email;
  const char* Groups[3];
};

// Passwords here are never stored as given: each is turned into PasswordDigest of the user name
// and password at insert. Owner is another entry's UserName, or empty.
const DemoUser kUsers[] = {
    {"admin", "admin", "Pääkäyttäjä Admin", "1", 4, "", "admin@example.com", {"yllapito"}},
    {"valvoja",
     "valvoja",
     "Valtteri Valvoja",
     "0",
     2,
     "admin",
     "valtteri.valvoja@example.com",
     {"valvojat", "henkilosto"}},
    {"editor",
     "editor",
     "Eeva Editori",
     "0",
     1,
     "valvoja",
     "eeva.editori@example.com",
     {"toimitus", "henkilosto"}},
    {"web", "web", "Wilma Web", "0", 0, "valvoja", "wilma.web@example.com", {"asiakkaat"}},
};

// A group row as inserted. Owner is empty or a user name.
struct DemoGroup
{
  const char* Id;
  const char* Name;
  const char* Description;
  int Administrative;
  const char* Owner;
};

// These ids are the ones users, rights and modules refer to; the last group has no members among
// kUsers but is named by rights.
const DemoGroup kGroups[] = {
    {"yllapito", "Ylläpitäjät", "Sivuston pääkäyttäjät", 1, ""},
    {"valvojat", "Aluevalvojat", "Valtuusalueiden valvojat", 0, ""},
    {"toimitus", "Toimitus", "Sisällön toimittajat", 0, ""},
    {"henkilosto", "Henkilöstö", "Yrityksen henkilöstö", 0, ""},
    {"asiakkaat", "Asiakkaat", "Rekisteröityneet asiakkaat", 0, ""},
    {"kumppanit", "Kumppanit", "Yhteistyökumppanit", 0, "valvoja"},
};

// A right a group holds on a node and, through inheritance, on the nodes below it.
struct DemoRight
{
  // Position in kNodes, mapped to the node's id in each language when the row is inserted.
  int Node;
  const char* Group;
  int Rights; // 1 read, 2 write, 4 modify, 8 delete
};

// Defined on several levels, so that most nodes inherit their rights.
const DemoRight kRights[] = {
    {0, "toimitus", 15},  {0, "yllapito", 15},    {22, "asiakkaat", 1}, {22, "henkilosto", 15},
    {22, "kumppanit", 1}, {23, "asiakkaat", 3},   {25, "kumppanit", 0}, {32, "henkilosto", 7},
    {32, "asiakkaat", 0}, {33, "henkilosto", 15},
};

// Grants a user powers over a subtree of one language.
struct DemoDomain
{
  const char* User;
  const char* Language;
  int Node;
  int Grants; // publish 1, insert 2, delete 4, content 8, onlynew 16, files 32, tags 64,
              // privileges 128, templates 256
};

// Language selects which language's node ids the Node position is mapped through.
const DemoDomain kDomains[] = {
    {"valvoja", "fi", 15, 1 | 2 | 4 | 8 | 32 | 64 | 128},
    {"valvoja", "fi", 22, 1 | 2 | 4 | 8 | 32 | 64 | 128},
    {"editor", "fi", 7, 1 | 2 | 8 | 32 | 64},
    {"editor", "en", 7, 1 | 8 | 16 | 32},
};

// Folder ends with a slash, since the relative path is Folder followed by Name.
struct DemoFile
{
  int Node;
  const char* Language;
  const char* Folder;
  const char* Name;
  const char* Description;
};

// Each Folder plus Name here matches a path that WriteFiles writes, so the sizes stored with them
// come from real files.
const DemoFile kFiles[] = {
    {1, "fi", "images/", "logo.png", "Lumoran logo"},
    {1, "fi", "images/", "banneri.gif", "Etusivun banneri"},
    {3, "fi", "images/", "valokuva.jpg", "Toimitalo vuonna 1998"},
    {9, "fi", "images/tuotteet/", "lite.png", "Orvex Lite -kuvake"},
    {10, "fi", "images/tuotteet/", "pro.png", "Orvex Pro -kuvake"},
    {14, "fi", "WEB-INF/files/hinnasto/", "hinnasto.txt", "Hinnasto 2004"},
    {24, "fi", "WEB-INF/files/asiakkaat/", "sopimus.txt", "Palvelusopimus"},
    {24, "fi", "WEB-INF/files/asiakkaat/", "kartta.png", "Ajo-ohje"},
    {1, "en", "images/", "logo.png", "Lumora logo"},
    {14, "en", "WEB-INF/files/hinnasto/", "hinnasto.txt", "Price list 2004"},
};

// A module placed on a node under a tag. Groups lists up to two groups that may use it, each
// stored as a moduleusage row; null slots are skipped.
struct DemoModule
{
  int Node;
  const char* Tag;
  const char* Module;
  const char* Param;
  int Restricted;
  const char* Groups[2];
};

// Param is stored through L, so it is kept in the site's encoding like the other texts.
const DemoModule kModules[] = {
    {19, "uutiset", "com.lumora.site.modules.News", "max=10;arkisto=1;", 0, {}},
    {1, "uutisnosto", "com.lumora.site.modules.News", "max=3;", 0, {}},
    {25,
     "foorumi",
     "com.lumora.site.modules.Forum",
     "keskustelu=asiakkaat;",
     1,
     {"asiakkaat", "henkilosto"}},
    {26, "palaute", "com.lumora.site.Feedback", "vastaanottaja=palaute@example.com;", 0, {}},
    {30, "sivukartta", "com.lumora.site.modules.SiteMap", "syvyys=3;", 0, {}},
    {33, "ilmoitukset", "com.lumora.site.modules.ShowSubmenu", "", 1, {"henkilosto"}},
};

// Errors from creating the directories are ignored, since a failed open then shows up as a failed
// stream. The stream is closed before it is checked so that a failed flush also counts. An
// existing file is truncated.
bool WriteFile(const fs::path& path, const std::string& bytes, std::string& error)
{
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Texts of the demo are written here in UTF-8 and stored as the site's ISO-8859-15.
std::string L(const std::string& utf8)
{
  return Latin9(utf8);
}

// Builds the page as CR LF lines and converts it with L only at the end, so name must still be
// UTF-8. The English text quotes the name with entities, while the other text uses plain quotes
// and a link to node 1. Versions above 1 also get the logo picture, so for example version 2 of a
// page ends with an image paragraph and version 1 does not.
std::string PageContent(const std::string& name, int version, bool english)
{
  std::string text = "<h1>" + name + "</h1>\r\n";
  if (english)
    text += "<p>This is the page &quot;" + name + "&quot; of the demo site, version " +
            std::to_string(version) + ".</p>\r\n<p>Edit it in the manager's content tab.</p>\r\n";
  else
    text += "<p>Tämä on esimerkkisivuston sivu \"" + name + "\", versio " +
            std::to_string(version) +
            ".</p>\r\n<p>Sisältöä voi muokata hallintaohjelman sisältövälilehdellä. "
            "Yrityksen 'Lumora' tuotteet löytyvät <a href=\"site?node_id=1\">etusivulta</a>."
            "</p>\r\n";
  if (version > 1) text += "<p><img src=\"images/logo.png\" alt=\"logo\"></p>\r\n";
  return L(text);
}

// A file written under the templates folder of one language; Name may contain a subfolder.
struct TemplateFile
{
  const char* Name;
  const char* Text;
};

// The names given to nodes in SeedTables (the home, basic and menu templates) must match files
// here, and likewise in kTemplatesEn for English. Words between dollar signs are left as they are.
const TemplateFile kTemplatesFi[] = {
    {"perus.html",
     "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=iso-8859-15\">\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n"
     "<title>$otsikko$</title>\r\n</head>\r\n<body>\r\n<div class=\"valikko\">$valikko$</div>\r\n"
     "<div class=\"sisalto\">$sisalto$</div>\r\n</body>\r\n</html>\r\n"},
    {"etusivu.html",
     "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n<title>$otsikko$"
     "</title>\r\n</head>\r\n<body class=\"etusivu\">\r\n<img src=\"images/banneri.gif\" "
     "alt=\"Lumora\">\r\n<div class=\"sisalto\">$sisalto$</div>\r\n<div class=\"nosto\">"
     "$uutisnosto$</div>\r\n</body>\r\n</html>\r\n"},
    {"valikko.html", "<ul class=\"valikko\">\r\n$kohdat$\r\n</ul>\r\n"},
    {"style.css", "body { font-family: Verdana, sans-serif; color: #202020; }\r\n"
                  ".valikko { float: left; width: 180px; }\r\n.sisalto { margin-left: 200px; }\r\n"
                  ".nosto { border: 1px solid #C0C0C0; padding: 4px; }\r\n"
                  ".huomio { color: #C00000; font-weight: bold; }\r\n"},
    {"htmlkatkelmat/taulukko.html",
     "<!-- Kaksisarakkeinen taulukko -->\r\n<table border=\"1\" width=\"100%\">\r\n"
     "<tr><th>Otsikko</th><th>Arvo</th></tr>\r\n<tr><td>&nbsp;</td><td>&nbsp;</td></tr>\r\n"
     "</table>\r\n"},
    {"htmlkatkelmat/yhteystiedot.html",
     "<!-- Yhteystiedot -->\r\n<p>Lumora Oy<br>\r\nEsimerkkikatu 1<br>\r\n00100 Helsinki<br>\r\n"
     "puh. 09 123 4567</p>\r\n"},
    {"htmlkatkelmat/huomio.html",
     "<!-- Huomiolaatikko punaisella -->\r\n<p class=\"huomio\">Huomio!</p>\r\n"},
};

// The English templates use their own placeholder words and file names.
const TemplateFile kTemplatesEn[] = {
    {"basic.html",
     "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n<title>$title$</title>"
     "\r\n</head>\r\n<body>\r\n<div class=\"menu\">$menu$</div>\r\n<div class=\"content\">"
     "$content$</div>\r\n</body>\r\n</html>\r\n"},
    {"home.html",
     "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n<title>$title$</title>"
     "\r\n</head>\r\n<body class=\"home\">\r\n<div class=\"content\">$content$</div>\r\n</body>"
     "\r\n</html>\r\n"},
    {"menu.html", "<ul class=\"menu\">\r\n$items$\r\n</ul>\r\n"},
    {"style.css", "body { font-family: Georgia, serif; color: #101010; }\r\n"
                  ".menu { float: left; width: 180px; }\r\n.content { margin-left: 200px; }\r\n"
                  ".notice { color: #0000C0; }\r\n"},
    {"htmlkatkelmat/table.html",
     "<!-- Two-column table -->\r\n<table border=\"1\">\r\n<tr><th>Name</th><th>Value</th></tr>"
     "\r\n</table>\r\n"},
    {"htmlkatkelmat/contact.html",
     "<!-- Contact details -->\r\n<p>Lumora Ltd<br>\r\nExample Street 1<br>\r\nHelsinki</p>\r\n"},
};

// Writes, in order, the pictures, the root texts, each language's templates and DemoTemplateFiles,
// and stops at the first file that fails. Within each map the files go in path order.
bool WriteFiles(const fs::path& root, std::string& error)
{
  // The pictures are written as their generated bytes, without conversion.
  const std::map<std::string, std::string> pictures = {
      {"images/logo.png", TinyPictures::Png(48, 16, 0x1F4E9A, 0x9AD0F5)},
      {"images/banneri.gif", TinyPictures::Gif(64, 16, 0x204080, 0xF0C020)},
      {"images/valokuva.jpg", TinyPictures::Jpeg()},
      {"images/tuotteet/lite.png", TinyPictures::Png(16, 16, 0x30A030, 0xE0FFE0)},
      {"images/tuotteet/pro.png", TinyPictures::Png(16, 16, 0xA03030, 0xFFE0E0)},
      {"WEB-INF/files/asiakkaat/kartta.png", TinyPictures::Png(32, 24, 0x808080, 0xFFFFFF)},
  };
  for (const auto& [path, bytes] : pictures)
    if (!WriteFile(root / path, bytes, error)) return false;
  // The texts go through L before they are written.
  const std::map<std::string, std::string> texts = {
      {"style.css", "body { font-family: Verdana, sans-serif; font-size: 10pt; }\r\n"
                    "h1 { color: #1F4E9A; font-size: 16pt; }\r\n"
                    ".huomio, .notice { color: #C00000; }\r\n"},
      {"tiedostot/esite.txt", "Lumora Oy - esite\r\nTuotteet ja palvelut vuonna 2004.\r\n"},
      {"WEB-INF/files/hinnasto/hinnasto.txt",
       "Orvex Lite\t450 €\r\nOrvex Pro\t1200 €\r\nPalvelin S1\t2400 €\r\n"},
      {"WEB-INF/files/asiakkaat/sopimus.txt",
       "Palvelusopimus\r\nSopimuksen osapuolet: Lumora Oy ja asiakas.\r\n"},
  };
  for (const auto& [path, text] : texts)
    if (!WriteFile(root / path, L(text), error)) return false;
  // Both template arrays are copied into vectors so that one pair type, and one loop, serves both
  // languages; each file goes under WEB-INF/templates/<language>/.
  for (const auto& [language, files] :
       {std::pair{"fi",
                  std::vector<TemplateFile>(std::begin(kTemplatesFi), std::end(kTemplatesFi))},
        std::pair{"en",
                  std::vector<TemplateFile>(std::begin(kTemplatesEn), std::end(kTemplatesEn))}})
    for (const TemplateFile& file : files)
      if (!WriteFile(root / "WEB-INF/templates" / language / file.Name, L(file.Text), error))
        return false;
  // These paths are relative to root, like the maps above.
  for (const auto& [path, text] : DemoTemplateFiles())
    if (!WriteFile(root / path, L(text), error)) return false;
  return true;
}

// The order matters. Groups come before memberships. Each language's nodes come before the rights
// and modules that use that language's ids. Domains and files follow both trees, because they pick
// ids by language.
bool SeedTables(const fs::path& root, SiteDatabase& database, std::string& error)
{
  // Every insert reports into the shared error, so the first failure's message reaches the caller.
  const auto run = [&](const std::string& sql, const std::vector<SqlValue>& params) {
    return database.Exec(sql, error, params);
  };

  for (const DemoGroup& group : kGroups)
    if (!run("INSERT INTO groups VALUES (?, ?, ?, ?, ?)",
             {group.Id, L(group.Name), L(group.Description), std::to_string(group.Administrative),
              group.Owner}))
      return false;
  for (const DemoUser& user : kUsers) {
    // The address, phone and validity columns are the same for every user; only department and
    // position depend on the role.
    if (!run("INSERT INTO user (username, name, password, email, isadmin, count, address, "
             "postcode, postoffice, tel, role, department, position, validfrom, validto, "
             "ownedbyuser) VALUES (?, ?, ?, ?, ?, 0, ?, '00100', 'Helsinki', '09 123 4567', ?, "
             "?, ?, '2004-01-01 00:00:00', NULL, ?)",
             {user.UserName, L(user.Name), PasswordDigest(user.UserName, user.Password), user.Email,
              user.IsAdmin, L("Esimerkkikatu 1"), std::to_string(user.Role),
              L(user.Role >= 2 ? "Hallinto" : "Viestintä"),
              L(user.Role == 4 ? "Järjestelmänvalvoja" : "Toimittaja"), user.Owner}))
      return false;
    for (const char* group : user.Groups)
      if (group && !run("INSERT INTO usergroups VALUES (?, ?)", {user.UserName, group}))
        return false;
  }

  // Each vector is filled in kNodes order, so id[i] is the row id of position i. A parent is
  // listed before its children, so its id exists when a child needs it.
  std::map<std::string, std::vector<std::string>> ids; // language -> node ids by index
  for (const char* language : {"fi", "en"}) {
    const bool english = std::string(language) == "en";
    std::vector<std::string>& id = ids[language];
    // The root keeps level -1, so its children get 0. For example, node 9 goes through 8 and 7 to
    // the root: level[7] is 0, level[8] is 1 and level[9] is 2.
    std::vector<int> level(kNodeCount, -1);
    for (int i = 0; i < kNodeCount; ++i) {
      const DemoNode& node = kNodes[i];
      const std::string name = english ? node.En : node.Fi;
      if (node.Parent >= 0) level[static_cast<std::size_t>(i)] = level[node.Parent] + 1;
      const int versions = node.Versions > 0 ? node.Versions : 1;
      // A copy node gets the copied node's id in the same language as its no_url; other nodes use
      // their own Url.
      const std::string url = node.Type == 5 ? id[kCopied] : std::string(node.Url);
      // The order is the number of earlier siblings in kNodes. For node 5, nodes 3 and 4 share
      // parent 2, so its order is 2; the root's is 0.
      int order = 0;
      for (int j = 0; j < i; ++j)
        order += kNodes[j].Parent == node.Parent ? 1 : 0;
      // The root's parent is stored as -1. Node 1 gets a label, node 20 is not publishable and
      // gets an unpublish date, and node 23 is the one using SSL. The active version is one before
      // the last when there are several: 3 versions give no_version 2 and no_lastversion 3, while
      // 0 or 1 give 1 and 1.
      if (!run("INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_restricted, "
               "no_replace, no_canpublish, no_publishdate, no_unpublishdate, no_notusetemplate, "
               "no_template, no_menutemplate, no_url, no_target, no_order, no_hascontent, "
               "no_level, no_version, no_lastversion, no_firstversion, no_changedby, "
               "no_changedon, no_metadata, no_usessl) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, "
               "?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, '', ?)",
               {node.Parent < 0 ? std::string("-1") : id[static_cast<std::size_t>(node.Parent)],
                language,
                L(name),
                i == 1 ? L(english ? "Welcome" : "Tervetuloa") : std::string(),
                std::to_string(node.Type),
                node.Restricted ? "1" : "0",
                i == 20 ? "0" : "1",
                "2004-01-01 08:00:00",
                i == 20 ? SqlValue("2004-12-31 23:59:59") : std::nullopt,
                english ? (i == 1 ? "home.html" : "basic.html")
                        : (i == 1 ? "etusivu.html" : "perus.html"),
                english ? "menu.html" : "valikko.html",
                url,
                node.Target,
                std::to_string(order),
                node.Versions > 0 ? "1" : "0",
                std::to_string(level[static_cast<std::size_t>(i)]),
                std::to_string(versions > 1 ? versions - 1 : 1),
                std::to_string(versions),
                L("Pääkäyttäjä Admin"),
                "12.3.2004 9:15:00",
                i == 23 ? "1" : "0"}))
        return false;
      // The id is read right after the nodes insert, since the nodecontents inserts below would
      // change the last inserted row id.
      id.push_back(std::to_string(database.LastInsertRowId()));
      // Content rows are numbered from 1 up to Versions, and none are written when Versions is 0.
      for (int v = 1; v <= node.Versions; ++v)
        if (!run("INSERT INTO nodecontents VALUES (?, ?, ?, ?)",
                 {id.back(), language, std::to_string(v), PageContent(name, v, english)}))
          return false;
    }
    // The same rights are given in both languages, each on that language's copy of the node.
    for (const DemoRight& right : kRights)
      if (!run("INSERT INTO rights VALUES (?, ?, ?)", {id[static_cast<std::size_t>(right.Node)],
                                                       right.Group, std::to_string(right.Rights)}))
        return false;
    for (const DemoModule& module : kModules) {
      const std::string node = id[static_cast<std::size_t>(module.Node)];
      // The publish state and the two fallback pages are the same for every module.
      if (!run("INSERT INTO nodemodules VALUES (?, ?, ?, ?, 1, '2004-01-01 00:00:00', NULL, "
               "'eijulkaistu.html', ?, 'eioikeuksia.html')",
               {node, module.Tag, module.Module, L(module.Param),
                std::to_string(module.Restricted)}))
        return false;
      for (const char* group : module.Groups)
        if (group && !run("INSERT INTO moduleusage (mu_id, mu_tag, mu_group) VALUES (?, ?, ?)",
                          {node, module.Tag, group}))
          return false;
    }
  }

  for (const DemoDomain& domain : kDomains) {
    std::vector<SqlValue> params{domain.User, ids[domain.Language][domain.Node]};
    // One flag per bit from 1 up to 256. For example, 1|2|8|32|64 is 107 and gives the flags
    // 1,1,0,1,0,1,1,0,0, followed by 107 itself in the last column.
    for (int bit = 0; bit < 9; ++bit)
      params.emplace_back((domain.Grants >> bit) & 1 ? "1" : "0");
    params.emplace_back(std::to_string(domain.Grants));
    if (!run("INSERT INTO nodedomains VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", params))
      return false;
  }
  // The size is read from the file written earlier; a missing file is stored with size 0 rather
  // than failing.
  for (const DemoFile& file : kFiles) {
    const std::string relative = std::string(file.Folder) + file.Name;
    std::error_code ec;
    const auto size = fs::file_size(root / relative, ec);
    // The stored original name is a local Windows-style path ending in the file's name.
    if (!run("INSERT INTO nodefiles VALUES (?, ?, ?, ?, ?, ?, '2004-03-12 09:15:00', ?)",
             {ids[file.Language][static_cast<std::size_t>(file.Node)], file.Name, file.Folder,
              L("C:\\Omat tiedostot\\") + file.Name, L(file.Description),
              std::to_string(ec ? 0 : size), relative}))
      return false;
  }
  // The project and user seeders run last, inside the same transaction.
  if (!DemoSiteProjects::Seed(root, database, error)) return false;
  if (!DemoSiteUsers::Seed(database, error)) return false;
  return true;
}

} // namespace

// Files are written outside the transaction. Every table insert runs between BEGIN and COMMIT
// while the lock is held.
bool DemoSite::Seed(const fs::path& root, SiteDatabase& database, std::string& error)
{
  if (!WriteFiles(root, error)) return false;
  auto lock = database.Lock();
  // A failed BEGIN returns at once, with nothing to roll back.
  if (!database.Exec("BEGIN", error)) return false;
  if (SeedTables(root, database, error) && DemoSiteFiles::Seed(root, database, error) &&
      DemoSiteMarkup::Seed(root, database, error))
    return database.Exec("COMMIT", error);
  // The rollback's own message is dropped so that error keeps the failure that stopped the seed.
  std::string ignored;
  database.Exec("ROLLBACK", ignored);
  return false;
}

} // namespace orvex::devserver
