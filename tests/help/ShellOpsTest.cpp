// Starting the desktop's program for a file and waiting for it: the desktop entry's command line,
// the cases without a program, a program that runs, one that returns at once, and quitting.
#include "help/ShellOps.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace orvex {
namespace {

TEST(ShellOpsTest, DesktopExecBecomesACommandLineWithTheFileAsItsOwnArgument)
{
  const QString file = QStringLiteral("/tmp/a b/notes.txt");
  struct Case
  {
    QString Exec;
    QString Parameters;
    std::optional<QStringList> Expected;
  };
  const Case cases[] = {
      {"editor %f", "", QStringList{"editor", file}},
      {"editor --new-window %U", "", QStringList{"editor", "--new-window", file}},
      {"\"/opt/my editor/run\" -n %u", "", QStringList{"/opt/my editor/run", "-n", file}},
      {"viewer %i %c --scale=100%% %F", "", QStringList{"viewer", "--scale=100%", file}},
      // The file after a shell string is the shell's $0, never part of its command.
      {"sh -c \"echo \\\\$HOME\"", "", QStringList{"sh", "-c", "echo $HOME", file}},
      {"tool\\sname", "", QStringList{"tool", "name", file}},
      {"editor \"%f\"", "", QStringList{"editor", file}},
      {"editor", "-x \"two words\"", QStringList{"editor", file, "-x", "two words"}},
      {"editor \"unclosed", "", std::nullopt},
      {"%i", "", std::nullopt},
      // The file is always an argument of its own: an entry that would put it inside a longer
      // one, a shell command above all, is refused.
      {"sh -c \"edit %f\"", "", std::nullopt},
      {"sh -c 'edit %f'", "", std::nullopt},
      {"editor --file=%f", "", std::nullopt},
      {"editor %U%%", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandDesktopExec(c.Exec, file, c.Parameters), c.Expected) << c.Exec.toStdString();
}

// A desktop of its own: one program, the default for plain text, that records its arguments,
// then sleeps ORVEX_TEST_SLEEP seconds and leaves a marker.
class ShellOpsDesktopTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        << "xdg-mime is missing: install the package xdg-utils (scripts/install-deps test)";
    ASSERT_TRUE(root_.isValid());
    const QString data = root_.filePath("data");
    const QString config = root_.filePath("config");
    QDir().mkpath(data + "/applications");
    QDir().mkpath(config);
    // The media types of the system, but none of its programs.
    QDir().mkpath(root_.filePath("share"));
    QFile::link(QStringLiteral("/usr/share/mime"), root_.filePath("share/mime"));
    program_ = root_.filePath("editor.sh");
    // The sleep runs as the program's child, which the program ends when it is told to stop: a
    // sleep left behind would hold the test's output open.
    Write(program_, "#!/bin/sh\necho \"$@\" > \"$ORVEX_TEST_OUT/args\"\necho $$ > "
                    "\"$ORVEX_TEST_OUT/pid\"\ntrap 'kill $sleeper; exit 1' TERM\n"
                    "sleep \"$ORVEX_TEST_SLEEP\" & sleeper=$!\nwait $sleeper\n"
                    "touch \"$ORVEX_TEST_OUT/ended\"\n");
    QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(data + "/applications/orvex-test-editor.desktop",
          "[Desktop Action New]\nExec=/bin/false\n[Desktop Entry]\nType=Application\n"
          "Name=Editor\nExec=" +
              program_.toUtf8() + " --edit %f\nMimeType=text/plain;\n");
    Write(config + "/mimeapps.list",
          "[Default Applications]\ntext/plain=orvex-test-editor.desktop\n");
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", data},
                                      {"XDG_CONFIG_HOME", config},
                                      {"XDG_DATA_DIRS", root_.filePath("share")},
                                      {"XDG_CONFIG_DIRS", root_.filePath("none")},
                                      {"XDG_CURRENT_DESKTOP", QString()},
                                      {"ORVEX_TEST_OUT", root_.path()}}) {
      saved_.emplace_back(name, qgetenv(name));
      qputenv(name, value.toUtf8());
    }
    text_ = root_.filePath("notes.txt");
    Write(text_, "hello\n");
  }
  void TearDown() override
  {
    for (const auto& [name, value] : saved_)
      qputenv(name, value);
    // A program still running (the application quit while it ran) is stopped and reaped here.
    if (QFile::exists(Out("pid")) && !QFile::exists(Out("ended"))) {
      const pid_t pid = Read("pid").trimmed().toInt();
      if (pid > 0 && ::kill(pid, SIGTERM) == 0) ::waitpid(pid, nullptr, 0);
    }
  }
  static void Write(const QString& path, const QByteArray& text)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QString Out(const char* name) const { return root_.filePath(QString::fromLatin1(name)); }
  QByteArray Read(const char* name) const
  {
    QFile file(Out(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void SetSleep(const char* seconds) { qputenv("ORVEX_TEST_SLEEP", seconds); }
  // Clicks "Valmis" of the edit notice as soon as it shows; counts the clicks.
  void ConfirmNoticeWhenShown(QTimer& timer)
  {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmEditNotice" && w->isVisible()) {
          ++noticeConfirmed_;
          w->findChild<QPushButton*>("btnEditDone")->click();
        }
    });
    timer.start(50);
  }

  QTemporaryDir root_;
  QString program_;
  QString text_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
  int noticeConfirmed_ = 0;
};

