// orvex-siteserver: serves one site root over the management servlet protocol.

#include "devserver/SiteServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Printed on --help or -h, after which the program exits without starting a server.
const char* kHelp =
    "Usage: orvex-siteserver --root DIR [options]\n"
    "\n"
    "Development site server: keeps a site (its file tree and SQLite database) in DIR and\n"
    "answers the management servlet protocol at http://HOST:PORT/SERVLET.\n"
    "\n"
    "Options:\n"
    "  --root DIR             site root folder: WEB-INF/files/, WEB-INF/templates/<language>/\n"
    "                         and the database WEB-INF/site.db; created when missing\n"
    "  --demo                 create a demo site (languages fi and en, nodes, content, users,\n"
    "                         groups, rights, files, templates) when DIR holds no site yet;\n"
    "                         DIR must then be empty or new\n"
    "  --host ADDRESS         address to listen on (default 127.0.0.1, loopback only)\n"
    "  --port N               port to listen on; 0 picks a free port (default 0)\n"
    "  --servlet NAME         servlet name in the request path (default manager)\n"
    "  --session-minutes N    idle minutes after which a session ends (default 30)\n"
    "  --tls-cert FILE        PEM certificate: serve HTTPS (needs --tls-key)\n"
    "  --tls-key FILE         PEM private key of the certificate\n"
    "  --log-sql FILE         append every SQL statement the table module receives (select,\n"
    "                         executeupdate, querytable, tablequerysql) to FILE, one statement\n"
    "                         per line; CR, LF and \\ are written as \\r, \\n and \\\\\n"
    "  --help                 show this text\n"
    "\n"
    "Prints \"Listening on <base address>\" once it accepts requests and logs one line per\n"
    "request (method, module, action, return code, milliseconds) to standard error.\n"
    "Stops on SIGINT and SIGTERM.\n"
    "\n"
    "Demo accounts (user / password, role): admin/admin 4, valvoja/valvoja 2, editor/editor 1,\n"
    "web/web 0.\n";

// Returns 1 so that main can use it as its exit status.
int Fail(const std::string& message)
{
  std::fprintf(stderr, "orvex-siteserver: %s\n", message.c_str());
  return 1;
}

bool ReadInt(const std::string& text, int low, int high, int& value)
{
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number within low to high inclusive: "080" gives 80, while "8x" and
  // "" are rejected.
  if (text.empty() || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  orvex::devserver::SiteServerOptions options;
  bool demo = false;
  bool haveRoot = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it; false when the option is the last argument.
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "--root") {
      // An empty root is refused, just as a missing one is.
      if (!value(text) || text.empty()) return Fail("--root needs a folder");
      options.Root = text;
      haveRoot = true;
    } else if (arg == "--host") {
      if (!value(options.Host) || options.Host.empty()) return Fail("--host needs an address");
    } else if (arg == "--port") {
      if (!value(text) || !ReadInt(text, 0, 65535, options.Port))
        return Fail("--port needs a number from 0 to 65535");
    } else if (arg == "--servlet") {
      if (!value(options.Servlet)) return Fail("--servlet needs a name");
    } else if (arg == "--session-minutes") {
      int minutes = 0;
      if (!value(text) || !ReadInt(text, 1, 10080, minutes))
        return Fail("--session-minutes needs a number from 1 to 10080");
      // Bounded at 10080 minutes, which is one week.
      options.SessionIdle = std::chrono::minutes(minutes);
    } else if (arg == "--tls-cert") {
      if (!value(options.TlsCertificate)) return Fail("--tls-cert needs a file");
    } else if (arg == "--tls-key") {
      if (!value(options.TlsKey)) return Fail("--tls-key needs a file");
    } else if (arg == "--log-sql") {
      if (!value(text) || text.empty()) return Fail("--log-sql needs a file");
      options.SqlLogFile = text;
    } else {
      return Fail("unknown option " + arg + " (see --help)");
    }
  }
  // Checked after the loop, so options may come in any order.
  if (!haveRoot) return Fail("--root DIR is required (see --help)");
  if (options.TlsCertificate.empty() != options.TlsKey.empty())
    return Fail("--tls-cert and --tls-key go together");

  std::string error;
  bool alreadySite = false;
  // The root is prepared, or a demo site is created, before the server opens it.
  if (!orvex::devserver::SiteServer::PrepareRoot(options.Root, demo, error, &alreadySite))
    return Fail(error);
  if (demo && alreadySite)
    std::fprintf(stderr, "orvex-siteserver: %s already holds a site; it is served as it is\n",
                 options.Root.string().c_str());

  // Request log lines go to standard error, which keeps standard output for the Listening line.
  options.Log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

  // The signals are taken by one waiting thread, never by a handler inside the server's threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the server makes any thread; new threads inherit the mask, so only sigtimedwait
  // in the waiter receives these signals.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  orvex::devserver::SiteServer server(options);
  // The server is opened before the address is printed, so a port of 0 has already been replaced
  // by the real one.
  if (!server.Open(error)) return Fail(error);

  std::atomic<bool> done{false};
  std::thread waiter([&] {
    // Waits in 200 ms steps, so the thread notices done soon after Run returns without a signal.
    const timespec tick{0, 200 * 1000 * 1000};
    while (!done) {
      // Returns -1 on timeout; a positive value is the signal number.
      const int received = sigtimedwait(&signals, nullptr, &tick);
      if (received > 0) {
        std::fprintf(stderr, "orvex-siteserver: stopping (signal %d)\n", received);
        // Stop makes Run return on the main thread, which then joins this thread.
        server.Stop();
        return;
      }
    }
  });
  std::printf("Listening on %s\n", server.BaseUrl().c_str());
  // Flushed at once, because standard output may be a pipe that another program reads.
  std::fflush(stdout);
  server.Run();
  done = true; // Run also ends when serving fails
  // The waiter ends either after a signal or within one tick of done being set.
  waiter.join();
  return 0;
}
