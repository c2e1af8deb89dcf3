/*
 * Writes the demo site's pictures and documents under the site root and adds a nodefiles row for
 * each file attached to a node. The pictures are made only once per process and kept in a static
 * map: the WMF is assembled byte by byte, and every other format is drawn with Magick++ and
 * encoded by its extension. Seed writes the pictures first, then the documents, then inserts the
 * rows; each row finds its node by Finnish name and reads the file size from disk. The first
 * failure stops Seed with a message, so earlier files and rows stay in place.
 */
#include "devserver/DemoSiteFiles.h"

#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// Sizes are in pixels, or in window units for the WMF. Drawn receives each entry's position in
// this array, and that position picks the ground colour.
const DemoSiteFiles::Picture kPictures[] = {
    {"images/aurinko.bmp", 120, 80},     {"images/kuvake.ico", 48, 48},
    {"images/toimitalo.jpeg", 160, 120}, {"images/vanha-toimisto.jpe", 90, 120},
    {"images/arkisto.tif", 100, 70},     {"images/kaavio.tiff", 70, 100},
    {"images/piirros.pcx", 128, 64},     {"images/taitto.psd", 96, 96},
    {"images/logo-vektori.wmf", 64, 48}, {"WEB-INF/files/asiakkaat/ryhmakuva.jpg", 140, 100},
};

// One nodefiles row to add, linking a file to a node by the node's Finnish name.
struct DemoNodeFile
{
  const char* Node; // the node's Finnish name
  const char* Path; // site-relative
  const char* Description;
};

// A path that is not on disk when its row is added gets size 0, because the file_size error is
// swallowed.
const DemoNodeFile kNodeFiles[] = {
    {"Etusivu", "images/aurinko.bmp", "Aurinkoinen etusivun kuva"},
    {"Etusivu", "images/kuvake.ico", "Sivuston kuvake"},
    {"Historia", "images/toimitalo.jpeg", "Toimitalo ilmasta"},
    {"Historia", "images/vanha-toimisto.jpe", "Ensimmäinen toimisto"},
    {"Historia", "images/arkisto.tif", "Arkiston kansio"},
    {"Orvex Pro", "images/kaavio.tiff", "Rakennekaavio"},
    {"Orvex Pro", "images/piirros.pcx", "Käyttöliittymän piirros"},
    {"Orvex Pro", "images/taitto.psd", "Esitteen taitto"},
    {"Orvex Pro", "images/logo-vektori.wmf", "Logo vektorina"},
    {"Palvelut", "tiedostot/esite.txt", "Esite 2004"},
    {"Koulutus", "tiedostot/kurssiohjelma.html", "Kurssiohjelma syksy 2004"},
    {"Lomakkeet", "WEB-INF/files/asiakkaat/tilauslomake.rtf", "Tilauslomake"},
    {"Lomakkeet", "WEB-INF/files/hinnasto/hintalaskelma.csv", "Hintalaskelman pohja"},
    {"Lomakkeet", "WEB-INF/files/asiakkaat/ryhmakuva.jpg", "Henkilöstön ryhmäkuva"},
};

// Written byte for byte, without going through Latin9, so these texts already hold their
// single-byte form and CRLF line ends.
const std::map<std::string, std::string> kDocuments = {
    {"tiedostot/kurssiohjelma.html",
     "<html>\r\n<body>\r\n<h1>Kurssiohjelma</h1>\r\n<ul>\r\n<li>Orvex Lite -peruskurssi</li>\r\n"
     "<li>Orvex Pro -jatkokurssi</li>\r\n</ul>\r\n</body>\r\n</html>\r\n"},
    {"WEB-INF/files/asiakkaat/tilauslomake.rtf",
     "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\r\n\\f0\\fs24 Tilauslomake\\par\r\n"
     "Tuote: ____________\\par\r\nM\\'e4\\'e4r\\'e4: ____________\\par\r\n}\r\n"},
    {"WEB-INF/files/hinnasto/hintalaskelma.csv",
     "Tuote;M\xe4\xe4r\xe4;Hinta\r\nOrvex Lite;1;450\r\nOrvex Pro;1;1200\r\n"},
};

