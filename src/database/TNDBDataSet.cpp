/*
 * Holds the answer to a server query as a parsed XML tree and presents it as a dataset that can be
 * navigated, read and edited. Open gets the response text from the connection according to the
 * command type, parses it as Latin-1 into a Held tree, and checks the version. It then builds the
 * field list from the "structure" element and a row index from the "data" element. Reads go
 * through StoredText and BufferedText, which look in the per-field edit buffer while a row is
 * being edited or inserted and otherwise in the tree. Post sends an update or insert document and
 * merges the row the server answers into the tree, while Delete and RefreshCurrentRecord send SQL
 * built from the key fields. Callers must Open before navigating and must call Edit or Insert
 * before SetFieldValue; Post or Cancel returns the set to browse state.
 */
#include "database/TNDBDataSet.h"

#include "app/ServerText.h"
#include "database/EDatabaseError.h"
#include "platform/Regional.h"
#include "protocol/TSiteManager.h"
#include "protocol/ValueHelpers.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

namespace orvex {

namespace {

// Open compares the root's "version" attribute with this exact string and fails with both versions
// in the message when they differ.
constexpr const char* kVersion = "1.1";

// The held tree is parsed as ISO-8859-1, so each byte b of the server's text is the character
// U+00b in the tree's UTF-8 and comes back as the same byte. A character reference above U+00FF
// (&#8364;) is taken into the set's charset.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes |
                                   pugi::parse_wconv_attribute | pugi::parse_ws_pcdata_single |
                                   pugi::parse_embed_pcdata;

// An error of the general kind: the return-code messages of a refused update.
class GeneralError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Compares the C string that pugixml returns by its content, not by pointer.
bool NameIs(const char* name, std::string_view want)
{
  return std::string_view(name) == want;
}

// Appends tree text (Latin-1 read as UTF-8) as bytes of charset.
void AppendBytes(std::string& out, const char* text, Charset charset)
{
  // Runs of ASCII bytes are copied in one append. At each other byte a UTF-8 sequence is decoded
  // from its lead byte. Code points below 0x100 are the server's own Latin-1 bytes and go out
  // unchanged. Higher code points can only come from character references, so they are mapped into
  // charset, with '?' when the charset has no byte for them. Example: tree bytes C3 A9 give cp =
  // (0x03 << 6) | 0x29 = 0xE9, which is written as one byte 0xE9.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char* run = p;
    while (*p != 0 && *p < 0x80)
      ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    // The ASCII run reached the terminator, so there is no sequence left to decode.
    if (*p == 0) break;
    char32_t cp = 0;
    int extra = 0;
    if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else {
      cp = *p & 0x07;
      extra = 3;
    }
    ++p;
    // Stops at the first byte that is not a continuation byte. A truncated sequence therefore
    // consumes only what is really there, and the terminating zero is never stepped over.
    for (int k = 0; k < extra && (*p & 0xC0) == 0x80; ++k, ++p)
      cp = (cp << 6) | (*p & 0x3F);
    if (cp < 0x100) {
      out += static_cast<char>(cp);
    } else {
      const int byte = CodePointToByte(cp, charset);
      out += byte < 0 ? '?' : static_cast<char>(byte);
    }
  }
}

// Both plain text and CDATA children count as text content.
bool IsText(pugi::xml_node node)
{
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The element's text content in tree form: its own (embedded) text and its descendants'.
void AppendTreeContent(std::string& out, pugi::xml_node element)
{
  // With parse_embed_pcdata the first text of an element can be stored as the element's own value
  // rather than as a child node, so that value comes first. Children follow in document order,
  // nested elements add theirs recursively, and comments and other node kinds are skipped.
  out += element.value();
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (IsText(child))
      out += child.value();
    else if (child.type() == pugi::node_element)
      AppendTreeContent(out, child);
  }
}

std::string TreeContent(pugi::xml_node element)
{
  // With no children the embedded value is the whole content, so no string has to be assembled.
  if (!element.first_child()) return element.value();
  std::string out;
  AppendTreeContent(out, element);
  return out;
}

// The element's text content as bytes.
std::string TextContent(pugi::xml_node element, Charset charset)
{
  std::string out;
  // The same no-children shortcut as TreeContent, which saves one intermediate copy.
  if (!element.first_child()) {
    AppendBytes(out, element.value(), charset);
    return out;
  }
  AppendBytes(out, TreeContent(element).c_str(), charset);
  return out;
}

bool HasContent(pugi::xml_node element)
{
  // True for embedded text or for any child at all. An "f" with no text, such as one that carries
  // only the null marker, gives false, and FindRow treats such a field as null.
  return element.value()[0] != '\0' || element.first_child();
}

// Replaces the text of an "f" element (a new element takes its place: an embedded text cannot be
// rewritten in place). Answers the new element.
pugi::xml_node ReplaceField(pugi::xml_node f, const std::string& treeText, bool null)
{
  // The fresh element is inserted before f so that sibling order is kept, which FieldsOf and
  // NormaliseLineBreaks rely on for lookup by position. Every attribute except "n" is copied, and
  // "n" is added again only when null is asked for. An empty text adds no child. Because f is
  // removed, any handle to it, including the one held in Held's cache, is stale afterwards, so
  // callers call Forget first.
  pugi::xml_node parent = f.parent();
  pugi::xml_node fresh = parent.insert_child_before(pugi::node_element, f);
  fresh.set_name("f");
  for (pugi::xml_attribute a = f.first_attribute(); a; a = a.next_attribute())
    if (!NameIs(a.name(), "n")) fresh.append_attribute(a.name()).set_value(a.value());
  if (null) fresh.append_attribute("n").set_value("1");
  if (!treeText.empty()) fresh.append_child(pugi::node_pcdata).set_value(treeText.c_str());
  parent.remove_child(f);
  return fresh;
}

bool ParseText(pugi::xml_document& document, const std::string& text, std::string& error)
{
  // With encoding_latin1 each byte of the text becomes one character of the tree. On failure,
  // error receives pugixml's description and the byte offset, e.g. "... at byte 120".
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_latin1);
  if (!parsed) {
    error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
    return false;
  }
  return true;
}

// The first row of a response document: root -> first "data" child -> first "row" child.
pugi::xml_node ResponseRow(const pugi::xml_document& document)
{
  // A missing root, "data" or "row" yields an empty node handle rather than an exception, so
  // callers test the result.
  return document.first_child().child("data").child("row");
}

