#include "help/ShellOps.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace orvex {

namespace {

// A program that ends this soon after its start has most likely handed the file to an instance
// that was already running.
constexpr qint64 kQuickReturnMs = 2000;
constexpr unsigned long kSliceMs = 100;

// Output of a helper program, or empty when it cannot be run.
QString Output(const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(5000) || !process.waitForFinished(10000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The desktop entry id of the default application of a media type.
QString DefaultDesktopId(const QString& mimeType)
{
  QString id = Output(QStringLiteral("xdg-mime"),
                      {QStringLiteral("query"), QStringLiteral("default"), mimeType})
                   .trimmed();
  if (!id.isEmpty()) return id.section(QLatin1Char(';'), 0, 0);
  // "Default application for “text/plain”: editor.desktop"
  const QString gio = Output(QStringLiteral("gio"), {QStringLiteral("mime"), mimeType});
  for (const QString& line : gio.split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("Default application for"))) continue;
    const int colon = line.lastIndexOf(QLatin1String(": "));
    if (colon > 0) return line.mid(colon + 2).trimmed();
  }
  return {};
}

// The folders where desktop entries live, most important first.
QStringList ApplicationFolders()
{
  QStringList folders;
  QString home = qEnvironmentVariable("XDG_DATA_HOME");
  if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share");
  folders << home;
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  folders << dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (QString& folder : folders)
    folder += QStringLiteral("/applications/");
  return folders;
}

// Path of the desktop entry with that id; a "-" in an id may stand for a sub-folder.
QString FindDesktopEntry(const QString& id)
{
  for (const QString& folder : ApplicationFolders()) {
    if (QFileInfo::exists(folder + id)) return folder + id;
    QString relative = id;
    for (int dash = relative.indexOf(QLatin1Char('-')); dash > 0;
         dash = relative.indexOf(QLatin1Char('-'), dash + 1)) {
      relative[dash] = QLatin1Char('/');
      if (QFileInfo::exists(folder + relative)) return folder + relative;
    }
  }
  return {};
}

// The Exec value of the [Desktop Entry] group; empty when there is none.
QString ReadExec(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  bool inEntry = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
      return line.mid(eq + 1).trimmed();
  }
  return {};
}

// Undoes the escapes of a desktop entry string value (\s \n \t \r \\).
QString UnescapeValue(const QString& value)
{
  QString out;
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const QChar next = value[++i];
    if (next == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    else if (next == QLatin1Char('s'))
      out += QLatin1Char(' ');
    else if (next == QLatin1Char('n'))
      out += QLatin1Char('\n');
    else if (next == QLatin1Char('t'))
      out += QLatin1Char('\t');
    else if (next == QLatin1Char('r'))
      out += QLatin1Char('\r');
    else
      out += QLatin1Char('\\') + QString(next);
  }
  return out;
}

