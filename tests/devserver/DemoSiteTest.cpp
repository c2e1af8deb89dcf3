// The demo site: what it must hold for the client to be shown and tried out, and the pictures
// and public files it serves.

#include "SiteClient.h"
#include "support/TestSite.h"

#include "devserver/TinyPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t U32(const std::string& bytes, std::size_t pos)
{
  return (std::uint32_t(std::uint8_t(bytes[pos])) << 24) |
         (std::uint32_t(std::uint8_t(bytes[pos + 1])) << 16) |
         (std::uint32_t(std::uint8_t(bytes[pos + 2])) << 8) | std::uint8_t(bytes[pos + 3]);
}

// Checks the chunks' CRCs and inflates the pixel data; returns the picture's width and height,
// or {0, 0} for a broken PNG.
std::pair<int, int> DecodePng(const std::string& png)
{
  if (png.rfind("\x89PNG\r\n\x1a\n", 0) != 0) return {0, 0};
  std::size_t pos = 8;
  std::string idat;
  int width = 0, height = 0;
  bool ended = false;
  while (pos + 12 <= png.size()) {
    const std::uint32_t length = U32(png, pos);
    const std::string type = png.substr(pos + 4, 4);
    if (pos + 12 + length > png.size()) return {0, 0};
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + pos + 4), length + 4);
    if (crc != U32(png, pos + 8 + length)) return {0, 0};
    if (type == "IHDR") {
      width = static_cast<int>(U32(png, pos + 8));
      height = static_cast<int>(U32(png, pos + 12));
    } else if (type == "IDAT") {
      idat += png.substr(pos + 8, length);
    } else if (type == "IEND") {
      ended = true;
    }
    pos += 12 + length;
  }
  std::string raw(static_cast<std::size_t>((width * 3 + 1) * height), '\0');
  uLongf rawSize = raw.size();
  if (!ended ||
      uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                 reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      rawSize != raw.size())
    return {0, 0};
  return {width, height};
}

// Decodes the one image of a GIF (LZW) and returns its pixel count, or -1 when it is broken.
long DecodeGif(const std::string& gif)
{
  if (gif.rfind("GIF89a", 0) != 0 || gif.size() < 13) return -1;
  const auto u16 = [&](std::size_t p) {
    return std::uint8_t(gif[p]) | (std::uint8_t(gif[p + 1]) << 8);
  };
  const int width = u16(6), height = u16(8);
  std::size_t pos = 13 + ((gif[10] & 0x80) ? 3u * (2u << (gif[10] & 7)) : 0u);
  if (pos >= gif.size() || gif[pos] != ',') return -1;
  pos += 10;
  const int minCode = std::uint8_t(gif[pos++]);
  std::string data;
  while (pos < gif.size() && gif[pos] != 0) {
    const std::size_t n = std::uint8_t(gif[pos]);
    data += gif.substr(pos + 1, n);
    pos += n + 1;
  }
  if (pos + 1 >= gif.size() || gif[pos + 1] != ';') return -1;
  const int clear = 1 << minCode, end = clear + 1;
  int size = minCode + 1, next = end + 1;
  std::vector<std::string> table;
  const auto reset = [&] {
    table.assign(static_cast<std::size_t>(end + 1), std::string());
    for (int i = 0; i < clear; ++i)
      table[static_cast<std::size_t>(i)] = std::string(1, char(i));
    size = minCode + 1;
    next = end + 1;
  };
  reset();
  long pixels = 0;
  std::string previous;
  std::size_t bit = 0;
  for (;;) {
    if (bit + static_cast<std::size_t>(size) > data.size() * 8) return -1;
    int code = 0;
    for (int i = 0; i < size; ++i, ++bit)
      code |= ((std::uint8_t(data[bit / 8]) >> (bit % 8)) & 1) << i;
    if (code == clear) {
      reset();
      previous.clear();
      continue;
    }
    if (code == end) break;
    std::string entry;
    if (code < next && !table[static_cast<std::size_t>(code)].empty())
      entry = table[static_cast<std::size_t>(code)];
    else if (code == next && !previous.empty())
      entry = previous + previous[0];
    else
      return -1;
    pixels += static_cast<long>(entry.size());
    if (!previous.empty()) {
      table.push_back(previous + entry[0]);
      ++next;
      if (next == (1 << size) && size < 12) ++size;
    }
    previous = entry;
  }
  return pixels == long(width) * height ? pixels : -1;
}