// The whole attribute must be a decimal int. A missing or empty attribute, trailing characters or
// an out-of-range value all give 0: "12" gives 12, "12a" gives 0.
int AttributeInt(pugi::xml_node element, const char* name)
{
  const char* text = element.attribute(name).value();
  int value = 0;
  const std::size_t length = std::strlen(text);
  const auto [end, failure] = std::from_chars(text, text + length, value);
  if (failure != std::errc() || end != text + length) return 0;
  return value;
}

// from_chars rejects a leading '+', so one is stripped here, while '-' is left for from_chars to
// handle. The whole text must be consumed: "+42" gives 42, while "4 2", "" and "+" alone give
// nullopt.
std::optional<long long> ReadInteger(std::string_view text)
{
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  long long value = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

// Unlike ReadInteger there is no '+' stripping, so "+1.5" is rejected. from_chars does not depend
// on the locale, so '.' is always the decimal separator.
std::optional<double> ReadFloat(std::string_view text)
{
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// An invalid date or time leaves that half of the DateTime at its default members, which is how
// the time-only and date-only callers below fill only one half.
DateTime FromQt(const QDate& date, const QTime& time)
{
  DateTime value;
  if (date.isValid()) {
    value.Year = date.year();
    value.Month = date.month();
    value.Day = date.day();
  }
  if (time.isValid()) {
    value.Hour = time.hour();
    value.Minute = time.minute();
    value.Second = time.second();
    value.Millisecond = time.msec();
  }
  return value;
}

QDate DateOf(const DateTime& value)
{
  return QDate(value.Year, value.Month, value.Day);
}

QTime TimeOf(const DateTime& value)
{
  return QTime(value.Hour, value.Minute, value.Second, value.Millisecond);
}

// Always throws a ConversionError with a message such as "'abc' is not a valid integer value".
[[noreturn]] void ConvertFail(const std::string& text, const char* what)
{
  throw ConversionError("'" + text + "' is not a valid " + what);
}

// The set's bytes as a QString: one table lookup per byte.
QString Decode(std::string_view bytes, Charset charset)
{
  // Both tables are built once, on the first call, through the function-local static below. A byte
  // with no code point in the charset becomes U+FFFD.
  struct Table
  {
    std::array<char16_t, 256> latin9{}, cyrillic{};
    Table()
    {
      for (int b = 0; b < 256; ++b) {
        const int a = ByteToCodePoint(static_cast<unsigned char>(b), Charset::Iso8859_15);
        const int c = ByteToCodePoint(static_cast<unsigned char>(b), Charset::Windows1251);
        latin9[static_cast<std::size_t>(b)] = static_cast<char16_t>(a < 0 ? 0xFFFD : a);
        cyrillic[static_cast<std::size_t>(b)] = static_cast<char16_t>(c < 0 ? 0xFFFD : c);
      }
    }
  };
  static const Table table;
  // Windows1251 uses the Cyrillic table, and every other charset uses the ISO-8859-15 table. The
  // result always has exactly one QChar per input byte.
  const auto& map = charset == Charset::Windows1251 ? table.cyrillic : table.latin9;
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* data = out.data();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    data[i] = QChar(map[static_cast<unsigned char>(bytes[i])]);
  return out;
}

} // namespace

// --- Held rows ----------------------------------------------------------------------------------

struct TNDBDataSet::Held
{
  // Id comes from the row's "id" attribute, and Element is a handle into document that is valid
  // only while that node stays in the tree.
  struct Row
  {
    int Id = 0;
    pugi::xml_node Element;
  };

  // Owns every node. The root, structure, data and row handles all point into it and become
  // invalid when it is destroyed.
  pugi::xml_document document;
  pugi::xml_node root;
  pugi::xml_node structure;
  pugi::xml_node data;
  std::vector<Row> rows;
  // The "f" elements of one row by position, found in one walk when a value of it is first read.
  mutable pugi::xml_node_struct* cachedRow = nullptr;
  mutable std::vector<pugi::xml_node> cachedFields;

  // The cache is keyed by the row's internal node pointer. The walk collects every child node, not
  // only "f" elements, so a field index means a child position.
  const std::vector<pugi::xml_node>& FieldsOf(pugi::xml_node row) const
  {
    if (cachedRow == row.internal_object()) return cachedFields;
    cachedRow = row.internal_object();
    cachedFields.clear();
    for (pugi::xml_node f = row.first_child(); f; f = f.next_sibling())
      cachedFields.push_back(f);
    return cachedFields;
  }
  // Must be called before any row or "f" element is removed or replaced. Otherwise a later
  // FieldsOf for the same row pointer would return handles to removed nodes.
  void Forget() { cachedRow = nullptr; }
};

// Shows the wait cursor for the length of an operation when ChangeCursor is set; the saved cursor
// is put back however the operation ends.
class TNDBDataSet::CursorGuard
{
public:
  // cursorDepth_ counts nested guards, such as a Post run from inside another guarded operation.
  // The wait cursor is therefore switched on only by the outermost guard and off only when that
  // guard ends. shown_ records whether this guard counted itself, so the destructor undoes exactly
  // its own increment.
  explicit CursorGuard(TNDBDataSet& set) : set_(set)
  {
    if (!set_.changeCursor_ || !set_.WaitCursor) return;
    shown_ = true;
    if (set_.cursorDepth_++ == 0) set_.WaitCursor(true);
  }
  ~CursorGuard()
  {
    // WaitCursor is tested again because the callback may have been cleared while the operation
    // ran.
    if (shown_ && --set_.cursorDepth_ == 0 && set_.WaitCursor) set_.WaitCursor(false);
  }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

private:
  TNDBDataSet& set_;
  bool shown_ = false;
};

// --- Construction and errors --------------------------------------------------------------------

TNDBDataSet::TNDBDataSet(QObject* parent) : QObject(parent) {}

TNDBDataSet::~TNDBDataSet() = default;

// Always throws, naming the set by its objectName.
void TNDBDataSet::Fail(const QString& message) const
{
  throw EDatabaseError(objectName(), message);
}

// The message bytes are read in the set's charset, so server error text comes out with the right
// characters.
void TNDBDataSet::Fail(const std::string& message) const
{
  Fail(FromServer(message, charset_));
}

namespace {

// Runs work; an error it raises is raised again as a database error of the set whose message is
// "(" + the class of the error + ") " + its text.
template <class Work> void Rewrapped(const TNDBDataSet& set, Work&& work)
{
  // Only an EDatabaseError keeps its own Reason; for the other kinds the text doubles as the
  // reason. Nested use, as in Post, wraps twice: a ConversionError "x" becomes "(EConvertError) x"
  // inside, then "(EDatabaseError) (EConvertError) x" outside, and the reason stays "x".
  QString kind, text, reason;
  try {
    work();
    return;
  } catch (const EDatabaseError& error) {
    kind = QStringLiteral("EDatabaseError");
    text = error.Message();
    reason = error.Reason();
  } catch (const ConversionError& error) {
    kind = QStringLiteral("EConvertError");
    text = QString::fromUtf8(error.what());
  } catch (const UserError& error) {
    kind = QStringLiteral("Exception");
    text = error.Message();
  } catch (const std::exception& error) {
    kind = QStringLiteral("Exception");
    text = FromServer(error.what());
  }
  // A GeneralError from ApplyPost lands in the std::exception branch and is labelled
  // "(Exception)".
  throw EDatabaseError(set.objectName(), QStringLiteral("(") + kind + QStringLiteral(") ") + text,
                       reason.isEmpty() ? text : reason);
}

} // namespace

void TNDBDataSet::CheckConnection()
{
  // An unconnected connection first gets one Login attempt, and only a failed login fails here.
  if (connection_ == nullptr) Fail(QStringLiteral("No connection defined!"));
  if (!connection_->Connected() && !connection_->Login())
    Fail(QStringLiteral("Connection must be opened first!"));
}

void TNDBDataSet::CheckActive() const
{
  if (!Active()) Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TNDBDataSet::SetState(TDataSetState state)
{
  // Signals only real changes. Open, Close and Delete assign state_ directly and emit StateChanged
  // themselves.
  if (state_ == state) return;
  state_ = state;
  emit StateChanged(state);
}

// Only the table commands can be written back. An SQL result is read-only because there is no
// table name to update.
bool TNDBDataSet::CanModify() const
{
  return commandType_ == TNDBDataSetCommand::cmdTable ||
         commandType_ == TNDBDataSetCommand::cmdFilteredTable;
}

// --- Opening ------------------------------------------------------------------------------------

void TNDBDataSet::SetActive(bool value)
{
  if (value)
    Open();
  else
    Close();
}

// Everything that can fail works on the local held and fields objects. A failure therefore leaves
// the set closed, and the half-built tree is freed by its unique_ptr.
void TNDBDataSet::Open()
{
  if (Active()) return;
  emit BeforeOpen();
  auto held = std::make_unique<Held>();
  std::vector<TFieldInfo> fields;
  {
    // The braces end the wait cursor before the reset signals below, so views repaint with the
    // normal cursor.
    CursorGuard wait(*this);
    CheckConnection();
    if (commandText_.empty()) Fail(QStringLiteral("No table or SQL query specified!"));
    std::string response;
    bool ok = false;
    switch (commandType_) {
    case TNDBDataSetCommand::cmdSQL:
      ok = connection_->TableQuerySql(commandText_, response);
      break;
    case TNDBDataSetCommand::cmdFilteredTable:
      ok = connection_->QueryTable(filterText_, commandText_, response);
      break;
    case TNDBDataSetCommand::cmdTable: {
      // Example: commandText "orders", filter "qty > 1" with filtered_ set, and sortColumn "id"
      // give "SELECT * FROM orders WHERE qty > 1 ORDER BY id". The filter text is used only when
      // filtered_ is true.
      std::string query = "SELECT * FROM " + commandText_;
      if (filtered_ && !filterText_.empty()) query += " WHERE " + filterText_;
      if (!sortColumn_.empty()) query += " ORDER BY " + sortColumn_;
      ok = connection_->QueryTable(query, commandText_, response);
      break;
    }
    }
    // Connection error text reaches Fail as bytes and is decoded in charset_.
    if (!ok) Fail("Could not execute query. " + connection_->LastError());

    std::string error;
    if (!ParseText(held->document, response, error))
      Fail("The server's answer does not parse: " + error);
    held->root = held->document.first_child();
    const std::string version = held->root.attribute("version").value();
    if (version != kVersion)
      Fail("Incompatible data versions. Server: " + version + ", Client: " + kVersion);
    held->structure = held->root.child("structure");
    held->data = held->root.child("data");
    if (!held->structure || !held->data)
      Fail(QStringLiteral("The server's answer is not a result document!"));

    // Field definitions: ids index the fields and must run 0, 1, 2 ... in document order.
    std::size_t places = 0;
    for (pugi::xml_node child = held->structure.first_child(); child; child = child.next_sibling())
      ++places;
    // The number of structure children is an upper bound on the field count. The vector is trimmed
    // to the real count after the loop.
    fields.resize(places);
    std::size_t defined = 0;
    for (pugi::xml_node field = held->structure.child("field"); field;
         field = field.next_sibling()) {
      TFieldInfo info;
      info.Id = AttributeInt(field, "id");
      // Each id must equal the running count, so ids 0, 2 fail at the second field with "Invalid
      // field number 2!". A missing or non-numeric id reads as 0 through AttributeInt.
      if (info.Id < 0 || static_cast<std::size_t>(info.Id) != defined)
        Fail("Invalid field number " + std::string(field.attribute("id").value()) + "!");
      AppendBytes(info.Name, field.attribute("name").value(), charset_);
      // A field is a key only when the attribute is exactly "1".
      info.Key = NameIs(field.attribute("key").value(), "1");
      // The server's numeric type and size are turned into the client's field type and size by
      // FieldTypeOf.
      const MappedType mapped =
          FieldTypeOf(AttributeInt(field, "type"), AttributeInt(field, "size"));
      info.Type = mapped.Type;
      info.Size = mapped.Size;
      fields[defined++] = std::move(info);
    }
    fields.resize(defined);

    // Every child of "data" becomes a row, in document order, and the row position is the record
    // number.
    for (pugi::xml_node row = held->data.first_child(); row; row = row.next_sibling())
      held->rows.push_back({AttributeInt(row, "id"), row});
  }

  // Nothing below asks the server: a view painted meanwhile sees the old set or the new one.
  emit AboutToReset();
  held_ = std::move(held);
  fields_ = std::move(fields);
  // The edit buffer always has exactly one entry per field, which BufferedText, Modified and the
  // documents index by field number.
  edits_.assign(fields_.size(), EditData());
  editedRow_ = -1;
  state_ = TDataSetState::dsBrowse;
  // Done once for every row, so stored string text always has CRLF line ends before anything reads
  // it.
  for (int row = 0; row < RecordCount(); ++row)
    NormaliseLineBreaks(row);
  cursor_ = RecordCount() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = RecordCount() == 0;
  emit Reset();
  emit StateChanged(state_);
  emit AfterOpen();
}

// AboutToReset and Reset bracket the teardown so that attached views drop their rows before the
// tree is freed.
void TNDBDataSet::Close()
{
  if (!Active()) return;
  emit BeforeClose();
  emit AboutToReset();
  held_.reset();
  fields_.clear();
  edits_.clear();
  editedRow_ = -1;
  cursor_ = -1;
  bof_ = eof_ = true;
  state_ = TDataSetState::dsInactive;
  emit Reset();
  emit StateChanged(state_);
  emit AfterClose();
}

// If the reopen fails, the set stays closed.
void TNDBDataSet::Refresh()
{
  Close();
  Open();
}

// --- Navigation ---------------------------------------------------------------------------------

int TNDBDataSet::RecordCount() const
{
  return held_ ? static_cast<int>(held_->rows.size()) : 0;
}

void TNDBDataSet::CheckBrowseMode()
{
  // Pending changes are posted when any field was changed and discarded otherwise. A failing Post
  // throws out of the navigation that called this.
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  if (Modified())
    Post();
  else
    Cancel();
}

// BeforeScroll is always emitted, but the record refresh and AfterScroll happen only when move
// actually changed cursor_. Next on the last row, for example, only sets eof_.
void TNDBDataSet::Scroll(const std::function<void()>& move)
{
  CheckActive();
  CheckBrowseMode();
  emit BeforeScroll();
  const int from = cursor_;
  move();
  if (cursor_ == from) return;
  if (refreshActive_) RefreshCurrentRecord();
  emit AfterScroll();
}

void TNDBDataSet::First()
{
  Scroll([this] {
    // On an empty set the cursor is -1 and both bof_ and eof_ are true.
    cursor_ = RecordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = RecordCount() == 0;
  });
}

void TNDBDataSet::Last()
{
  Scroll([this] {
    // With 0 rows this gives -1, with bof_ and eof_ both true.
    cursor_ = RecordCount() - 1;
    eof_ = true;
    bof_ = RecordCount() == 0;
  });
}

void TNDBDataSet::Next()
{
  Scroll([this] {
    // The cursor advances only while a row follows. On the last row only eof_ is set, so no
    // AfterScroll follows.
    if (cursor_ < RecordCount() - 1) {
      ++cursor_;
      bof_ = eof_ = false;
    } else {
      eof_ = true;
    }
  });
}

void TNDBDataSet::Prior()
{
  Scroll([this] {
    if (cursor_ >= 1) {
      --cursor_;
      bof_ = eof_ = false;
    } else {
      bof_ = true;
    }
  });
}

void TNDBDataSet::MoveTo(int row)
{
  CheckActive();
  // Rows out of range are ignored without an error.
  if (row < 0 || row >= RecordCount()) return;
  // The same row while editing still goes through Scroll, so the pending edit is posted or
  // cancelled, but no AfterScroll follows because the cursor does not move.
  if (row == cursor_ && state_ == TDataSetState::dsBrowse) return;
  Scroll([this, row] {
    cursor_ = row;
    bof_ = eof_ = false;
  });
}

// --- Fields and values --------------------------------------------------------------------------

int TNDBDataSet::FieldIndex(std::string_view name) const
{
  // Exact byte comparison that returns the first match, or -1.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].Name == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> TNDBDataSet::FieldNames() const
{
  if (!Active()) Fail(QStringLiteral("Cannot get field names from a closed dataset!"));
  std::vector<std::string> names;
  for (const TFieldInfo& field : fields_)
    names.push_back(field.Name);
  return names;
}

int TNDBDataSet::FieldByName(std::string_view name) const
{
  const int exact = FieldIndex(name);
  if (exact >= 0) return exact;
  // The case folding covers ASCII letters only, so "NAME" finds "name" while non-ASCII bytes must
  // match exactly. The exact match above wins when two names differ only in case.
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  const std::string wanted = lower(name);
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (lower(fields_[i].Name) == wanted) return static_cast<int>(i);
  Fail("Field '" + std::string(name) + "' not found");
}

int TNDBDataSet::ActiveRow() const
{
  // The row being inserted is virtual and sits one past the held rows: with 5 held rows it is row
  // 5.
  if (state_ == TDataSetState::dsInsert) return RecordCount();
  if (state_ == TDataSetState::dsEdit) return editedRow_;
  return cursor_ >= 0 && cursor_ < RecordCount() ? cursor_ : -1;
}

// Like ActiveRow, but in browse state this gives -1 instead of the cursor.
int TNDBDataSet::EditingRow() const
{
  if (state_ == TDataSetState::dsInsert) return RecordCount();
  if (state_ == TDataSetState::dsEdit) return editedRow_;
  return -1;
}

// Reads the held tree only, ignoring the edit buffer. A field is null when its "f" carries an "n"
// attribute. The field number is a child position taken through FieldsOf, and a bad row is also
// reported as an invalid field number.
std::optional<std::string> TNDBDataSet::StoredText(int row, int field) const
{
  if (!held_ || row < 0 || row >= RecordCount())
    Fail("Invalid field number " + std::to_string(field) + "!");
  const std::vector<pugi::xml_node>& elements =
      held_->FieldsOf(held_->rows[static_cast<std::size_t>(row)].Element);
  if (field < 0 || static_cast<std::size_t>(field) >= elements.size())
    Fail("Invalid field number " + std::to_string(field) + "!");
  const pugi::xml_node f = elements[static_cast<std::size_t>(field)];
  if (f.attribute("n")) return std::nullopt;
  return TextContent(f, charset_);
}

std::optional<std::string> TNDBDataSet::BufferedText(int row, int field) const
{
  // Only the row under edit, or the virtual insert row, looks at the buffer; every other row reads
  // the tree.
  const bool inserting = state_ == TDataSetState::dsInsert && row == RecordCount();
  const bool edited = state_ == TDataSetState::dsEdit && row == editedRow_;
  if (inserting || edited) {
    const EditData& edit = edits_.at(static_cast<std::size_t>(field));
    if (edit.Changed) {
      if (edit.Null) return std::nullopt;
      return edit.Value;
    }
    // The insert row has no stored element, so an unchanged field there reads as null.
    if (inserting) return std::nullopt;
  }
  return StoredText(row, field);
}

std::optional<std::string> TNDBDataSet::RowText(int row, int field) const
{
  return BufferedText(row, field);
}

bool TNDBDataSet::FieldChanged(int field) const
{
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return false;
  return edits_.at(static_cast<std::size_t>(field)).Changed;
}

bool TNDBDataSet::Modified() const
{
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return false;
  for (const EditData& edit : edits_)
    if (edit.Changed) return true;
  return false;
}

bool TNDBDataSet::IsNull(int field) const
{
  CheckActive();
  const int row = ActiveRow();
  // Without an active row every field counts as null.
  if (row < 0) return true;
  return !BufferedText(row, field).has_value();
}

std::optional<std::string> TNDBDataSet::Text(int field) const
{
  CheckActive();
  const int row = ActiveRow();
  if (row < 0) return std::nullopt;
  return BufferedText(row, field);
}

QVariant TNDBDataSet::Value(int field) const
{
  return Convert(field, Text(field));
}

QVariant TNDBDataSet::FieldValue(std::string_view name) const
{
  CheckActive();
  return Value(FieldByName(name));
}

QVariant TNDBDataSet::Convert(int field, const std::optional<std::string>& text) const
{
  if (!text) return QVariant();
  const TFieldType type = Field(field).Type;
  // String fields are decoded even when empty, so they give an empty QString rather than null.
  if (IsStringField(type)) return Decode(*text, charset_);
  // For every other type, empty text is null.
  if (text->empty()) return QVariant();
  switch (type) {
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger: {
    const std::optional<long long> value = ReadInteger(*text);
    // The text is range-checked as a 32-bit int: "3000000000" fails for ftInteger but is accepted
    // by ftLargeint.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) ConvertFail(*text, "integer value");
    return QVariant(static_cast<int>(*value));
  }
  case TFieldType::ftLargeint: {
    const std::optional<long long> value = ReadInteger(*text);
    if (!value) ConvertFail(*text, "integer value");
    return QVariant(static_cast<qlonglong>(*value));
  }
  case TFieldType::ftBoolean:
    // Only the exact text "1" is true.
    return QVariant(*text == "1");
  case TFieldType::ftFloat: {
    const std::optional<double> value = ReadFloat(*text);
    if (!value) ConvertFail(*text, "floating point value");
    return QVariant(*value);
  }
  case TFieldType::ftDate: {
    // The server's all-zero date reads as null rather than failing.
    if (*text == "0000-00-00") return QVariant();
    const std::optional<DateTime> value = ParseDate(*text);
    if (!value) ConvertFail(*text, "date");
    return QVariant(DateOf(*value));
  }
  case TFieldType::ftTime: {
    const std::optional<DateTime> value = ParseTime(*text);
    if (!value) ConvertFail(*text, "time");
    return QVariant(TimeOf(*value));
  }
  case TFieldType::ftDateTime: {
    const std::optional<DateTime> value = ParseDateTime(*text);
    if (!value) ConvertFail(*text, "date and time");
    // The date and time are taken as UTC.
    return QVariant(QDateTime(DateOf(*value), TimeOf(*value), Qt::UTC));
  }
  default:
    // Any other type is handed over as the raw bytes.
    return QVariant(QByteArray(text->data(), static_cast<qsizetype>(text->size())));
  }
}

// A null field gives an empty buffer. The buffer is opened read-only and is owned by the caller.
std::unique_ptr<QIODevice> TNDBDataSet::CreateBlobStream(int field) const
{
  const std::optional<std::string> text = Text(field);
  auto stream = std::make_unique<QBuffer>();
  if (text) stream->setData(text->data(), static_cast<qsizetype>(text->size()));
  stream->open(QIODevice::ReadOnly);
  return stream;
}

// --- Editing ------------------------------------------------------------------------------------

void TNDBDataSet::ClearEditBuffer()
{
  for (EditData& edit : edits_)
    edit = EditData();
}

void TNDBDataSet::Edit()
{
  CheckActive();
  if (!CanModify()) Fail(QStringLiteral("Cannot modify a read-only dataset"));
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  // Editing an empty set turns into an insert.
  if (RecordCount() == 0) {
    Insert();
    return;
  }
  emit BeforeEdit();
  ClearEditBuffer();
  editedRow_ = cursor_;
  SetState(TDataSetState::dsEdit);
  // The row is reloaded from the server when refreshActive_ is set, so the edit starts from its
  // current values.
  if (refreshActive_) RefreshCurrentRecord();
  emit AfterEdit();
}

void TNDBDataSet::Insert()
{
  CheckActive();
  if (!CanModify()) Fail(QStringLiteral("Cannot modify a read-only dataset"));
  // A pending edit is posted or cancelled before the insert begins. The held tree is not touched
  // until Post; views see one virtual row at index RecordCount.
  CheckBrowseMode();
  emit BeforeInsert();
  const int row = RecordCount();
  emit RowsAboutToBeInserted(row, row);
  ClearEditBuffer();
  editedRow_ = -1;
  SetState(TDataSetState::dsInsert);
  emit RowsInserted(row, row);
  emit OnNewRecord();
  emit AfterInsert();
}

void TNDBDataSet::SetFieldValue(int field, const QVariant& value)
{
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    Fail(QStringLiteral("Dataset not in edit or insert mode"));
  // Each field type turns the value into the exact text the server stores. QString input is first
  // converted to charset bytes as given, which the typed branches parse.
  const TFieldInfo& info = Field(field);
  EditData edit;
  edit.Changed = true;
  if (!value.isValid() || value.isNull()) {
    edit.Null = true;
  } else {
    const bool isText = value.typeId() == QMetaType::QString;
    const std::string given = isText ? ToServer(value.toString(), charset_) : std::string();
    switch (info.Type) {
    case TFieldType::ftFixedChar: {
      const QString text = value.toString();
      // Every character must exist in the charset, and the byte length must not exceed Size when
      // Size is positive.
      if (const std::optional<UnheldCharacter> unheld = FirstUnheld(text, charset_))
        Fail(UnheldMessage(FromServer(info.Name, charset_), text, *unheld, charset_));
      edit.Value = ToServer(text, charset_);
      if (info.Size > 0 && edit.Value.size() > static_cast<std::size_t>(info.Size))
        Fail(info.Name + " value too long!");
      break;
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
      if (isText) {
        // Text is normalised through the parser, e.g. "+7" is stored as "7".
        const std::optional<long long> number = ReadInteger(given);
        if (!number) ConvertFail(given, "integer value");
        edit.Value = std::to_string(*number);
      } else {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok) ConvertFail(value.toString().toStdString(), "integer value");
        edit.Value = std::to_string(number);
      }
      break;
    }
    case TFieldType::ftBoolean:
      // Text is true only when it is "1". Other values use QVariant's own bool conversion.
      edit.Value = (isText ? given == "1" : value.toBool()) ? "1" : "0";
      break;
    case TFieldType::ftFloat: {
      std::optional<double> number;
      if (isText) {
        number = ReadFloat(given);
      } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok) number.reset();
      }
      if (!number)
        ConvertFail(isText ? given : value.toString().toStdString(), "floating point value");
      edit.Value = FloatToSqlText(*number);
      break;
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
      DateTime moment;
      if (isText) {
        const std::optional<DateTime> read = info.Type == TFieldType::ftTime ? ParseTime(given)
                                             : info.Type == TFieldType::ftDate
                                                 ? ParseDate(given)
                                                 : ParseDateTime(given);
        if (!read) ConvertFail(given, "date or time");
        moment = *read;
      } else if (value.typeId() == QMetaType::QDate) {
        // A QDate gets midnight as its time, and a QTime has no date part.
        moment = FromQt(value.toDate(), QTime(0, 0));
      } else if (value.typeId() == QMetaType::QTime) {
        moment = FromQt(QDate(), value.toTime());
      } else if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        moment = FromQt(dateTime.date(), dateTime.time());
      } else {
        ConvertFail(value.toString().toStdString(), "date or time");
      }
      edit.Value = info.Type == TFieldType::ftDate   ? DateToSqlText(moment)
                   : info.Type == TFieldType::ftTime ? TimeToSqlText(moment)
                                                     : DateTimeToSqlText(moment);
      break;
    }
    default:
      // A QByteArray is stored unchanged; anything else is converted as text into the charset.
      edit.Value = value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString()
                                                           : ToServer(value.toString(), charset_);
      break;
    }
  }
  edits_.at(static_cast<std::size_t>(field)) = std::move(edit);
  // Views are told which row changed: the edited row, or the virtual insert row.
  emit RowChanged(EditingRow());
}

