#include "protocol/TSiteResultSet.h"

#include "platform/Codec.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>

namespace orvex {

namespace {

// UTF-8 form of every ISO-8859-15 byte, so the document is converted with one table lookup per
// byte above 0x7F and a plain copy for the ASCII runs between them.
struct Utf8Table
{
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};

  Utf8Table()
  {
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = ToUtf8(std::string(1, static_cast<char>(b)));
      length[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(utf8.size());
      std::memcpy(bytes[static_cast<std::size_t>(b)].data(), utf8.data(), utf8.size());
    }
  }
};

const Utf8Table& IsoToUtf8()
{
  static const Utf8Table table;
  return table;
}

// Position of the first byte above 0x7F at or after from, or size.
std::size_t NextHighByte(const char* text, std::size_t from, std::size_t size)
{
  std::size_t i = from;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
  return size;
}

bool HasHighByte(std::string_view text)
{
  return NextHighByte(text.data(), 0, text.size()) != text.size();
}

std::string ToIso(std::string_view utf8)
{
  if (HasHighByte(utf8)) return FromUtf8(utf8);
  return std::string(utf8);
}

bool IsText(pugi::xml_node node)
{
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The concatenated text of an element's descendants, as UTF-8. The tree is parsed with the first
// text of an element embedded as the element's value, so that comes before its children.
void AppendDescendantText(std::string& out, pugi::xml_node element)
{
  out += element.value();
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (IsText(child))
      out += child.value();
    else if (child.type() == pugi::node_element)
      AppendDescendantText(out, child);
  }
}

// An element's text content as ISO-8859-15 bytes. Values are almost always one text, which is
// converted straight from the parsed buffer.
std::string TextContent(pugi::xml_node element)
{
  if (!element.first_child()) return ToIso(element.value());
  std::string utf8;
  AppendDescendantText(utf8, element);
  return ToIso(utf8);
}

// Whether the element's text content equals value (ISO-8859-15), without copying in the usual
// single-text case.
bool TextContentEquals(pugi::xml_node element, std::string_view value)
{
  if (!element.first_child()) {
    const std::string_view text = element.value();
    if (!HasHighByte(text)) return text == value;
  }
  return TextContent(element) == value;
}

// A column position written as the server writes it: digits without a leading zero (so "01" is
// not column 1). -1 for any other text.
long CanonicalPosition(const char* text)
{
  if (text[0] == '0') return text[1] == '\0' ? 0 : -1;
  long value = 0;
  int digits = 0;
  for (; text[digits] != '\0'; ++digits) {
    const char c = text[digits];
    // Nine digits are more columns than any document has.
    if (c < '0' || c > '9' || digits == 9) return -1;
    value = value * 10 + (c - '0');
  }
  return digits == 0 ? -1 : value;
}

// Exact comparison with a short literal, inline: these run for every node of the document.
bool NameIs(const char* name, std::string_view want)
{
  for (char c : want)
    if (*name++ != c) return false;
  return *name == '\0';
}

const char* IdText(pugi::xml_node element)
{
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    if (NameIs(a.name(), "id")) return a.value();
  return "";
}

// Element names only: text nodes are nameless, and comments and processing instructions are not
// kept in the tree.
bool IsNamed(pugi::xml_node node, std::string_view name)
{
  return NameIs(node.name(), name);
}

pugi::xml_node NextRow(pugi::xml_node row)
{
  for (row = row.next_sibling(); row; row = row.next_sibling())
    if (row.type() == pugi::node_element && IsNamed(row, "row")) return row;
  return {};
}

// The "f" of the row that holds the column at position, or null.
pugi::xml_node FindField(pugi::xml_node row, long position)
{
  for (pugi::xml_node f = row.first_child(); f; f = f.next_sibling()) {
    if (!IsNamed(f, "f")) continue;
    if (CanonicalPosition(IdText(f)) == position) return f;
  }
  return {};
}

// The offset in the original document of a byte of its UTF-8 conversion (to place parse errors).
std::size_t OriginalOffset(std::string_view document, std::size_t convertedOffset)
{
  const Utf8Table& table = IsoToUtf8();
  std::size_t converted = 0;
  for (std::size_t i = 0; i < document.size(); ++i) {
    converted += table.length[static_cast<unsigned char>(document[i])];
    if (converted > convertedOffset) return i;
  }
  return document.size();
}

bool Fail(std::string* error, std::string reason)
{
  if (error) *error = std::move(reason);
  return false;
}

// Where a column's value is in the current row: text points into the parsed buffer when the value
// is one text (or none); otherwise element is the "f" whose descendants hold it.
struct FieldSlot
{
  const char* text = nullptr;
  pugi::xml_node_struct* element = nullptr;
};

// The position a caller's name was last found at, keyed by where the name's characters are: the
// reading loops pass the same literals row after row.
struct NameHint
{
  const char* data = nullptr;
  std::size_t size = 0;
  int position = -1;
};

bool EqualsIgnoringCase(std::string_view name, const std::string& lowerColumn)
{
  if (name.size() != lowerColumn.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto c = static_cast<unsigned char>(name[k]);
    // ASCII upper case to lower case without a branch.
    const auto lower = static_cast<char>(c | (static_cast<unsigned>(c - 'A') < 26u ? 0x20 : 0));
    if (lower != lowerColumn[k]) return false;
  }
  return true;
}

} // namespace