TEST(DemoPictures, PngAndGifAreValidPictures)
{
  EXPECT_EQ(DecodePng(devserver::TinyPictures::Png(48, 16, 0x1F4E9A, 0x9AD0F5)),
            (std::pair<int, int>{48, 16}));
  EXPECT_EQ(DecodeGif(devserver::TinyPictures::Gif(64, 16, 0x204080, 0xF0C020)), 64 * 16);
  EXPECT_EQ(DecodeGif(devserver::TinyPictures::Gif(3, 1, 0, 0xFFFFFF)), 3);
  const std::string jpeg = devserver::TinyPictures::Jpeg();
  EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
}

TEST(DemoSite, HoldsWhatTheClientShows)
{
  TestSite site;
  const auto one = [&](const std::string& sql) { return site.Query(sql)[0][0]; };
  for (const char* language : {"fi", "en"}) {
    const std::string lang = std::string("'") + language + "'";
    EXPECT_GE(std::stoi(one("SELECT COUNT(*) FROM nodes WHERE no_lang = " + lang)), 30);
    EXPECT_EQ(one("SELECT COUNT(*) FROM nodes WHERE no_parent = -1 AND no_lang = " + lang), "1");
    EXPECT_EQ(one("SELECT COUNT(DISTINCT no_type) FROM nodes WHERE no_lang = " + lang), "6");
    EXPECT_NE(one("SELECT COUNT(*) FROM nodes WHERE no_restricted = 1 AND no_lang = " + lang), "0");
    // Every node's level is its parent's plus one, and a copy node names a node of its tree.
    EXPECT_EQ(one("SELECT COUNT(*) FROM nodes c, nodes p WHERE c.no_parent = p.no_id AND "
                  "c.no_level <> p.no_level + 1"),
              "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM nodes c WHERE c.no_type = 5 AND c.no_lang = " + lang +
                  " AND NOT EXISTS (SELECT 1 FROM nodes n WHERE n.no_id = c.no_url AND "
                  "n.no_lang = c.no_lang)"),
              "0");
    // Content in versions; the active version exists for every node with content.
    EXPECT_NE(one("SELECT COUNT(*) FROM nodes WHERE no_lastversion > 2 AND no_lang = " + lang),
              "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM nodes WHERE no_hascontent = 1 AND no_lang = " + lang +
                  " AND NOT EXISTS (SELECT 1 FROM nodecontents WHERE nc_id = no_id AND "
                  "nc_version = no_version AND nc_lang = no_lang)"),
              "0");
  }
  // Rights on more than one level of one branch, so that some are inherited.
  EXPECT_GE(std::stoi(one("SELECT COUNT(DISTINCT r_node) FROM rights")), 6);
  EXPECT_NE(one("SELECT COUNT(*) FROM nodes n, nodes p, rights a, rights b WHERE n.no_parent = "
                "p.no_id AND a.r_node = n.no_id AND b.r_node = p.no_id AND a.r_group = b.r_group"),
            "0");
  // Users of every role; every user can be found by the client's login query.
  EXPECT_EQ(
      site.Query("SELECT username, role, isadmin FROM user ORDER BY role DESC"),
      (std::vector<std::vector<std::string>>{
          {"admin", "4", "1"}, {"valvoja", "2", "0"}, {"editor", "1", "0"}, {"web", "0", "0"}}));
  EXPECT_EQ(one("SELECT COUNT(*) FROM user WHERE NOT EXISTS (SELECT 1 FROM usergroups, groups "
                "WHERE ug_user = username AND ug_group = gr_id)"),
            "0");
  // Maintenance domains for valvoja and editor in fi, and one in en.
  EXPECT_EQ(
      site.Query("SELECT nd_username, no_lang, COUNT(*) FROM nodedomains, nodes WHERE "
                 "nd_node = no_id GROUP BY nd_username, no_lang ORDER BY nd_username, no_lang"),
      (std::vector<std::vector<std::string>>{
          {"editor", "en", "1"}, {"editor", "fi", "1"}, {"valvoja", "fi", "2"}}));
  EXPECT_EQ(one("SELECT COUNT(*) FROM nodedomains WHERE nd_rights <> nd_grantedpublish + "
                "2*nd_grantedinsert + 4*nd_granteddelete + 8*nd_grantedcontent + "
                "16*nd_grantedonlynew + 32*nd_grantedfiles + 64*nd_grantedtags + "
                "128*nd_grantedprivileges + 256*nd_grantedtemplates"),
            "0");
  // Modules under tags, a restricted one with its groups.
  EXPECT_NE(one("SELECT COUNT(*) FROM nodemodules n, moduleusage u WHERE n.nm_restricted = 1 AND "
                "u.mu_id = n.nm_id AND u.mu_tag = n.nm_tag"),
            "0");
  // Every attached file exists in its folder with its recorded size; public and closed ones.
  const fs::path root = site.Root();
  for (const auto& row :
       site.Query("SELECT nf_serverpath, nf_filename, nf_filesize FROM nodefiles"))
    EXPECT_EQ(std::to_string(fs::file_size(root / (row[0] + row[1]))), row[2]) << row[1];
  EXPECT_NE(one("SELECT COUNT(*) FROM nodefiles WHERE nf_serverpath LIKE 'WEB-INF/files/%'"), "0");
  EXPECT_NE(one("SELECT COUNT(*) FROM nodefiles WHERE nf_serverpath LIKE 'images/%'"), "0");
  // Templates, style sheets, and fragments that open with their description comment besides one
  // without a description.
  for (const char* language : {"fi", "en"}) {
    const fs::path templates = root / "WEB-INF/templates" / language;
    EXPECT_TRUE(fs::exists(templates / "style.css"));
    int fragments = 0;
    int described = 0;
    for (const auto& entry : fs::directory_iterator(templates / "htmlkatkelmat")) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::string head(4, '\0');
      in.read(head.data(), 4);
      if (head == "<!--") ++described;
      ++fragments;
    }
    EXPECT_GE(described, 2);
    EXPECT_GT(fragments, described);
  }
}