std::string TNDBDataSet::UpdateDocument() const
{
  // original carries every field's stored value, values carries only the changed fields, and keys
  // carries each key field's old stored value with value="1" when that key was changed. A key
  // named id with stored 7 and no change gives <id value="0">7</id>.
  std::string keys, original, values;
  for (int i = 0; i < FieldCount(); ++i) {
    const TFieldInfo& field = Field(i);
    const std::optional<std::string> stored = StoredText(editedRow_, i);
    original += FieldValueXml(field, stored ? &*stored : nullptr);
    const EditData& edit = edits_[static_cast<std::size_t>(i)];
    if (edit.Changed) values += FieldValueXml(field, edit.Null ? nullptr : &edit.Value);
    if (field.Key) {
      keys += "<" + field.Name + " value=\"" + (edit.Changed ? "1" : "0") + "\">" +
              EscapeFieldText(field.Type, stored.value_or(std::string())) + "</" + field.Name + ">";
    }
  }
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><update><keys>" + keys +
         "</keys><original>" + original + "</original><values>" + values + "</values></update>";
}

// Key entries are empty elements whose value flag tells the server whether that key was set in the
// buffer.
std::string TNDBDataSet::InsertDocument() const
{
  std::string keys, values;
  for (int i = 0; i < FieldCount(); ++i) {
    const TFieldInfo& field = Field(i);
    const EditData& edit = edits_[static_cast<std::size_t>(i)];
    if (edit.Changed) values += FieldValueXml(field, edit.Null ? nullptr : &edit.Value);
    if (field.Key) keys += "<" + field.Name + " value=\"" + (edit.Changed ? "1" : "0") + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><insert><keys>" + keys +
         "</keys><values>" + values + "</values></insert>";
}

void TNDBDataSet::ApplyPost()
{
  // An edit with no changes returns to browse without a call to the server.
  if (state_ == TDataSetState::dsEdit) {
    if (!Modified()) {
      editedRow_ = -1;
      SetState(TDataSetState::dsBrowse);
      return;
    }
    std::string response;
    if (!connection_->TableUpdate(UpdateDocument(), commandText_, response)) {
      // Each known return code has its own message, and any other code carries the connection's
      // error text. They are thrown as GeneralError, so Post reports them as "(Exception)".
      switch (connection_->ReturnCode()) {
      case 400:
        throw GeneralError("Record not found");
      case 401:
        throw GeneralError("Record not found or changed by another user");
      case 402:
        throw GeneralError("Key values missing!");
      case 403:
        throw GeneralError("Cannot locate updated record!");
      case 404:
        throw GeneralError("Cannot execute update!");
      default:
        throw GeneralError("Cannot execute update! Error message: " + connection_->LastError());
      }
    }
    // The server's answer holds the row as it is now stored, and it replaces the held values.
    const int row = editedRow_;
    MergeRowDocument(row, response);
    editedRow_ = -1;
    SetState(TDataSetState::dsBrowse);
    emit RowChanged(row);
    return;
  }
  // Insert.
  const int row = RecordCount();
  // An insert with no changes just removes the virtual row.
  if (!Modified()) {
    emit RowsAboutToBeRemoved(row, row);
    SetState(TDataSetState::dsBrowse);
    emit RowsRemoved(row, row);
    return;
  }
  std::string response;
  if (!connection_->TableInsert(InsertDocument(), commandText_, response))
    Fail("Cannot execute insert! Error message: " + connection_->LastError());
  // The new row is appended, and the cursor moves to it.
  AppendRowDocument(response);
  SetState(TDataSetState::dsBrowse);
  emit RowChanged(row);
}

void TNDBDataSet::Post()
{
  try {
    // The inner Rewrapped labels errors from the server work, and the outer one labels errors from
    // the checks and BeforePost handlers. OnPostError receives the final message, and the error is
    // then thrown again. AfterPost is emitted only when nothing was thrown.
    Rewrapped(*this, [this] {
      CursorGuard wait(*this);
      CheckConnection();
      if (!CanModify()) Fail(QStringLiteral("Cannot modify a read-only dataset"));
      if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        Fail(QStringLiteral("Dataset not in edit or insert mode"));
      emit BeforePost();
      Rewrapped(*this, [this] { ApplyPost(); });
    });
  } catch (const EDatabaseError& error) {
    emit OnPostError(error.Message());
    throw;
  }
  emit AfterPost();
}

void TNDBDataSet::Cancel()
{
  if (state_ == TDataSetState::dsInsert) {
    emit BeforeCancel();
    const int row = RecordCount();
    emit RowsAboutToBeRemoved(row, row);
    ClearEditBuffer();
    SetState(TDataSetState::dsBrowse);
    emit RowsRemoved(row, row);
    emit AfterCancel();
    return;
  }
  if (state_ != TDataSetState::dsEdit) return;
  emit BeforeCancel();
  // The row is reloaded before the buffer is cleared. If that reload throws, Cancel stops there
  // and the set stays in edit state.
  RefreshCurrentRecord();
  const int row = editedRow_;
  ClearEditBuffer();
  editedRow_ = -1;
  SetState(TDataSetState::dsBrowse);
  emit RowChanged(row);
  emit AfterCancel();
}

std::string TNDBDataSet::KeyCondition(int row) const
{
  // The values as the server wrote them, found by position, whatever their type and case.
  std::string condition;
  for (int i = 0; i < FieldCount(); ++i) {
    const TFieldInfo& field = Field(i);
    if (!field.Key) continue;
    if (!condition.empty()) condition += " AND ";
    const std::optional<std::string> value = StoredText(row, i);
    // Every value is quoted whatever its type. Keys id = 7 and code null give "id = '7' AND code
    // IS NULL". No key fields give an empty string.
    if (value)
      condition += field.Name + " = '" + SqlEscape(*value) + "'";
    else
      condition += field.Name + " IS NULL";
  }
  return condition;
}

std::string TNDBDataSet::DeleteStatement() const
{
  const int row = state_ == TDataSetState::dsEdit ? editedRow_ : cursor_;
  return "DELETE FROM " + commandText_ + " WHERE " + KeyCondition(row);
}

void TNDBDataSet::Delete()
{
  CheckActive();
  CursorGuard wait(*this);
  CheckConnection();
  // A read-only set ignores Delete without an error, and deleting the insert row just cancels it.
  if (!CanModify()) return;
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (RecordCount() == 0 || cursor_ < 0)
    Fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
  const int row = state_ == TDataSetState::dsEdit ? editedRow_ : cursor_;
  // Without key fields the condition would be empty and the statement would hit every row.
  if (KeyCondition(row).empty())
    Fail(QStringLiteral("Cannot delete a row of a table without key fields!"));
  emit BeforeDelete();
  int count = 0;
  // The statement is built from the held key values, not from edits in the buffer.
  if (!connection_->ExecuteUpdate(DeleteStatement(), count)) {
    const QString message =
        FromServer("Cannot execute delete! Error message: " + connection_->LastError(), charset_);
    emit OnDeleteError(message);
    Fail(message);
  }
  emit RowsAboutToBeRemoved(row, row);
  // The cache must be dropped before the row element is freed.
  held_->Forget();
  held_->data.remove_child(held_->rows[static_cast<std::size_t>(row)].Element);
  held_->rows.erase(held_->rows.begin() + row);
  ClearEditBuffer();
  editedRow_ = -1;
  state_ = TDataSetState::dsBrowse;
  // The cursor keeps its index, so it lands on the following row, or on the new last row when the
  // last one went. With 3 rows, deleting row 2 leaves the cursor at 1, and deleting row 0 leaves
  // it at 0 with bof_ true.
  cursor_ = row;
  if (RecordCount() == 0)
    cursor_ = -1;
  else if (cursor_ >= RecordCount())
    cursor_ = RecordCount() - 1;
  eof_ = RecordCount() == 0;
  bof_ = cursor_ <= 0;
  emit RowsRemoved(row, row);
  emit StateChanged(state_);
  emit AfterDelete();
}

void TNDBDataSet::RefreshCurrentRecord()
{
  // Insert rows and read-only sets are skipped, as are rows without key fields, since there is
  // nothing to select them by.
  if (state_ == TDataSetState::dsInsert || !CanModify()) return;
  CheckActive();
  CheckConnection();
  CursorGuard wait(*this);
  const int row = ActiveRow();
  if (row < 0) return;
  const std::string condition = KeyCondition(row);
  if (condition.empty()) return;
  std::string response;
  if (!connection_->TableQuerySql("SELECT * FROM " + commandText_ + " WHERE " + condition,
                                  response))
    Fail("Could not execute query. " + connection_->LastError());
  MergeRowDocument(row, response);
  emit RowChanged(row);
}

// --- Held rows ----------------------------------------------------------------------------------

void TNDBDataSet::NormaliseLineBreaks(int row)
{
  if (!held_ || row < 0 || row >= RecordCount()) return;
  const pugi::xml_node element = held_->rows[static_cast<std::size_t>(row)].Element;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!IsStringField(fields_[static_cast<std::size_t>(i)].Type)) continue;
    // The "f" whose id is the field's index: as a rule the one at that position.
    const std::string id = std::to_string(i);
    const std::vector<pugi::xml_node>& elements = held_->FieldsOf(element);
    pugi::xml_node f;
    // The "f" at the field's position is checked first, and the search by id attribute runs only
    // when that position does not carry the matching id.
    if (static_cast<std::size_t>(i) < elements.size()) {
      const pugi::xml_attribute first = elements[static_cast<std::size_t>(i)].first_attribute();
      if (NameIs(first.name(), "id") && NameIs(first.value(), id))
        f = elements[static_cast<std::size_t>(i)];
    }
    if (!f) f = element.find_child_by_attribute("f", "id", id.c_str());
    if (!f || f.attribute("n")) continue;
    // Embedded text without LF is skipped without building a copy.
    if (!f.first_child() && std::strchr(f.value(), '\n') == nullptr) continue;
    const std::string text = TreeContent(f);
    if (text.find('\n') == std::string::npos) continue;
    std::string crlf;
    crlf.reserve(text.size() + 16);
    for (const char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::string single;
    single.reserve(crlf.size());
    for (std::size_t k = 0; k < crlf.size(); ++k) {
      single += crlf[k];
      if (crlf[k] == '\r' && k + 1 < crlf.size() && crlf[k + 1] == '\r') ++k;
    }
    // ReplaceField removes f, so the cache is dropped and the next field's FieldsOf walks the row
    // again.
    held_->Forget();
    ReplaceField(f, single, false);
  }
}