struct TSiteResultSet::Impl
{
  std::unique_ptr<char[]> buffer; // the UTF-8 text the tree points into
  pugi::xml_document document;
  pugi::xml_node firstRow;
  pugi::xml_node current;
  bool hasCurrent = false;
  // The value of each column in the current row, found in one walk of the row when a value is
  // first read; cacheValid is cleared whenever the cursor moves.
  bool cacheValid = false;
  std::vector<FieldSlot> cachedFields;
  std::array<NameHint, 64> hints{};
  int lastPosition = -1;
  // Whether no earlier column has the same name: only such a column can be the answer of a hint.
  std::vector<bool> firstOfName;

  bool Load(std::string_view iso, std::string* error);
  // Moves the cursor; false when row is null (no current row).
  bool SetCurrent(pugi::xml_node row)
  {
    current = row;
    hasCurrent = static_cast<bool>(row);
    cacheValid = false;
    return hasCurrent;
  }
  const std::vector<FieldSlot>& RowFields(std::size_t columnCount);
};

bool TSiteResultSet::Impl::Load(std::string_view iso, std::string* error)
{
  const Utf8Table& table = IsoToUtf8();
  std::size_t size = 0;
  for (std::size_t i = NextHighByte(iso.data(), 0, iso.size()); i < iso.size();
       i = NextHighByte(iso.data(), i + 1, iso.size()))
    size += table.length[static_cast<unsigned char>(iso[i])] - 1u;
  size += iso.size();

  buffer = std::make_unique<char[]>(size + 1);
  char* out = buffer.get();
  std::size_t from = 0;
  while (from < iso.size()) {
    const std::size_t high = NextHighByte(iso.data(), from, iso.size());
    std::memcpy(out, iso.data() + from, high - from);
    out += high - from;
    if (high == iso.size()) break;
    const auto b = static_cast<unsigned char>(iso[high]);
    std::memcpy(out, table.bytes[b].data(), table.length[b]);
    out += table.length[b];
    from = high + 1;
  }
  *out = '\0';

  // No end-of-line normalisation: values keep their CR LF byte for byte. A value's text is kept in
  // its "f" element instead of a child node of its own: a third fewer nodes to build and walk.
  constexpr unsigned options = pugi::parse_escapes | pugi::parse_cdata |
                               pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(buffer.get(), size, options, pugi::encoding_utf8);
  if (!result) {
    return Fail(error,
                std::string("Result document does not parse: ") + result.description() +
                    " at byte " +
                    std::to_string(OriginalOffset(iso, static_cast<std::size_t>(result.offset))));
  }
  return true;
}

const std::vector<FieldSlot>& TSiteResultSet::Impl::RowFields(std::size_t columnCount)
{
  if (cacheValid) return cachedFields;
  cacheValid = true;
  cachedFields.assign(columnCount, FieldSlot());
  for (pugi::xml_node f = current.first_child(); f; f = f.next_sibling()) {
    if (!IsNamed(f, "f")) continue;
    const long position = CanonicalPosition(IdText(f));
    if (position < 0 || static_cast<std::size_t>(position) >= columnCount) continue;
    FieldSlot& slot = cachedFields[static_cast<std::size_t>(position)];
    // The first "f" of a column wins, as a walk from the first one would find it.
    if (slot.text || slot.element) continue;
    if (!f.first_child())
      slot.text = f.value();
    else
      slot.element = f.internal_object();
  }
  return cachedFields;
}

TSiteResultSet::TSiteResultSet() : impl_(std::make_unique<Impl>()) {}

TSiteResultSet::~TSiteResultSet() = default;

