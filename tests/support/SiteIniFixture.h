#pragma once
// A private working folder for one test, with site.ini written from text and read back, and the
// main window's scrambler.

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "protocol/TCryptText.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace orvex::test {

class SiteIniFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder_.isValid());
    previous_ = Folders::WorkingFolder();
    Folders::SetWorkingFolder(folder_.path().toStdString());
    crypt_.SetPassword("vobel");
  }
  void TearDown() override { Folders::SetWorkingFolder(previous_); }

  static std::string IniPath() { return Folders::SiteIniPath(); }
  static void WriteIni(const std::string& text)
  {
    std::ofstream(IniPath(), std::ios::binary) << text;
  }
  static std::string IniText() { return FileBytes(IniPath()); }
  static std::string Value(const std::string& section, const std::string& key)
  {
    return IniFile(IniPath()).ReadString(section, key, "<missing>");
  }

  QTemporaryDir folder_;
  std::string previous_;
  TCryptText crypt_;
};

} // namespace orvex::test
