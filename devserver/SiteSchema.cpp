/*
 * Keeps the site's table definitions as one SQL script and knows where a site's database and
 * standard folders sit under its root. Every statement in the script is CREATE ... IF NOT EXISTS,
 * so Create can run each time a site is opened: missing tables are added, while existing tables
 * and their data are left as they are, even when their definition differs from the script.
 * User-name columns are declared COLLATE NOCASE, so SQLite compares and keys them without regard
 * to letter case. CreateFolders and Create are independent, and callers such as
 * SiteServer::PrepareRoot run both.
 */
#include "devserver/SiteSchema.h"

#include "devserver/SiteDatabase.h"

namespace orvex::devserver {

namespace {

// Names are matched without regard to case wherever they hold a user name, as the client
// expects of the server's comparisons. Date-times are "yyyy-mm-dd hh:mm:ss" texts.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS nodes (
  no_id INTEGER PRIMARY KEY AUTOINCREMENT,
  no_parent INTEGER NOT NULL DEFAULT -1,
  no_lang VARCHAR(10) NOT NULL DEFAULT '',
  no_name VARCHAR(255),
  no_label VARCHAR(255),
  no_type INTEGER DEFAULT 0,
  no_restricted INTEGER DEFAULT 0,
  no_replace INTEGER DEFAULT 0,
  no_canpublish INTEGER DEFAULT 0,
  no_publishdate DATETIME,
  no_unpublishdate DATETIME,
  no_notusetemplate INTEGER DEFAULT 0,
  no_template VARCHAR(255),
  no_menutemplate VARCHAR(255),
  no_url VARCHAR(1024),
  no_target VARCHAR(40),
  no_order INTEGER DEFAULT 0,
  no_hascontent INTEGER DEFAULT 1,
  no_level INTEGER DEFAULT 0,
  no_version INTEGER DEFAULT 1,
  no_lastversion INTEGER DEFAULT 1,
  no_firstversion INTEGER DEFAULT 1,
  no_changedby VARCHAR(255),
  no_changedon VARCHAR(40),
  no_metadata TEXT,
  no_usessl INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS nodes_parent ON nodes (no_parent);
CREATE INDEX IF NOT EXISTS nodes_lang ON nodes (no_lang);
CREATE TABLE IF NOT EXISTS nodecontents (
  nc_id INTEGER NOT NULL,
  nc_lang VARCHAR(10) NOT NULL,
  nc_version INTEGER NOT NULL,
  nc_content TEXT,
  PRIMARY KEY (nc_id, nc_lang, nc_version)
);
CREATE TABLE IF NOT EXISTS nodemodules (
  nm_id INTEGER NOT NULL,
  nm_tag VARCHAR(255) NOT NULL,
  nm_module VARCHAR(255),
  nm_param TEXT,
  nm_run INTEGER DEFAULT 0,
  nm_startdate DATETIME,
  nm_enddate DATETIME,
  nm_tplonnotrun VARCHAR(255),
  nm_restricted INTEGER DEFAULT 0,
  nm_tplonnotusg VARCHAR(255),
  PRIMARY KEY (nm_id, nm_tag)
);
CREATE TABLE IF NOT EXISTS moduleusage (
  mu_id INTEGER NOT NULL,
  mu_tag VARCHAR(255) NOT NULL,
  mu_group VARCHAR(40) NOT NULL,
  mu_startdate DATETIME,
  mu_enddate DATETIME,
  PRIMARY KEY (mu_id, mu_tag, mu_group)
);
CREATE TABLE IF NOT EXISTS rights (
  r_node INTEGER NOT NULL,
  r_group VARCHAR(40) NOT NULL,
  r_right INTEGER DEFAULT 0,
  PRIMARY KEY (r_node, r_group)
);
CREATE TABLE IF NOT EXISTS nodefiles (
  nf_id INTEGER NOT NULL,
  nf_filename VARCHAR(255) NOT NULL,
  nf_serverpath VARCHAR(1024),
  nf_originpath VARCHAR(1024),
  nf_description VARCHAR(1024),
  nf_filesize INTEGER,
  nf_fileuploaded VARCHAR(40),
  nf_actualfilename VARCHAR(1024),
  PRIMARY KEY (nf_id, nf_filename)
);
CREATE TABLE IF NOT EXISTS nodedomains (
  nd_username VARCHAR(40) NOT NULL COLLATE NOCASE,
  nd_node INTEGER NOT NULL,
  nd_grantedpublish INTEGER DEFAULT 0,
  nd_grantedinsert INTEGER DEFAULT 0,
  nd_granteddelete INTEGER DEFAULT 0,
  nd_grantedcontent INTEGER DEFAULT 0,
  nd_grantedonlynew INTEGER DEFAULT 0,
  nd_grantedfiles INTEGER DEFAULT 0,
  nd_grantedtags INTEGER DEFAULT 0,
  nd_grantedprivileges INTEGER DEFAULT 0,
  nd_grantedtemplates INTEGER DEFAULT 0,
  nd_rights INTEGER DEFAULT 0,
  PRIMARY KEY (nd_username, nd_node)
);
CREATE TABLE IF NOT EXISTS groups (
  gr_id VARCHAR(40) NOT NULL PRIMARY KEY,
  gr_name VARCHAR(255),
  gr_description VARCHAR(1024),
  gr_administrative INTEGER DEFAULT 0,
  gr_ownedbyuser VARCHAR(40) DEFAULT '' COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS usergroups (
  ug_user VARCHAR(40) NOT NULL COLLATE NOCASE,
  ug_group VARCHAR(40) NOT NULL,
  PRIMARY KEY (ug_user, ug_group)
);
CREATE TABLE IF NOT EXISTS user (
  username VARCHAR(40) NOT NULL PRIMARY KEY COLLATE NOCASE,
  name VARCHAR(255),
  password VARCHAR(64),
  email VARCHAR(255),
  isadmin VARCHAR(10) DEFAULT '0',
  count INTEGER DEFAULT 0,
  address VARCHAR(255),
  postcode VARCHAR(20),
  postoffice VARCHAR(255),
  tel VARCHAR(40),
  fax VARCHAR(40),
  mobile VARCHAR(40),
  role INTEGER DEFAULT 0,
  department VARCHAR(255),
  position VARCHAR(255),
  validfrom DATETIME,
  validto DATETIME,
  ownedbyuser VARCHAR(40) DEFAULT '' COLLATE NOCASE
);
)sql";

} // namespace

// The database lies inside WEB-INF, which SitePath::IsClosed reports as closed, so the public-file
// path of the server never resolves it directly.
std::filesystem::path SiteSchema::DatabasePath(const std::filesystem::path& root)
{
  // For a root "site", this gives "site/WEB-INF/site.db".
  return root / "WEB-INF" / "site.db";
}

bool SiteSchema::Create(SiteDatabase& database, std::string& error)
{
  // The lock is held for the whole script, so no other caller's statements run between the CREATEs
  // and see only part of the schema.
  auto lock = database.Lock();
  // Exec runs the statements one by one. If one fails, the tables created before it remain and the
  // message is in error; running again creates only what is still missing.
  return database.Exec(kSchema, error);
}

bool SiteSchema::CreateFolders(const std::filesystem::path& root, std::string& error)
{
  std::error_code ec;
  // create_directories also makes WEB-INF and any missing parents. A folder that already exists is
  // not an error, so calling this again on an existing site succeeds.
  for (const char* folder : {"WEB-INF/files", "WEB-INF/templates"}) {
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::create_directories(root / folder, ec);
    if (ec) {
      // The loop stops at the first failure, so templates is not attempted when files fails; the
      // message names the full folder path.
      error = (root / folder).string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

} // namespace orvex::devserver
