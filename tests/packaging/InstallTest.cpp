// The installed tree: the build installed into a scratch prefix with cmake --install, as a package
// or an administrator installs it, and what lands there checked with the desktop's own tools.
#include "app/ProgramIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvex::test {
namespace {

// Every bitmap icon size the install must hold; three tests build paths or expected size lists
// from it, so adding a size here also requires the install to provide that PNG.
const QList<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Result of one finished child process; ExitCode stays -1 when the program did not start, did not
// finish in time or died abnormally, so a check for 0 fails with Err saying why.
struct Outcome
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs program to its end; environment entries are added to the test's own.
Outcome RunProgram(const QString& program, const QStringList& arguments,
                   const QStringList& environment = {})
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Each entry is split at its first '=': the part before is the name and everything after,
  // further '=' signs included, the value, so "MANROFFSEQ=" sets an empty value rather than
  // removing the variable.
  for (const QString& entry : environment)
    env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  Outcome run;
  // Two minutes at most; a hang or an abnormal end leaves ExitCode at -1 and the output unread,
  // with Qt's error text in Err.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
    run.Err = program + QStringLiteral(" did not run to its end: ") + process.errorString();
    return run;
  }
  run.ExitCode = process.exitCode();
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Lists in the failure messages.
std::vector<std::string> Std(const QStringList& list)
{
  std::vector<std::string> out;
  for (const QString& item : list)
    out.push_back(item.toStdString());
  return out;
}

// A missing or unreadable file yields an empty string, which later shows up as an empty value or
// an XML error rather than stopping the test.
QString ReadText(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The value of key in the desktop entry's main group.
QString EntryValue(const QString& entry, const QString& key)
{
  // Escaping keeps the key literal, and MultilineOption makes ^ and $ match at each line, so the
  // first line in the whole text starting with key= gives the value, untrimmed; e.g. "Exec=a b"
  // gives "a b".
  const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(key) +
                                    QStringLiteral("=(.*)$"),
                                QRegularExpression::MultilineOption);
  return line.match(entry).captured(1);
}

class InstallTest : public ::testing::Test
{
protected:
  // Each test installs the already-built tree into its own fresh prefix; a fatal assertion here
  // keeps the test body from running against a failed or partial install.
  void SetUp() override
  {
    ASSERT_TRUE(scratch_.isValid());
    prefix_ = scratch_.filePath(QStringLiteral("prefix"));
    const Outcome install = RunProgram(
        QStringLiteral(ORVEX_CMAKE), {QStringLiteral("--install"), QStringLiteral(ORVEX_BUILD_DIR),
                                      QStringLiteral("--prefix"), prefix_});
    ASSERT_EQ(install.ExitCode, 0) << install.Out.toStdString() << install.Err.toStdString();
  }

  QString Installed(const QString& relative) const { return prefix_ + QLatin1Char('/') + relative; }

  // The manual page's roff source, uncompressed.
  QString ManualSource(const QString& page) const
  {
    // gzip -dc writes the decompressed page to standard output and leaves the installed file as it
    // is; EXPECT rather than ASSERT because a fatal assertion cannot return a value, so a failure
    // still returns the output read.
    const Outcome source = RunProgram(QStringLiteral("gzip"),
                                      {QStringLiteral("-dc"), Installed("share/man/man1/" + page)});
    EXPECT_EQ(source.ExitCode, 0) << source.Err.toStdString();
    return source.Out;
  }

  // Owns the scratch folder; its destructor deletes the prefix and the site folder the service
  // test creates beside it.
  QTemporaryDir scratch_;
  QString prefix_;
};