// Server fields are matched to held ones by their "id" attribute, and ids the held row lacks are
// ignored. For a null field that already has text, the held text is kept and only marked null, and
// StoredText then reads it as null. The edit buffer is cleared afterwards.
void TNDBDataSet::MergeRowDocument(int row, const std::string& response)
{
  pugi::xml_document document;
  std::string error;
  if (!ParseText(document, response, error)) Fail("The server's answer does not parse: " + error);
  const pugi::xml_node source = ResponseRow(document);
  // The row is gone under its keys (another user deleted it or changed a key).
  if (!source) Fail(QStringLiteral("Record not found"));
  pugi::xml_node held = held_->rows.at(static_cast<std::size_t>(row)).Element;
  held_->Forget();
  for (pugi::xml_node f = source.child("f"); f; f = f.next_sibling("f")) {
    pugi::xml_node target = held.find_child_by_attribute("f", "id", f.attribute("id").value());
    if (!target) continue;
    const bool null = static_cast<bool>(f.attribute("n"));
    const std::string text = null && HasContent(target) ? TreeContent(target) : TreeContent(f);
    ReplaceField(target, text, null);
  }
  NormaliseLineBreaks(row);
  ClearEditBuffer();
}

void TNDBDataSet::AppendRowDocument(const std::string& response)
{
  pugi::xml_document document;
  std::string error;
  if (!ParseText(document, response, error)) Fail("The server's answer does not parse: " + error);
  const pugi::xml_node source = ResponseRow(document);
  // Only the id, the null marker and the text are copied from the server's row. Line ends are then
  // normalised like those of opened rows.
  pugi::xml_node row = held_->data.append_child("row");
  row.append_attribute("id").set_value(source.attribute("id").value());
  for (pugi::xml_node f = source.child("f"); f; f = f.next_sibling("f")) {
    pugi::xml_node copy = row.append_child("f");
    copy.append_attribute("id").set_value(f.attribute("id").value());
    if (f.attribute("n")) copy.append_attribute("n").set_value("1");
    const std::string text = TreeContent(f);
    if (!text.empty()) copy.append_child(pugi::node_pcdata).set_value(text.c_str());
  }
  held_->rows.push_back({AttributeInt(source, "id"), row});
  ClearEditBuffer();
  cursor_ = RecordCount() - 1;
  bof_ = eof_ = false;
  NormaliseLineBreaks(cursor_);
}

