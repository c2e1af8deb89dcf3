// Several clients at once on loopback: selects, updates and uploads for a bounded time. No
// request may fail and no update may be lost.

#include "SiteClient.h"
#include "support/TestSite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace orvex::test {
namespace {

// Four clients run, each doing up to 150 rounds or until the three-second deadline, whichever
// comes first. Each round makes four requests.
TEST(Load, ParallelClientsLoseNoUpdate)
{
  TestSite site;
  site.Exec("CREATE TABLE counters (id INTEGER PRIMARY KEY, n INTEGER)");
  // Row 0 is shared by every client, and rows 1 to 4 belong to one client each. So lost shared
  // updates show up in row 0, and lost own updates show up in a client's row.
  site.Exec("INSERT INTO counters VALUES (0, 0), (1, 0), (2, 0), (3, 0), (4, 0)");
  constexpr int kClients = 4;
  constexpr int kMaxRounds = 150;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);

  // Failures are counted from all threads at once, hence the atomic.
  std::atomic<int> failures{0};
  // Each thread writes only its own slot, and the slots are read only after join, so a plain
  // vector is enough.
  std::vector<int> rounds(kClients, 0);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      SiteClient client(site.BaseUrl());
      // Odd clients sign in as editor and even ones as admin, so both accounts work in parallel. A
      // failed sign-in counts as a failure and ends that client.
      if (!client.Login(c % 2 ? "editor" : "admin", c % 2 ? "editor" : "admin")) {
        ++failures;
        return;
      }
      // own is c + 1, which names both the client's counter row and the prefix of its file names.
      const std::string own = std::to_string(c + 1);
      for (int round = 0; round < kMaxRounds && std::chrono::steady_clock::now() < deadline;
           ++round) {
        const std::vector<SiteAnswer> answers = {
            client.Post(
                "table", "select",
                {{"query", "SELECT * FROM nodes WHERE no_lang = 'fi' ORDER BY no_order", ""}}),
            client.Post("table", "executeupdate",
                        {{"query", "UPDATE counters SET n = n + 1 WHERE id = 0", ""}}),
            client.Post("table", "executeupdate",
                        {{"query", "UPDATE counters SET n = n + 1 WHERE id = " + own, ""}}),
            client.Post("file", "upload",
                        {{"filename", "f" + own + "-" + std::to_string(round) + ".txt", ""},
                         {"path", "load/", ""},
                         {"file", std::string(2000, char('a' + c)), "C:\\x.txt"}}),
        };
        for (const SiteAnswer& answer : answers)
          if (answer.Status != 200 || answer.Code != 0) ++failures;
        // The slot is updated after each finished round, so it holds how many rounds fully ran.
        rounds[static_cast<std::size_t>(c)] = round + 1;
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();

  EXPECT_EQ(failures.load(), 0);
  int total = 0;
  for (int c = 0; c < kClients; ++c) {
    const int done = rounds[static_cast<std::size_t>(c)];
    EXPECT_GT(done, 0) << "client " << c;
    total += done;
    EXPECT_EQ(site.Query("SELECT n FROM counters WHERE id = " + std::to_string(c + 1))[0][0],
              std::to_string(done));
  }
  // Every round adds one to row 0. For example, if all four clients reach 150 rounds, row 0 must
  // read "600".
  EXPECT_EQ(site.Query("SELECT n FROM counters WHERE id = 0")[0][0], std::to_string(total));
  std::size_t files = 0;
  // Each round uploads a distinct name "f<own>-<round>.txt" of 2000 bytes, so the folder must hold
  // exactly total files of that size.
  for (const auto& entry : std::filesystem::directory_iterator(site.Root() + "/load")) {
    EXPECT_EQ(entry.file_size(), 2000u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, static_cast<std::size_t>(total));
}

} // namespace
} // namespace orvex::test