TEST_F(InstallTest, InstallsThePrograms_TheirDataAndNothingElse)
{
  QStringList expected = {
      "bin/orvex-manager",
      "bin/orvex-siteserver",
      "lib/systemd/system/orvex-siteserver.service",
      "share/applications/orvex-manager.desktop",
      "share/icons/hicolor/scalable/apps/orvex-manager.svg",
      "share/man/man1/orvex-manager.1.gz",
      "share/man/man1/orvex-siteserver.1.gz",
  };
  // Adds the eight PNG paths; %1 appears twice so both sides of the size take the same number,
  // e.g. 48 gives share/icons/hicolor/48x48/apps/orvex-manager.png.
  for (int size : kIconSizes)
    expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/orvex-manager.png").arg(size);
  expected.sort();

  // Nothing else: no libraries, headers or test programs, and no link that would enable the
  // service.
  QStringList found;
  // System and Hidden bring in special and dot files as well; folders themselves are not listed,
  // so only files and links are compared.
  QDirIterator it(prefix_, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    found << QDir(prefix_).relativeFilePath(it.next());
  // Both lists are sorted so the comparison does not depend on traversal order and a failure
  // prints two aligned lists.
  found.sort();
  EXPECT_EQ(Std(found), Std(expected));

  for (const char* program : {"bin/orvex-manager", "bin/orvex-siteserver"})
    EXPECT_TRUE(QFileInfo(Installed(QLatin1String(program))).isExecutable()) << program;
}

TEST_F(InstallTest, IconsHoldTheirSizes_AndTheProgramFindsThemBesideItself)
{
  // A missing or unreadable PNG loads as a null image of size 0x0, which fails the size check for
  // that size.
  for (int size : kIconSizes) {
    const QString path =
        Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/orvex-manager.png").arg(size));
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(size, size)) << path.toStdString();
    EXPECT_TRUE(image.hasAlphaChannel()) << "rounded corners need transparency: " << size;
  }
  // The SVG is only checked to be well-formed XML with an svg root element; its drawing is not
  // examined.
  QXmlStreamReader svg(ReadText(Installed("share/icons/hicolor/scalable/apps/orvex-manager.svg")));
  ASSERT_TRUE(svg.readNextStartElement());
  EXPECT_EQ(svg.name(), QStringLiteral("svg"));
  // Reading every token is what brings out a parse error later in the file; the first start
  // element alone checks only the root.
  while (!svg.atEnd())
    svg.readNext();
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

  // The installed program and the one in the build folder look in the same place beside
  // themselves; a folder without the icons gives none.
  QStringList sizes;
  for (int size : kIconSizes)
    sizes << QStringLiteral("%1x%1").arg(size);
  // ORVEX_BUILD_BIN is the build tree's program folder; both it and the installed bin must give
  // InstalledIcon the same eight sizes, so both layouts keep the icons at the same place relative
  // to the program folder.
  for (const QString& programFolder : {Installed("bin"), QStringLiteral(ORVEX_BUILD_BIN)}) {
    QList<QSize> available = InstalledIcon(programFolder).availableSizes();
    // Sorting by width puts the sizes in the ascending order of kIconSizes before comparing; every
    // size is square, so width alone orders them.
    std::sort(available.begin(), available.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    QStringList found;
    for (QSize size : available)
      found << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    EXPECT_EQ(Std(found), Std(sizes)) << programFolder.toStdString();
  }
  // The scratch folder itself holds no icon files, so the icon built from it must be null.
  EXPECT_TRUE(InstalledIcon(scratch_.path()).isNull());
}

TEST_F(InstallTest, DesktopEntryIsValid_AndNamesTheInstalledProgramAndIcon)
{
  const QString path = Installed("share/applications/orvex-manager.desktop");
  // Any output at all fails the test, whatever the exit code.
  const Outcome validate = RunProgram(QStringLiteral("desktop-file-validate"), {path});
  EXPECT_EQ(validate.ExitCode, 0);
  EXPECT_EQ((validate.Out + validate.Err).toStdString(), "") << "hints count too";

  const QString entry = ReadText(path);
  // Only the first word of Exec is the program, and it must name an executable in this prefix's
  // bin, so an absolute path or another name fails.
  const QString program = EntryValue(entry, "Exec").section(QLatin1Char(' '), 0, 0);
  EXPECT_TRUE(QFileInfo(Installed("bin/" + program)).isExecutable()) << program.toStdString();
  const QString icon = EntryValue(entry, "Icon");
  // Icon must be a bare theme name, checked here against the 48x48 PNG.
  EXPECT_TRUE(QFileInfo::exists(Installed("share/icons/hicolor/48x48/apps/" + icon + ".png")))
      << icon.toStdString();
  // The program's windows carry the class that ties them to the entry.
  EXPECT_EQ(EntryValue(entry, "StartupWMClass"), program);
  EXPECT_FALSE(EntryValue(entry, "Comment").isEmpty());
}

TEST_F(InstallTest, ManualPagesFormatWithoutWarnings_AndTheServerPageHasEveryOption)
{
  // -l formats the installed file itself instead of searching the manual path, and --warnings
  // makes formatting problems appear on standard error, which must stay empty; the fixed locale
  // and width keep the result independent of the user's terminal.
  for (const char* page : {"orvex-manager.1.gz", "orvex-siteserver.1.gz"}) {
    const Outcome man =
        RunProgram(QStringLiteral("man"),
                   {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                    QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"),
                    Installed(QStringLiteral("share/man/man1/") + QLatin1String(page))},
                   {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("MANROFFSEQ="),
                    QStringLiteral("MANWIDTH=80")});
    EXPECT_EQ(man.ExitCode, 0) << page;
    EXPECT_EQ(man.Err.toStdString(), "") << page;
    EXPECT_FALSE(man.Out.isEmpty()) << page;
  }

  // Every option the installed server's --help names stands in its page (roff writes "-" as
  // "\-").
  const Outcome help = RunProgram(Installed("bin/orvex-siteserver"), {QStringLiteral("--help")});
  ASSERT_EQ(help.ExitCode, 0);
  // Turning "\-" back into "-" gives the page the same option spellings that --help prints, so one
  // name string can be searched in both.
  const QString page = ManualSource("orvex-siteserver.1.gz").replace(QStringLiteral("\\-"), "-");
  // An option is a --help line starting with exactly two spaces and a double dash; e.g. "  --port
  // N" gives "--port", the capture stopping at the first character that is not a lowercase letter
  // or dash.
  const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"),
                                  QRegularExpression::MultilineOption);
  int options = 0;
  // ++options runs after each body, so options ends as the number of matches.
  for (auto match = option.globalMatch(help.Out); match.hasNext(); ++options) {
    const QString name = match.next().captured(1);
    // The page needs a .B, .BI or .BR macro line with the name followed by a space or the line
    // end, so --port is not found in an entry for a longer name such as --portx.
    const QRegularExpression entry(QStringLiteral("^\\.B[IR]? ") +
                                       QRegularExpression::escape(name) + QStringLiteral("( |$)"),
                                   QRegularExpression::MultilineOption);
    EXPECT_TRUE(entry.match(page).hasMatch())
        << name.toStdString() << " has no entry in the manual page";
  }
  // At least ten matches guard against a --help layout the pattern no longer matches, which would
  // let the loop pass with nothing checked.
  EXPECT_GE(options, 10) << help.Out.toStdString();
}