TEST_F(ShellOpsDesktopTest, NoProgramOrARefusedEntryAnswersFalseWithoutStarting)
{
  const QString binary = root_.filePath("data.orvexunknown");
  Write(binary, QByteArray("\x00\x01\x02\xff", 4));
  EXPECT_EQ(DefaultCommandFor(binary, {}), std::nullopt);
  QTimer watch;
  ConfirmNoticeWhenShown(watch);
  EXPECT_FALSE(RunAndWait(binary, {}));
  EXPECT_FALSE(RunAndWait(root_.filePath("missing.orvexunknown"), {}));
  EXPECT_EQ(noticeConfirmed_, 0);
  EXPECT_FALSE(QFile::exists(Out("args")));

  // An entry that would run the file name as part of a shell command is refused.
  Write(root_.filePath("data/applications/orvex-test-editor.desktop"),
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=sh -c \"" + program_.toUtf8() +
            " --edit %f\"\nMimeType=text/plain;\n");
  EXPECT_EQ(DefaultCommandFor(text_, {}), std::nullopt);
  EXPECT_FALSE(RunAndWait(text_, {}));
  EXPECT_FALSE(QFile::exists(Out("args")));

  // A default whose desktop entry is gone is no program either.
  QFile::remove(root_.filePath("data/applications/orvex-test-editor.desktop"));
  EXPECT_FALSE(RunAndWait(text_, {}));
  EXPECT_FALSE(QFile::exists(Out("args")));
}

TEST_F(ShellOpsDesktopTest, WaitsUntilTheProgramEnds)
{
  SetSleep("2.5");
  EXPECT_EQ(DefaultCommandFor(text_, "-x"), (QStringList{program_, "--edit", text_, "-x"}));
  QTimer watch;
  ConfirmNoticeWhenShown(watch);
  int ticks = 0;
  QTimer ui;
  QObject::connect(&ui, &QTimer::timeout, [&] { ++ticks; });
  ui.start(100);
  EXPECT_TRUE(RunAndWait(text_, "-x \"two words\""));
  EXPECT_TRUE(QFile::exists(Out("ended"))) << "returned before the program ended";
  EXPECT_EQ(Read("args"), "--edit " + text_.toUtf8() + " -x two words\n");
  EXPECT_EQ(noticeConfirmed_, 0) << "a program that ran long needs no notice";
  EXPECT_GT(ticks, 5) << "the user interface did not run while waiting";
}

TEST_F(ShellOpsDesktopTest, ProgramReturningAtOnceIsFollowedByTheNotice)
{
  SetSleep("0");
  QTimer watch;
  ConfirmNoticeWhenShown(watch);
  EXPECT_TRUE(RunAndWait(text_, {}));
  EXPECT_TRUE(QFile::exists(Out("ended")));
  EXPECT_EQ(noticeConfirmed_, 1);
}

TEST_F(ShellOpsDesktopTest, QuittingTheApplicationEndsTheWait)
{
  SetSleep("30");
  std::optional<bool> result;
  QTimer::singleShot(0, [&] { result = RunAndWait(text_, {}); });
  QTimer::singleShot(500, [] { QCoreApplication::quit(); });
  QApplication::exec();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_TRUE(QFile::exists(Out("pid"))) << "the program was not started";
  EXPECT_FALSE(QFile::exists(Out("ended")));
}

} // namespace
} // namespace orvex
