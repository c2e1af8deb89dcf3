// scripts/check-test-tools, which scripts/test runs before building: it passes quietly when every
// program a test starts is on PATH, and otherwise fails naming the package of each one missing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

class CheckTestToolsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "orvex-tools-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A PATH folder holding only the script's own interpreter.
  void EmptyPath()
  {
    fs::remove_all(dir_ / "bin");
    fs::create_directories(dir_ / "bin");
    fs::create_symlink("/bin/bash", dir_ / "bin" / "bash");
  }

  // Stands in for a program: an executable of that name on the PATH.
  void Provide(const std::string& program)
  {
    const fs::path path = dir_ / "bin" / program;
    std::ofstream(path) << "#!/bin/sh\nexit 0\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  // Runs the check with only the test's folder on PATH; its exit code.
  int Run()
  {
    const std::string command = "PATH='" + (dir_ / "bin").string() +
                                "' '" ORVEX_SCRIPTS_DIR "/check-test-tools' >'" +
                                (dir_ / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir_ / "out");
    std::ostringstream text;
    text << in.rdbuf();
    output_ = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(CheckTestToolsTest, NamesThePackageOfEveryMissingProgram)
{
  // program -> Debian package
  const std::pair<std::string, std::string> tools[] = {
      {"tinyproxy", "tinyproxy"}, {"openssl", "openssl"},
      {"xdg-mime", "xdg-utils"},  {"desktop-file-validate", "desktop-file-utils"},
      {"man", "man-db"},          {"systemd-analyze", "systemd"}};
  struct Case
  {
    std::set<std::string> Missing;
  };
  const Case cases[] = {
      {{}}, {{"xdg-mime"}}, {{"tinyproxy", "openssl"}}, {{"man", "systemd-analyze"}}};
  for (const Case& c : cases) {
    EmptyPath();
    for (const auto& [program, package] : tools)
      if (!c.Missing.count(program)) Provide(program);
    const int code = Run();
    SCOPED_TRACE(output_);
    if (c.Missing.empty()) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(output_, "") << "quiet when nothing is missing";
      continue;
    }
    EXPECT_NE(code, 0);
    for (const auto& [program, package] : tools) {
      const bool named = output_.find(program + " (package " + package + ")") != std::string::npos;
      EXPECT_EQ(named, c.Missing.count(program) == 1) << program;
    }
  }
}

} // namespace
} // namespace orvex::test