// Little-endian: 0x0300 becomes the bytes 00 03.
void PutU16(std::string& out, unsigned v)
{
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Low word first: 0x00010002 becomes 02 00 01 00.
void PutU32(std::string& out, std::uint32_t v)
{
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// A record of a metafile: its size in 16-bit words, its function and its parameters.
void Record(std::string& out, unsigned function, std::initializer_list<int> parameters)
{
  // The size counts the two-word size field and the function word as well: SETWINDOWORG with 2
  // parameters is 5 words, or 10 bytes.
  PutU32(out, static_cast<std::uint32_t>(3 + parameters.size()));
  PutU16(out, function);
  // Each parameter is cut to 16 bits, so -1 would be written as FF FF.
  for (int p : parameters)
    PutU16(out, static_cast<unsigned>(p) & 0xFFFF);
}

void Brush(std::string& out, unsigned red, unsigned green, unsigned blue)
{
  // The colour is packed as red in the low byte and green in the high byte of one word, with blue
  // in the next word: (0x20, 0x60, 0xC0) gives 0x6020 and 0x00C0. With four parameters this is a
  // 7-word record.
  Record(out, 0x02FC, {0, static_cast<int>(red | green << 8), static_cast<int>(blue), 0});
}

// A Windows metafile (no library here writes one): a placeable header, a blue rectangle and a
// yellow ellipse on a width x height window at 72 units per inch.
std::string Metafile(int width, int height)
{
  std::string records;
  Record(records, 0x020B, {0, 0});                // SETWINDOWORG y, x
  Record(records, 0x020C, {height, width});       // SETWINDOWEXT y, x
  Brush(records, 0x20, 0x60, 0xC0);               // CREATEBRUSHINDIRECT
  // Selects object 0, the first brush created; the later select of 1 picks the second brush.
  Record(records, 0x012D, {0});                   // SELECTOBJECT
  Record(records, 0x041B, {height, width, 0, 0}); // RECTANGLE bottom, right, top, left
  Brush(records, 0xF0, 0xC0, 0x20);
  Record(records, 0x012D, {1});
  // Inset 8 units inside the rectangle: on 64 x 48 the ellipse spans 8..56 by 8..40.
  Record(records, 0x0418, {height - 8, width - 8, 8, 8}); // ELLIPSE
  Record(records, 0x0000, {});                            // EOF
  std::string header;
  PutU16(header, 1);                                                     // memory metafile
  PutU16(header, 9);                                                     // header words
  PutU16(header, 0x0300);                                                // version
  // The header is 9 words (18 bytes), and the total counts the header plus the records but not the
  // placeable part.
  PutU32(header, static_cast<std::uint32_t>((18 + records.size()) / 2)); // size in words
  // Two objects, matching the two brushes, neither of which is deleted.
  PutU16(header, 2);                                                     // objects
  // 7 words is the largest record written: the brush, rectangle and ellipse records each have 4
  // parameters plus 3.
  PutU32(header, 7);                                                     // largest record
  PutU16(header, 0);
  std::string placeable;
  // After the fixed key come a zero handle, the box left, top, right and bottom, and 72 units per
  // inch.
  PutU32(placeable, 0x9AC6CDD7);
  for (unsigned v : {0u, 0u, 0u, static_cast<unsigned>(width), static_cast<unsigned>(height), 72u})
    PutU16(placeable, v);
  PutU32(placeable, 0);
  // The checksum is the XOR of the first 20 bytes read as ten little-endian words; it is appended
  // as the eleventh word.
  unsigned checksum = 0;
  for (std::size_t i = 0; i < placeable.size(); i += 2)
    checksum ^= static_cast<unsigned char>(placeable[i]) |
                static_cast<unsigned>(static_cast<unsigned char>(placeable[i + 1])) << 8;
  PutU16(placeable, checksum);
  // The placeable part is 22 bytes and the header 18, so the records start at byte 40.
  return placeable + header + records;
}

// A picture drawn with Magick++ and written in the format its extension names: a coloured ground
// with a frame, a disc and a band, so each file is recognisable.
std::string Drawn(const DemoSiteFiles::Picture& picture, int index)
{
  // Ten grounds for ten pictures; index % 10 wraps if more are added.
  static const char* const kGrounds[] = {"#F5D76E", "#9AD0F5", "#C8E6A0", "#F0B0C0", "#D0C0F0",
                                         "#FFD0A0", "#B0E0E0", "#E0E0E0", "#F0F0B0", "#C0D8FF"};
  const std::string path = picture.Path;
  // The extension after the last dot, uppercased, names the Magick encoder: "kuvake.ico" gives
  // "ICO".
  std::string format = path.substr(path.rfind('.') + 1);
  for (char& c : format)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (format == "BMP") format = "BMP3"; // the plain header every reader knows
  // The constructor fills the whole canvas with the ground colour.
  Magick::Image image(Magick::Geometry(static_cast<std::size_t>(picture.Width),
                                       static_cast<std::size_t>(picture.Height)),
                      Magick::Color(kGrounds[index % 10]));
  const double w = picture.Width;
  const double h = picture.Height;
  image.strokeColor(Magick::Color("#1F4E9A"));
  image.strokeWidth(2);
  // A transparent fill with a 2-pixel stroke draws only the frame's outline.
  image.fillColor(Magick::Color("transparent"));
  image.draw(Magick::DrawableRectangle(1, 1, w - 2, h - 2));
  image.strokeWidth(0);
  image.fillColor(Magick::Color("#C03020"));
  // The circle is given by its centre and a point on its edge, with a radius of 0.22 of the
  // shorter side: 120 x 80 gives centre (42, 36) and radius 17.6.
  image.draw(
      Magick::DrawableCircle(w * 0.35, h * 0.45, w * 0.35 + std::min(w, h) * 0.22, h * 0.45));
  image.fillColor(Magick::Color("#204080"));
  // The band covers 55–90% of the width and 60–80% of the height: on 120 x 80 that is 66..108 by
  // 48..64.
  image.draw(Magick::DrawableRectangle(w * 0.55, h * 0.6, w * 0.9, h * 0.8));
  image.magick(format);
  if (format == "JPE" || format == "JPEG" || format == "JPG") image.quality(90);
  Magick::Blob blob;
  // Encodes in memory with the format set by magick() above.
  image.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

// The pictures are made once per process: every seeded site gets the same bytes.
const std::map<std::string, std::string>& PictureBytes(std::string& error)
{
  // Shared by every Seed call in the process; it is filled only inside call_once.
  static std::map<std::string, std::string> bytes;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      // Magick must be initialised before the first Image is built.
      Magick::InitializeMagick(nullptr);
      int index = 0;
      for (const DemoSiteFiles::Picture& picture : kPictures) {
        const std::string path = picture.Path;
        bytes[path] = path.ends_with(".wmf") ? Metafile(picture.Width, picture.Height)
                                             : Drawn(picture, index);
        // Counted for the WMF as well, so it uses up a ground colour without being drawn.
        ++index;
      }
    } catch (const std::exception& e) {
      failure = std::string("Demokuvien teko ei onnistunut: ") + e.what();
      // Cleared so a half-filled map is never returned; Seed treats an empty map as failure.
      bytes.clear();
    }
  });
  // Copied on every call, so later calls report the same failure and successful ones leave error
  // empty.
  error = failure;
  return bytes;
}

} // namespace