// Set while the application is quitting; a Quit event is the first sign of it.
class QuitWatch : public QObject
{
public:
  QuitWatch()
  {
    if (QCoreApplication* app = QCoreApplication::instance()) {
      app->installEventFilter(this);
      connect(app, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
    }
  }
  bool Quitting() const { return quitting_ || QCoreApplication::closingDown(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) quitting_ = true;
    return false;
  }

private:
  bool quitting_ = false;
};

// The non-modal notice shown while an editor that returned at once is presumably still editing.
class EditNotice : public QWidget
{
public:
  explicit EditNotice(const QString& file) : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
  {
    setObjectName(QStringLiteral("frmEditNotice"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Tiedoston muokkaus"));
    auto* text = new QLabel(
        QStringLiteral("Tiedosto %1 on avattu muokkausohjelmaan.\nTallenna tiedosto ja paina "
                       "Valmis, kun muokkaus on päättynyt.")
            .arg(QFileInfo(file).fileName()),
        this);
    text->setWordWrap(true);
    auto* done = new QPushButton(QStringLiteral("Valmis"), this);
    done->setObjectName(QStringLiteral("btnEditDone"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(done, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    connect(done, &QPushButton::clicked, this, [this] { close(); });
  }
};

// Starts the command; the process id, or -1 when it cannot be started.
pid_t Spawn(const QStringList& command)
{
  std::vector<QByteArray> storage;
  for (const QString& part : command)
    storage.push_back(QFile::encodeName(part));
  std::vector<char*> argv;
  for (QByteArray& part : storage)
    argv.push_back(part.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

} // namespace

void ShellOpen(const QString& fileOrAddress)
{
  const QUrl address(fileOrAddress);
  // A one-letter "scheme" is a drive of a path, not an address.
  const bool isAddress = address.isValid() && address.scheme().size() > 1;
  QDesktopServices::openUrl(
      isAddress ? address : QUrl::fromLocalFile(QFileInfo(fileOrAddress).absoluteFilePath()));
}

std::optional<QStringList> ExpandDesktopExec(const QString& exec, const QString& file,
                                             const QString& parameters)
{
  // Split into arguments: blanks separate, double quotes group, and inside quotes a backslash
  // escapes " ` $ and itself.
  const QString value = UnescapeValue(exec);
  QStringList arguments;
  QString current;
  bool quoted = false;
  bool inArgument = false;
  for (int i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        quoted = false;
      } else if (c == QLatin1Char('\\') && i + 1 < value.size() &&
                 QStringLiteral("\"`$\\").contains(value[i + 1])) {
        current += value[++i];
      } else {
        current += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = inArgument = true;
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments << current;

  // Field codes; "%%" is a percent sign.
  QStringList command;
  bool fileGiven = false;
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("%f") || argument == QLatin1String("%F") ||
        argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
      command << file;
      fileGiven = true;
      continue;
    }
    QString expanded;
    bool dropped = false;
    for (int i = 0; i < argument.size(); ++i) {
      if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
        expanded += argument[i];
        continue;
      }
      const QChar code = argument[++i];
      if (code == QLatin1Char('%')) {
        expanded += QLatin1Char('%');
      } else if (QStringLiteral("fFuU").contains(code)) {
        // The file inside a longer argument: in "sh -c \"edit %f\"" its name would become
        // shell code. Such an entry is refused rather than guessed at.
        return std::nullopt;
      } else {
        dropped = true; // %i %c %k and the deprecated codes carry nothing here
      }
    }
    if (!expanded.isEmpty() || !dropped) command << expanded;
  }
  if (command.isEmpty() || command.first().isEmpty()) return std::nullopt;
  // An entry without a file code still gets the file, which is what it was chosen for.
  if (!fileGiven) command << file;
  if (!parameters.trimmed().isEmpty()) command << QProcess::splitCommand(parameters);
  return command;
}

std::optional<QStringList> DefaultCommandFor(const QString& file, const QString& parameters)
{
  const QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
  const QString id = DefaultDesktopId(mimeType);
  if (id.isEmpty()) return std::nullopt;
  const QString entry = FindDesktopEntry(id);
  if (entry.isEmpty()) return std::nullopt;
  const QString exec = ReadExec(entry);
  if (exec.isEmpty()) return std::nullopt;
  return ExpandDesktopExec(exec, file, parameters);
}

bool RunAndWait(const QString& file, const QString& parameters)
{
  const std::optional<QStringList> command = DefaultCommandFor(file, parameters);
  if (!command) return false;
  const pid_t pid = Spawn(*command);
  if (pid <= 0) return false;

  QuitWatch quit;
  QElapsedTimer started;
  started.start();
  bool ended = false;
  while (!quit.Quitting()) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) {
      ended = true;
      break;
    }
    QThread::msleep(kSliceMs);
    QCoreApplication::processEvents();
  }
  // A program still running when the application quits goes on alone.
  if (!ended) return true;

  if (started.elapsed() < kQuickReturnMs && !quit.Quitting() &&
      qobject_cast<QApplication*>(QCoreApplication::instance())) {
    EditNotice notice(file);
    notice.show();
    while (notice.isVisible() && !quit.Quitting()) {
      QThread::msleep(kSliceMs);
      QCoreApplication::processEvents();
    }
  }
  return true;
}

} // namespace orvex
