// links: orvex_devserver
// A 20,000-row select through HTTP: the site server runs the query, writes the result document
// and sends it to a client on loopback.
#include "BenchSite.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 20000;
// Separates the parts of the multipart body and is repeated in the Content-Type header of each
// request.
const std::string kBoundary = "Oyvpyc_OSAM_Lkyqxwv_Jjjulpow";

// Nodes as the structure tree reads them: names with 8-bit letters and markup to escape.
std::vector<std::string> SiteStatements()
{
  // Names carry "&" and "<b>", so the server has to escape markup while writing the answer.
  return {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(kRows) +
          ") INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, "
          "no_publishdate, no_template, no_menutemplate, no_order, no_level, "
          "no_changedby, no_changedon, no_metadata) SELECT CASE WHEN i = 1 THEN -1 ELSE "
          "i / 7 + 1 END, 'fi', 'Sivu ' || i || ' \xe4\xf6 & <b>', 'Otsikko ' || i, i % 6, "
          "'2004-05-17 13:45:00', 'perus.html', 'valikko.html', i % 40, i % 5, "
          "'P\xe4\xe4k\xe4ytt\xe4j\xe4', '12.3.2004 9:15:00', NULL FROM n"};
}

struct Site
{
  orvex::bench::BenchSite server{SiteStatements()};
  std::string sessionId;
  std::string error = server.Error();

  Site()
  {
    if (!error.empty()) return;
    // Signs in once with a form post; the server answers code 101 in the Site-return-code header
    // on success.
    httplib::Client client("127.0.0.1", server.Port());
    const auto login =
        client.Post("/manager?module=login&action=login", "username=admin&password=admin",
                    "application/x-www-form-urlencoded");
    if (!login || login->get_header_value("Site-return-code") != "101") {
      error = "login failed";
      return;
    }
    const std::string cookie = login->get_header_value("Set-Cookie");
    // Skips the first 11 characters, the length of "JSESSIONID=", and stops at the first ';':
    // "JSESSIONID=abc123; Path=/" gives "abc123"; with no ';' the rest of the header is taken.
    sessionId = cookie.substr(11, cookie.find(';') - 11);
  }
};

Site& TheSite()
{
  // Made on the first benchmark's call, outside the timed loop, and kept until the program exits.
  static Site site;
  return site;
}

void BM_ServerSelect(benchmark::State& state)
{
  Site& site = TheSite();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  // One form part named "query" holding the select, framed by the boundary.
  const std::string body = "--" + kBoundary +
                           "\r\nContent-Disposition: form-data; name=\"query\"\r\n\r\n"
                           "SELECT * FROM nodes WHERE no_lang = 'fi' ORDER BY no_order, no_name"
                           "\r\n--" +
                           kBoundary + "\r\n";
  // The session from the sign-in goes back as a cookie on every request.
  const httplib::Headers headers{{"Cookie", "JSESSIONID=" + site.sessionId + ";"}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    // One connection per request, as the client makes them.
    httplib::Client client("127.0.0.1", site.server.Port());
    const auto answer = client.Post("/manager?module=table&action=select", headers, body,
                                    "multipart/form-data; boundary=" + kBoundary);
    // A select succeeds only with return code 0.
    if (!answer || answer->get_header_value("Site-return-code") != "0") {
      state.SkipWithError("select failed");
      return;
    }
    std::size_t rows = 0;
    // Counts each "<row " start tag; the search resumes 5 characters on, the tag's length.
    for (std::size_t at = answer->body.find("<row "); at != std::string::npos;
         at = answer->body.find("<row ", at + 5))
      ++rows;
    if (rows != kRows) {
      state.SkipWithError("wrong number of rows");
      return;
    }
    // The last answer's size, used for the bytes-processed rate below.
    bytes = answer->body.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_ServerSelect)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
  using namespace orvex::bench;
  // The server works on its own threads, so the figure is the wall-clock time of the exchange.
  const double seconds = RunBenchmarks(argc, argv, Clock::Real).Seconds("BM_ServerSelect");
  if (seconds <= 0) return 1;
  // For example, 20,000 rows in 0.08 s prints 250000.
  PrintFigure("server_select_rows_per_s", kRows / seconds, 0);
  return 0;
}
