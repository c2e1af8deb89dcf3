/*
 * Checks that TMIME builds multipart bodies equal to hand-written byte strings, including boundary
 * lines, part headers and the closing CR LF. It also checks that TBodyStream joins in-memory text
 * and on-disk files into one stream read in chunks. The TempFiles fixture gives each test its own
 * temporary folder, which it removes afterwards. Its Write helper places input files in that
 * folder and returns their paths.
 */
#include "protocol/TMIME.h"
#include "protocol/TBodyStream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex {
namespace {

// The boundary as it appears inside bodies, two leading dashes included; ContentType names it
// without them.
const std::string B = "--Oyvpyc_OSAM_Lkyqxwv_Jjjulpow";

class TempFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The seed and the test name keep each test's folder apart from other tests and runs.
    folder_ = std::filesystem::temp_directory_path() /
              ("orvex-mime-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& bytes)
  {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path folder_;
};

using TMIMETest = TempFiles;

TEST_F(TMIMETest, BodiesMatchTheServersReaderByteForByte)
{
  // NUL, 0xFF and CR LF inside a file part must pass through unchanged.
  const std::string binary("\x00\xff\r\n\x01", 5);
  const std::string data = Write("data.bin", binary);
  const std::string empty = Write("empty.txt", "");

  struct Case
  {
    const char* what;
    std::vector<TMIMEPart> parts;
    std::string expected;
  };
  // Each part opens with the boundary line, then header lines, a blank line, the value and CR LF.
  // The body ends with the boundary and CR LF only, with no trailing double dash. A file part's
  // filename is the full local path, followed by an octet-stream content type.
  const std::vector<Case> cases = {
      {"no parts: empty body, no closing line", {}, ""},
      {"one text part",
       {{"text", "name=\"query\"", "SELECT * FROM nodes WHERE no_id=1"}},
       B +
           "\r\nContent-Disposition: form-data; name=\"query\"\r\n\r\n"
           "SELECT * FROM nodes WHERE no_id=1\r\n" +
           B + "\r\n"},
      {"a value with CR LF is kept and still ends with one CR LF",
       {{"text", "name=\"data\"", "a\r\nb\r\n"}, {"text", "name=\"x\"", ""}},
       B + "\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\na\r\nb\r\n\r\n" + B +
           "\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n\r\n" + B + "\r\n"},
      {"text parts, then a file part with the full local path",
       {{"text", "name=\"filename\"", "kuva.bin"},
        {"text", "name=\"path\"", "WEB-INF/files/"},
        {"file", "name=\"file\"", data}},
       B + "\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\nkuva.bin\r\n" + B +
           "\r\nContent-Disposition: form-data; name=\"path\"\r\n\r\nWEB-INF/files/\r\n" + B +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + data +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + binary + "\r\n" + B + "\r\n"},
      {"an empty file: the header block, then CR LF at once",
       {{"file", "name=\"file\"", empty}},
       B + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + empty +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n" + B + "\r\n"},
      {"texts end at their first NUL byte",
       {{"text", std::string("name=\"q\"\0x", 10), std::string("ab\0cd", 5)}},
       B + "\r\nContent-Disposition: form-data; name=\"q\"\r\n\r\nab\r\n" + B + "\r\n"},
  };
  // A fresh TMIME for each case, so parts never carry over between cases.
  for (const Case& c : cases) {
    TMIME mime;
    for (const TMIMEPart& part : c.parts)
      mime.AddPart(part.Kind, part.Disposition, part.Value);
    mime.BuildBody();
    // Size must equal the number of bytes ReadAll produced, not only the content.
    EXPECT_EQ(mime.BodyStream().ReadAll(), c.expected) << c.what;
    EXPECT_EQ(mime.BodyStream().Size(), c.expected.size()) << c.what;
  }
}

TEST_F(TMIMETest, ContentTypeNamesTheBoundaryAndRebuildingReplacesTheBody)
{
  TMIME mime;
  EXPECT_EQ(mime.ContentType(), "multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow");
  EXPECT_EQ(mime.Boundary(), B);
  mime.AddTextPart("query", "x");
  mime.BuildBody();
  // Building twice must leave one copy of the parts, not two.
  mime.BuildBody();
  EXPECT_EQ(mime.BodyStream().ReadAll(),
            B + "\r\nContent-Disposition: form-data; name=\"query\"\r\n\r\nx\r\n" + B + "\r\n");
}

TEST_F(TMIMETest, AMissingFileFailsTheBuild)
{
  TMIME mime;
  mime.AddPart("file", "name=\"file\"", (folder_ / "missing.bin").string());
  // AddPart accepted the missing path, so the file is first opened when the body is built.
  EXPECT_THROW(mime.BuildBody(), std::runtime_error);
}

using TBodyStreamTest = TempFiles;

TEST_F(TBodyStreamTest, FilesAreReadFromDiskInSmallReadsAcrossPieceBorders)
{
  // A varying byte pattern, so a chunk read twice or skipped changes the result.
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 7);
  const std::string path = Write("big.bin", big);

  TBodyStream body("head:");
  body.AppendFile(path);
  body.AppendText(":tail");
  // The 10 extra bytes are the five of "head:" plus the five of ":tail".
  ASSERT_EQ(body.Size(), big.size() + 10);

  // Odd-sized reads cross every border between memory and file pieces.
  std::string read;
  // 977 divides none of the piece sizes, so reads straddle both borders between text and file.
  char chunk[977];
  for (std::size_t got; (got = body.Read(chunk, sizeof chunk)) > 0;)
    read.append(chunk, got);
  EXPECT_EQ(read, "head:" + big + ":tail");
  // At the end of the stream, Read keeps returning 0.
  EXPECT_EQ(body.Read(chunk, sizeof chunk), 0u);

  // After Rewind, reading starts again at the first byte of the first piece.
  body.Rewind();
  EXPECT_EQ(body.Read(chunk, 3), 3u);
  EXPECT_EQ(std::string(chunk, 3), "hea");
}

TEST_F(TBodyStreamTest, AFileThatShrinksAfterAppendingFailsTheRead)
{
  const std::string path = Write("shrinks.txt", "0123456789");
  TBodyStream body;
  body.AppendFile(path);
  // The stream recorded 10 bytes at append time, so a 4-byte file runs out before the read is
  // satisfied.
  std::filesystem::resize_file(path, 4);
  char chunk[64];
  EXPECT_THROW(body.Read(chunk, sizeof chunk), std::runtime_error);
}

TEST_F(TBodyStreamTest, OnlyRegularFilesCanBeAppended)
{
  TBodyStream body;
  EXPECT_THROW(body.AppendFile((folder_ / "none").string()), std::runtime_error);
  EXPECT_THROW(body.AppendFile(folder_.string()), std::runtime_error);
  // Failed appends add nothing to the stream.
  EXPECT_EQ(body.Size(), 0u);
}

} // namespace
} // namespace orvex
