#pragma once
// The client's request engine against a real site server in the test: set up for admin/admin
// (not yet logged in), with a scratch folder for local files beside the site root.

#include "protocol/TSiteManager.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace orvex::test {

class SiteEngineTest : public ::testing::Test
{
protected:
  SiteEngineTest()
  {
    engine.InitSSL();
    engine.SetHost(site.BaseUrl());
    engine.SetUserName("admin");
    engine.SetPassword("admin");
    engine.SetClientName("Orvex Manager");
    engine.SetClientVersion("3.12.1.4");
    const std::filesystem::path root(site.Root());
    local = root.parent_path() / (root.filename().string() + "-local");
    std::filesystem::create_directories(local);
  }
  ~SiteEngineTest() override
  {
    std::error_code ec;
    std::filesystem::remove_all(local, ec);
  }

  TestSite site;
  TSiteManager engine;
  std::filesystem::path local;
};

} // namespace orvex::test
