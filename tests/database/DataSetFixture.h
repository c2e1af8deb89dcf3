#pragma once
// The remote dataset against a real site server: the demo site with the table module's SQL
// logged, the client's engine signed in as admin, and a dataset on it.

#include "database/EDatabaseError.h"
#include "database/TNDBDataSet.h"
#include "protocol/TSiteManager.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvex::test {

class DataSetFixture : public ::testing::Test
{
protected:
  DataSetFixture()
      : log_((std::filesystem::temp_directory_path() /
              ("orvex-dataset-sql-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".log"))
                 .string()),
        site(true, log_)
  {
    engine.InitSSL();
    engine.SetHost(site.BaseUrl());
    engine.SetUserName("admin");
    engine.SetPassword("admin");
  }
  ~DataSetFixture() override
  {
    std::error_code ec;
    std::filesystem::remove(log_, ec);
  }

  // A dataset on the engine, named ndsDataSet, not open.
  std::unique_ptr<TNDBDataSet> Set(const std::string& commandText,
                                   TNDBDataSetCommand type = TNDBDataSetCommand::cmdTable)
  {
    auto set = std::make_unique<TNDBDataSet>();
    set->setObjectName(QStringLiteral("ndsDataSet"));
    set->SetConnection(&engine);
    set->SetCommandText(commandText);
    set->SetCommandType(type);
    return set;
  }
  std::unique_ptr<TNDBDataSet> Open(const std::string& commandText,
                                    TNDBDataSetCommand type = TNDBDataSetCommand::cmdTable)
  {
    auto set = Set(commandText, type);
    set->Open();
    return set;
  }
  // The message of the database error work raises (a failure when it raises none).
  static QString ErrorOf(const std::function<void()>& work)
  {
    try {
      work();
    } catch (const EDatabaseError& error) {
      return error.Message();
    }
    ADD_FAILURE() << "no database error";
    return {};
  }
  // The statements the table module has received so far (and forgets them).
  std::vector<std::string> Statements()
  {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line))
      lines.push_back(line);
    in.close();
    std::ofstream(log_, std::ios::trunc);
    return lines;
  }
  // The site database: one value ("<none>" when no row; NULL as "").
  std::string Db(const std::string& sql)
  {
    const auto rows = site.Query(sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
  }

private:
  std::string log_;

protected:
  TestSite site;
  TSiteManager engine;
};

} // namespace orvex::test
