/*
 * Starts tinyproxy as a child process on a free loopback port, with a generated configuration that
 * demands basic authentication, and stops it when the object is destroyed. The constructor makes a
 * temporary folder, picks a port, writes the configuration, spawns the process and then polls the
 * port until it accepts a connection, the process exits, or ten seconds pass. Each failure is
 * stored in error_ and ends construction early. The destructor signals and reaps the child only
 * while pid_ is positive, then deletes the folder.
 */
#include "TinyProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orvex::test {
namespace {

sockaddr_in Loopback(int port)
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// A port nobody listens on now; the proxy takes it a moment later.
int FreePort()
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  int port = 0;
  // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The result
  // is 0 when socket, bind or getsockname fails.
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

bool Accepts(int port)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  // A successful connect means something listens on the port, and the probe connection is closed
  // at once.
  const bool ok =
      fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return ok;
}

} // namespace

TinyProxy::TinyProxy(const std::string& user, const std::string& password)
{
  char folder[] = "/tmp/orvex-proxy-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    error_ = std::string("cannot create a folder: ") + std::strerror(errno);
    return;
  }
  folder_ = folder;
  port_ = FreePort();
  const std::string config = folder_ + "/tinyproxy.conf";
  std::ofstream(config) << "Port " << port_ << "\n"
                        << "Listen 127.0.0.1\n"
                        << "Timeout 30\n"
                        << "MaxClients 20\n"
                        << "LogLevel Error\n"
                        << "LogFile \"" << folder_ << "/tinyproxy.log\"\n"
                        << "BasicAuth " << user << " " << password << "\n";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is discarded, and standard error goes to stderr.txt, which is read back if
  // tinyproxy ends during startup.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT, 0644);
  // -d keeps tinyproxy in the foreground, so pid_ stays the process to signal and wait for.
  std::vector<std::string> args = {"tinyproxy", "-d", "-c", config};
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = ::posix_spawnp(&pid_, "tinyproxy", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    // posix_spawnp returns the error number itself rather than setting errno.
    error_ = std::string("cannot start tinyproxy: ") + std::strerror(spawned);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(port_)) {
    int status = 0;
    // WNOHANG checks without blocking. A child that has already exited is reaped here, and pid_ is
    // reset so the destructor does not signal it.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream log(folder_ + "/stderr.txt");
      error_ = "tinyproxy ended at start: " +
               std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return;
    }
    // On timeout pid_ is kept, so the destructor still stops the running process.
    if (std::chrono::steady_clock::now() > deadline) {
      error_ = "tinyproxy does not accept connections on port " + std::to_string(port_);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TinyProxy::~TinyProxy()
{
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

} // namespace orvex::test
