#pragma once
// A development site server on loopback for a benchmark program: an empty site in the folder
// "site" of a private temporary folder, its database filled by the program's statements (the
// administrator admin/admin is added), served until the object goes, then removed.

#include "devserver/PasswordDigest.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SiteServer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvex::bench {

class BenchSite
{
public:
  explicit BenchSite(const std::vector<std::string>& statements)
  {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "orvex-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error_ = "no temporary folder";
      return;
    }
    root_ = pattern;
    devserver::SiteServerOptions options;
    options.Root = root_ / "site";
    if (!devserver::SiteServer::PrepareRoot(options.Root, false, error_)) return;
    server_ = std::make_unique<devserver::SiteServer>(options);
    if (!server_->Open(error_)) return;
    {
      auto& database = server_->Database();
      auto lock = database.Lock();
      for (const std::string& statement : statements)
        if (!database.Exec(statement, error_)) return;
      if (!database.Exec("INSERT INTO user (username, password, name, role) VALUES ('admin', ?, "
                         "'Admin', 4)",
                         error_, {devserver::PasswordDigest("admin", "admin")}))
        return;
    }
    server_->Start();
  }
  ~BenchSite()
  {
    server_.reset();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  BenchSite(const BenchSite&) = delete;
  BenchSite& operator=(const BenchSite&) = delete;

  // Empty when the site is served; otherwise what failed.
  const std::string& Error() const { return error_; }
  std::string BaseUrl() const { return server_ ? server_->BaseUrl() : std::string(); }
  int Port() const { return server_ ? server_->Port() : 0; }
  // The private folder: the site's root is its folder "site"; the rest is the program's.
  const std::filesystem::path& Folder() const { return root_; }

private:
  std::filesystem::path root_;
  std::unique_ptr<devserver::SiteServer> server_;
  std::string error_;
};

} // namespace orvex::bench