std::unique_ptr<TSiteResultSet> TSiteResultSet::Parse(std::string_view document, std::string* error)
{
  std::unique_ptr<TSiteResultSet> set(new TSiteResultSet());
  Impl& impl = *set->impl_;
  if (!impl.Load(document, error)) return nullptr;

  const pugi::xml_node root = impl.document.document_element();
  if (!root) {
    Fail(error, "Result document has no root element");
    return nullptr;
  }
  const pugi::xml_node structure = root.child("structure");
  const pugi::xml_node data = root.child("data");
  if (!structure || !data) {
    Fail(error, std::string("Result document lacks the \"") + (structure ? "data" : "structure") +
                    "\" element");
    return nullptr;
  }

  std::size_t count = 0;
  for (pugi::xml_node field : structure.children("field")) {
    (void)field;
    ++count;
  }
  set->columns_.assign(count, std::string());
  for (pugi::xml_node field : structure.children("field")) {
    const std::string_view id = IdText(field);
    std::size_t position = 0;
    const auto [end, failure] = std::from_chars(id.data(), id.data() + id.size(), position);
    if (id.empty() || failure != std::errc() || end != id.data() + id.size() || position >= count) {
      Fail(error, "Result document has a field id \"" + ToIso(id) +
                      "\" that is not a column position below " + std::to_string(count));
      return nullptr;
    }
    std::string name = ToIso(field.attribute("name").value());
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    set->columns_[position] = std::move(name);
  }
  impl.firstOfName.assign(count, true);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t k = 0; k < i && impl.firstOfName[i]; ++k)
      if (set->columns_[k] == set->columns_[i]) impl.firstOfName[i] = false;

  for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
    if (row.type() == pugi::node_element && IsNamed(row, "row")) {
      impl.firstRow = row;
      break;
    }
  }
  set->beforeFirst_ = true;
  set->eof_ = !impl.firstRow;
  return set;
}

bool TSiteResultSet::Next()
{
  if (eof_) return false;
  if (beforeFirst_) {
    if (!impl_->SetCurrent(impl_->firstRow)) return false;
    beforeFirst_ = false;
    return true;
  }
  if (impl_->SetCurrent(NextRow(impl_->current))) return true;
  eof_ = true;
  return false;
}

std::string TSiteResultSet::FieldValue(std::string_view name) const
{
  if (!impl_->hasCurrent || name.empty()) return {};
  Impl& impl = *impl_;
  // Reading loops ask for the same literals row after row, mostly in column order: try the column
  // after the last one asked for, then the position this name was last found at, then scan.
  int position = -1;
  const std::size_t next = static_cast<std::size_t>(impl.lastPosition + 1);
  const auto key = reinterpret_cast<std::uintptr_t>(name.data());
  NameHint& hint = impl.hints[((key * 0x9E3779B97F4A7C15ULL) >> 58) % impl.hints.size()];
  if (next < columns_.size() && impl.firstOfName[next] &&
      EqualsIgnoringCase(name, columns_[next])) {
    position = static_cast<int>(next);
  } else if (hint.data == name.data() && hint.size == name.size() &&
             impl.firstOfName[static_cast<std::size_t>(hint.position)] &&
             EqualsIgnoringCase(name, columns_[static_cast<std::size_t>(hint.position)])) {
    position = hint.position;
  } else {
    position = ColumnPositionAnyCase(name);
    if (position < 0) return {};
    hint = NameHint{name.data(), name.size(), position};
  }
  impl.lastPosition = position;
  const FieldSlot& slot = impl.RowFields(columns_.size())[static_cast<std::size_t>(position)];
  if (slot.text) {
    // One pass finds both the end of the text and whether it needs converting.
    const char* end = slot.text;
    unsigned char bits = 0;
    for (; *end != '\0'; ++end)
      bits |= static_cast<unsigned char>(*end);
    if (bits & 0x80) return FromUtf8(std::string_view(slot.text, end - slot.text));
    return std::string(slot.text, end);
  }
  return slot.element ? TextContent(pugi::xml_node(slot.element)) : std::string();
}

bool TSiteResultSet::Locate(std::string_view name, std::string_view value)
{
  if (eof_) return false;
  pugi::xml_node row = beforeFirst_ ? impl_->firstRow : NextRow(impl_->current);
  const int position = ColumnPosition(name);
  if (position >= 0) {
    for (; row; row = NextRow(row)) {
      const pugi::xml_node f = FindField(row, position);
      if (f && TextContentEquals(f, value)) {
        impl_->SetCurrent(row);
        beforeFirst_ = false;
        eof_ = false;
        return true;
      }
    }
  }
  // The scan ran past the last row.
  impl_->SetCurrent(pugi::xml_node());
  beforeFirst_ = false;
  eof_ = true;
  return false;
}

bool TSiteResultSet::FirstRow()
{
  return impl_->SetCurrent(impl_->firstRow);
}

std::string TSiteResultSet::FieldIndex(std::string_view name) const
{
  const int position = ColumnPosition(name);
  return position < 0 ? std::string() : std::to_string(position);
}

std::size_t TSiteResultSet::RowCount() const
{
  std::size_t count = 0;
  for (pugi::xml_node row = impl_->firstRow; row; row = NextRow(row))
    ++count;
  return count;
}

int TSiteResultSet::ColumnPosition(std::string_view lowerName) const
{
  // A slot that no field named is empty and is not a column called "".
  if (lowerName.empty()) return -1;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == lowerName) return static_cast<int>(i);
  return -1;
}

int TSiteResultSet::ColumnPositionAnyCase(std::string_view name) const
{
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (EqualsIgnoringCase(name, columns_[i])) return static_cast<int>(i);
  return -1;
}

} // namespace orvex