// --- Searching ----------------------------------------------------------------------------------

std::optional<std::string> TNDBDataSet::SearchText(int field, const QVariant& value) const
{
  if (!value.isValid() || value.isNull()) return std::nullopt;
  switch (Field(field).Type) {
  case TFieldType::ftFixedChar:
    return ToServer(value.toString(), charset_);
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint:
    return std::to_string(value.toLongLong());
  case TFieldType::ftBoolean:
    return value.toBool() ? "1" : "0";
  case TFieldType::ftFloat:
    return FloatToSqlText(value.toDouble());
  case TFieldType::ftDate:
    return DateToSqlText(FromQt(value.toDate(), QTime(0, 0)));
  case TFieldType::ftTime:
    return TimeToSqlText(FromQt(QDate(), value.toTime()));
  case TFieldType::ftDateTime: {
    const QDateTime moment = value.toDateTime();
    return DateTimeToSqlText(FromQt(moment.date(), moment.time()));
  }
  default:
    // Types without a search form (ftSmallint among them) compare by the value's plain text.
    return ToServer(value.toString(), charset_);
  }
}

int TNDBDataSet::FindRow(const std::string& keyFields, const QVariant& keyValues,
                         TLocateOptions options)
{
  CheckActive();
  if (keyFields.empty()) Fail(QStringLiteral("(Locate)Field name missing"));
  // With one name the whole keyValues is the wanted value. With several names the list is taken by
  // position, and a missing entry reads as null.
  const std::optional<std::vector<std::string>> names = SplitTrimmed(keyFields, ';');
  std::vector<int> positions;
  std::vector<std::optional<std::string>> wanted;
  const QVariantList list = keyValues.toList();
  for (std::size_t k = 0; names && k < names->size(); ++k) {
    const int position = FieldIndex((*names)[k]);
    if (position < 0) Fail(QStringLiteral("Invalid key field in Locate"));
    positions.push_back(position);
    const QVariant value = names->size() == 1 ? keyValues : list.value(static_cast<qsizetype>(k));
    wanted.push_back(SearchText(position, value));
  }
  const auto lower = [this](const std::string& text) { return Decode(text, charset_).toLower(); };
  // Compares against the held tree only, not the edit buffer, and returns the first matching row.
  // Stored empty text counts as null.
  for (int row = 0; row < RecordCount(); ++row) {
    const std::vector<pugi::xml_node>& elements =
        held_->FieldsOf(held_->rows[static_cast<std::size_t>(row)].Element);
    bool match = true;
    for (std::size_t k = 0; match && k < positions.size(); ++k) {
      const std::size_t position = static_cast<std::size_t>(positions[k]);
      if (position >= elements.size())
        Fail("Invalid field number " + std::to_string(position) + "!");
      const pugi::xml_node f = elements[position];
      std::optional<std::string> have;
      if (HasContent(f)) have = TextContent(f, charset_);
      const std::optional<std::string>& want = wanted[k];
      if (!have || !want) {
        match = !have && !want;
      } else if (options.PartialKey) {
        // A partial key compares the leading bytes, and case is folded on decoded text. With
        // CaseInsensitive and want "ab", stored "Abc" has prefix "Ab", which folds to "ab" and
        // matches.
        if (have->size() < want->size()) {
          match = false;
        } else {
          const std::string prefix = have->substr(0, want->size());
          match = options.CaseInsensitive ? lower(prefix) == lower(*want) : prefix == *want;
        }
      } else if (options.CaseInsensitive) {
        match = lower(*have) == lower(*want);
      } else {
        match = *have == *want;
      }
    }
    if (match) return row;
  }
  return -1;
}

