// The multipart reader: the client's bodies (closed by the plain boundary line) and standard ones.

#include "devserver/Multipart.h"

#include <gtest/gtest.h>

namespace orvex::devserver {
namespace {

// kLine is the delimiter line as it appears in a body: "--" followed by the boundary.
const std::string kBoundary = "Oyvpyc_OSAM_Lkyqxwv_Jjjulpow";
const std::string kLine = "--" + kBoundary;

// Builds one text part: the delimiter, a Content-Disposition header, the blank line that ends the
// headers, the value, and a CR LF. That CR LF belongs to the next delimiter, not to the value.
std::string TextPart(const std::string& name, const std::string& value)
{
  return kLine + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
         "\r\n";
}

// What labels the case in failure messages, and Parts lists the expected (name, data) pairs in
// body order.
struct BodyCase
{
  const char* What;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Parts; // name, data
};

TEST(Multipart, ReadsTheClientsBodiesAndStandardOnes)
{
  // The quoted filename holds backslashes and a semicolon, so the reader must not split the header
  // at ";" inside the quotes.
  const std::string fileHeader = kLine + "\r\nContent-Disposition: form-data; name=\"file\"; "
                                         "filename=\"C:\\Kuvat\\a;b.png\"\r\nContent-Type: "
                                         "application/octet-stream\r\n\r\n";
  // The cases vary the ending (the plain delimiter line, the standard "--" close, or no line break
  // at all) and check that a preamble is skipped. They also check that CR LF and a line only
  // starting like the delimiter stay inside a value, and that empty or binary data is kept byte
  // for byte.
  const std::vector<BodyCase> cases = {
      {"client ending", TextPart("query", "SELECT 1") + kLine + "\r\n", {{"query", "SELECT 1"}}},
      {"standard ending",
       TextPart("query", "SELECT 1") + kLine + "--\r\n",
       {{"query", "SELECT 1"}}},
      {"closing line without line break", TextPart("a", "1") + kLine, {{"a", "1"}}},
      {"preamble before the first boundary",
       "ignored\r\n" + TextPart("a", "1") + kLine + "--",
       {{"a", "1"}}},
      {"value holding CR LF and a boundary-like text",
       TextPart("data", "line 1\r\n--Oyvpyc\r\nline 3") + kLine + "\r\n",
       {{"data", "line 1\r\n--Oyvpyc\r\nline 3"}}},
      {"empty value and empty file",
       TextPart("path", "") + fileHeader + "\r\n" + kLine + "\r\n",
       {{"path", ""}, {"file", ""}}},
      {"binary file with NUL and CR LF",
       TextPart("filename", "x.bin") + fileHeader + std::string("\0\r\n\r\n\xff", 6) + "\r\n" +
           kLine + "\r\n",
       {{"filename", "x.bin"}, {"file", std::string("\0\r\n\r\n\xff", 6)}}},
  };
  // A fresh reader per case keeps parts from an earlier body out of the count. The parts are
  // compared by index, so their order must match the body.
  for (const BodyCase& c : cases) {
    Multipart multipart;
    std::string error;
    ASSERT_TRUE(multipart.Parse(c.Body, kBoundary, error)) << c.What << ": " << error;
    ASSERT_EQ(multipart.Parts().size(), c.Parts.size()) << c.What;
    for (std::size_t i = 0; i < c.Parts.size(); ++i) {
      EXPECT_EQ(multipart.Parts()[i].Name, c.Parts[i].first) << c.What;
      EXPECT_EQ(multipart.Parts()[i].Data, c.Parts[i].second) << c.What;
    }
  }
}

// Find looks a part up by its name, and it returns nullptr when no part has that name.
TEST(Multipart, FilePartKeepsItsClientPathAndType)
{
  const std::string body = kLine +
                           "\r\nContent-Disposition: form-data; name=\"file\"; "
                           "filename=\"C:\\Omat tiedostot\\a;b.png\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\nPNG\r\n" +
                           kLine + "\r\n";
  Multipart multipart;
  std::string error;
  ASSERT_TRUE(multipart.Parse(body, kBoundary, error)) << error;
  const MultipartPart* file = multipart.Find("file");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->HasFileName);
  EXPECT_EQ(file->FileName, "C:\\Omat tiedostot\\a;b.png");
  EXPECT_EQ(file->ContentType, "application/octet-stream");
  EXPECT_EQ(file->Data, "PNG");
  EXPECT_EQ(multipart.Find("query"), nullptr);
}

// The bad bodies are: no delimiter at all, a last part never closed, a header block with no blank
// line before the next delimiter, and a delimiter followed by anything other than CR LF or "--".
TEST(Multipart, RefusesMalformedBodies)
{
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no boundary at all", "just text"},
      {"part never closed", TextPart("a", "1")},
      {"part without header block",
       kLine + "\r\nContent-Disposition: form-data; name=\"a\"\r\n" + kLine + "\r\n"},
      {"boundary followed by garbage", kLine + "xx"},
  };
  for (const auto& [what, body] : cases) {
    Multipart multipart;
    std::string error;
    EXPECT_FALSE(multipart.Parse(body, kBoundary, error)) << what;
    // Every refusal must also fill in the error text.
    EXPECT_FALSE(error.empty()) << what;
  }
}

TEST(Multipart, BoundaryOfContentType)
{
  // BoundaryOf ignores case in the type and in the parameter name, skips other parameters, and
  // removes quotes. A type that is not multipart, or one without a boundary, gives an empty
  // string.
  EXPECT_EQ(Multipart::BoundaryOf("multipart/form-data; boundary=" + kBoundary), kBoundary);
  EXPECT_EQ(Multipart::BoundaryOf("Multipart/Form-Data; charset=x; Boundary=\"a b\""), "a b");
  EXPECT_EQ(Multipart::BoundaryOf("application/x-www-form-urlencoded"), "");
  EXPECT_EQ(Multipart::BoundaryOf("multipart/form-data"), "");
}

} // namespace
} // namespace orvex::devserver