TEST(DemoSite, PublicFilesAreServedAndClosedOnesOnlyByNode)
{
  TestSite site;
  SiteClient client(site.BaseUrl());
  const SiteAnswer logo = client.GetPath("/images/logo.png");
  EXPECT_EQ(logo.Status, 200);
  EXPECT_EQ(DecodePng(logo.Body), (std::pair<int, int>{48, 16}));
  EXPECT_EQ(client.GetPath("/style.css").Status, 200);
  EXPECT_EQ(DecodeGif(client.GetPath("/images/banneri.gif").Body), 64 * 16);
  for (const char* closed : {"/WEB-INF/files/asiakkaat/kartta.png", "/web-inf/site.db",
                             "/images/../WEB-INF/site.db", "/nothing.html"})
    EXPECT_EQ(client.GetPath(closed).Status, 404) << closed;
  // The closed file as the published site names it.
  const std::string node =
      site.Query("SELECT nf_id FROM nodefiles WHERE nf_filename = 'kartta.png'")[0][0];
  EXPECT_EQ(client.GetPath("/files/kartta.png?node_id=" + node).Status, 200);
  EXPECT_EQ(client.GetPath("/files/" + node + "/kartta.png").Status, 200);
  EXPECT_EQ(client.GetPath("/files/kartta.png?node_id=1").Status, 404);
}

} // namespace
} // namespace orvex::test