bool TNDBDataSet::Locate(const std::string& keyFields, const QVariant& keyValues,
                         TLocateOptions options)
{
  int row = -1;
  Rewrapped(*this, [&] {
    CursorGuard wait(*this);
    CheckActive();
    CheckConnection();
    row = FindRow(keyFields, keyValues, options);
  });
  if (row < 0) return false;
  // Moving to the row runs outside Rewrapped, so a post triggered by leaving an edited row is not
  // relabelled.
  Scroll([this, row] {
    cursor_ = row;
    bof_ = eof_ = false;
  });
  return true;
}

QVariant TNDBDataSet::Lookup(const std::string& keyFields, const QVariant& keyValues,
                             const std::string& resultFields)
{
  QVariant result;
  Rewrapped(*this, [&] {
    // cursor_ is moved directly, without Scroll, so no signals fire and no pending edit is posted.
    // In browse state FieldValue then reads the found row. The saved cursor is put back on every
    // exit, and several result names give a list.
    const int saved = cursor_;
    const int row = FindRow(keyFields, keyValues, {});
    // No matching row has no values (the current row's are not the answer).
    if (row < 0) return;
    cursor_ = row;
    const std::optional<std::vector<std::string>> names = SplitTrimmed(resultFields, ';');
    QVariantList values;
    try {
      for (std::size_t k = 0; names && k < names->size(); ++k)
        values.push_back(FieldValue((*names)[k]));
    } catch (...) {
      cursor_ = saved;
      throw;
    }
    cursor_ = saved;
    if (names && names->size() == 1)
      result = values.front();
    else
      result = values;
  });
  return result;
}

} // namespace orvex