bool DemoSiteFiles::WriteFile(const fs::path& path, const std::string& bytes, std::string& error)
{
  // A failed folder creation is ignored here and shows up as the failed open checked below.
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state catches both a failed open and a failed write.
  if (!out) {
    error = "Tiedoston kirjoitus ei onnistunut: " + path.string();
    return false;
  }
  return true;
}

const DemoSiteFiles::Picture* DemoSiteFiles::Pictures(int& count)
{
  count = static_cast<int>(std::size(kPictures));
  return kPictures;
}

bool DemoSiteFiles::Seed(const fs::path& root, SiteDatabase& database, std::string& error)
{
  // On failure error already holds the message from PictureBytes.
  const std::map<std::string, std::string>& pictures = PictureBytes(error);
  if (pictures.empty()) return false;
  for (const auto& [path, bytes] : pictures)
    if (!WriteFile(root / path, bytes, error)) return false;
  for (const auto& [path, text] : kDocuments)
    if (!WriteFile(root / path, text, error)) return false;
  for (const DemoNodeFile& file : kNodeFiles) {
    const std::string path = file.Path;
    // "images/aurinko.bmp" splits into folder "images/" (slash kept) and name "aurinko.bmp".
    const std::size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);
    std::error_code ec;
    const auto size = fs::file_size(root / path, ec);
    // The node id comes from a subquery on the Finnish node name; the values are the name, folder,
    // a made-up client-side path, the description, the size read from disk and the site-relative
    // path.
    if (!database.Exec("INSERT INTO nodefiles VALUES ((SELECT no_id FROM nodes WHERE no_lang = "
                       "'fi' AND no_name = ?), ?, ?, ?, ?, ?, '2004-03-15 10:30:00', ?)",
                       error,
                       {Latin9(file.Node), name, folder, Latin9("C:\\Omat tiedostot\\") + name,
                        Latin9(file.Description), std::to_string(ec ? 0 : size), path}))
      return false;
  }
  return true;
}

} // namespace orvex::devserver
