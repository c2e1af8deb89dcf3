/*
 * Runs an in-process site server over a fresh temporary root and removes both with the object. The
 * constructor makes the root with mkdtemp and prepares it, then calls Serve with port 0 so the
 * server picks a free port, which Serve keeps in port_. Restart serves again on that kept port, so
 * BaseUrl stays the same across Stop and Restart. Query and Exec go straight to the server's
 * database under its lock and need a running server.
 */
#include "TestSite.h"

#include "devserver/SiteDatabase.h"
#include "devserver/SiteServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orvex::test {

namespace fs = std::filesystem;

TestSite::TestSite(bool demo, const std::string& sqlLogFile)
{
  std::string pattern = (fs::temp_directory_path() / "orvex-site.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the writable buffer from data(), so pattern then holds the
  // created path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary site root");
  root_ = pattern;
  sqlLogFile_ = sqlLogFile;
  // mkdtemp made the folder; a demo site wants to be seeded into an empty one, which it is.
  std::string error;
  // A throwing constructor never runs the destructor, so each failure path removes the root itself
  // before throwing.
  if (!devserver::SiteServer::PrepareRoot(root_, demo, error)) {
    fs::remove_all(root_);
    throw std::runtime_error("cannot prepare the test site: " + error);
  }
  try {
    Serve(0);
  } catch (...) {
    fs::remove_all(root_);
    throw;
  }
}

void TestSite::Serve(int port)
{
  devserver::SiteServerOptions options;
  options.Root = root_;
  options.Port = port;
  options.SqlLogFile = sqlLogFile_;
  // The server's request log only when asked for (ORVEX_TEST_SITE_LOG=1).
  const char* log = std::getenv("ORVEX_TEST_SITE_LOG");
  if (log && std::string(log) == "1")
    options.Log = [](const std::string& line) {
      std::fprintf(stderr, "[site] %s\n", line.c_str());
    };
  std::string error;
  server_ = std::make_unique<devserver::SiteServer>(options);
  // server_ is reset on failure so a later Stop, Query or the destructor sees no half-opened
  // server.
  if (!server_->Open(error)) {
    server_.reset();
    throw std::runtime_error("cannot start the test site: " + error);
  }
  server_->Start();
  port_ = server_->Port();
}

void TestSite::Stop()
{
  if (server_) server_->Stop();
  server_.reset();
}

void TestSite::Restart()
{
  Stop();
  Serve(port_);
}

TestSite::~TestSite()
{
  // The server is released before its root is removed; the error_code overload keeps the
  // destructor from throwing.
  server_.reset();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string TestSite::BaseUrl() const
{
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string TestSite::Root() const
{
  return root_;
}

std::vector<std::vector<std::string>> TestSite::Query(const std::string& sql)
{
  std::vector<std::vector<std::string>> rows;
  if (!server_) {
    ADD_FAILURE() << "TestSite SQL while the server is stopped: " << sql;
    return rows;
  }
  devserver::SiteDatabase& database = server_->Database();
  // The lock lives until the function returns, covering both the query and the copying of its
  // rows.
  auto lock = database.Lock();
  devserver::SqlResult result;
  std::string error;
  if (!database.Run(sql, result, error)) {
    ADD_FAILURE() << "TestSite SQL failed: " << error << "\n  " << sql;
    return rows;
  }
  for (const devserver::SqlRow& row : result.Rows) {
    std::vector<std::string> texts;
    for (const devserver::SqlValue& value : row)
      texts.push_back(value.value_or(""));
    rows.push_back(std::move(texts));
  }
  return rows;
}

void TestSite::Exec(const std::string& sql)
{
  // The rows are discarded; an SQL error still fails the test through Query.
  Query(sql);
}

void TestSite::ExpireSessions()
{
  server_->ExpireSessions();
}

} // namespace orvex::test