TEST_F(InstallTest, ServiceUnitIsValid_AndStartsTheInstalledServer)
{
  const QString path = Installed("lib/systemd/system/orvex-siteserver.service");
  // The check of Documentation= asks man for the page: it is to be found among the installed
  // files, not among whatever this machine has installed before.
  const Outcome verify = RunProgram(QStringLiteral("systemd-analyze"), {"verify", path},
                                    {QStringLiteral("MANPATH=") + Installed("share/man")});
  EXPECT_EQ(verify.ExitCode, 0);
  EXPECT_EQ(verify.Err.toStdString(), "") << "unknown keys are only warned about";

  const QString unit = ReadText(path);
  // ExecStart is split on spaces with no quoting understood, so the unit's command cannot carry
  // quoted words that contain spaces.
  QStringList command = EntryValue(unit, "ExecStart").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_FALSE(command.isEmpty()) << unit.toStdString();
  // The first word must be the server's absolute path inside this prefix, so the unit follows the
  // --prefix given to cmake --install.
  EXPECT_EQ(command.takeFirst().toStdString(), Installed("bin/orvex-siteserver").toStdString());

  // The unit's own options, with the site in the scratch folder, no options file and any free
  // port.
  const QString root = scratch_.filePath(QStringLiteral("site"));
  QStringList arguments;
  // The options variable is dropped, standing for no options file; the state folder word is
  // swapped for the scratch site, and every other word passes through unchanged.
  for (const QString& word : command) {
    if (word == QStringLiteral("$ORVEX_SITESERVER_OPTIONS")) continue;
    arguments << (word == QStringLiteral("/var/lib/orvex-siteserver") ? root : word);
  }
  ASSERT_TRUE(arguments.contains(root)) << "the unit keeps its site in its state folder";
  // Port 0 lets the system choose a free port, so parallel runs do not collide.
  arguments << QStringLiteral("--port") << QStringLiteral("0");

  QProcess server;
  server.start(Installed("bin/orvex-siteserver"), arguments);
  ASSERT_TRUE(server.waitForStarted());
  QString out;
  // Reads until the first full line arrives or a minute passes with no output; the address check
  // below looks only at that first line.
  while (!out.contains(QLatin1Char('\n')) && server.waitForReadyRead(60000))
    out += QString::fromUtf8(server.readAllStandardOutput());
  EXPECT_TRUE(out.startsWith(QStringLiteral("Listening on http://127.0.0.1:")))
      << out.toStdString() << server.readAllStandardError().toStdString();
  // The site database existing as soon as the server listens shows it set up the site under the
  // given root at start.
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/WEB-INF/site.db")));
  server.terminate(); // SIGTERM, as systemctl stop sends
  // A normal exit with code 0 after SIGTERM shows the server ends on the signal by itself instead
  // of being killed by it.
  ASSERT_TRUE(server.waitForFinished(60000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
}

} // namespace
} // namespace orvex::test
