#include "editors/THTMLUtils.h"

#include "editors/TrimProgress.h"

#include <algorithm>
#include <limits>

namespace orvex {

namespace {

// Longer names are kept to this many characters: no list entry is that long, so a cut name is in
// no list and equals no remembered name, as the whole name would.
constexpr std::size_t kNameLimit = 96;

bool IsWhite(char16_t c)
{
  return c == 9 || c == 10 || c == 13 || c == 27 || c == 32;
}

// Ends a tag name or an attribute name.
bool EndsName(char16_t c)
{
  return IsWhite(c) || c == u'>' || c == u'=';
}

char16_t Lower(char16_t c)
{
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

class Pass
{
public:
  Pass(std::u16string_view text, const THTMLUtils& lists, TrimProgress* progress,
       std::u16string& out)
      : t_(text),
        elements_(lists.ElementList()),
        tags_(lists.TagList()),
        attributes_(lists.AttributeList()),
        progress_(progress),
        out_(out)
  {
  }

  void Run();

private:
  struct Name
  {
    std::u16string Text; // lower-cased, at most kNameLimit + 1 characters
    bool Slash = false;  // a "/" anywhere in it
  };

  // The tag name from `from`: up to white space, ">" or "=", or "!--", or "!" not followed by
  // "-".
  Name ReadTagName(std::size_t from);
  // The attribute name from `from`: up to white space, ">" or "=".
  Name ReadAttributeName(std::size_t from);
  // The end of the name that starts at `from` (the first white space, ">" or "=", or the end)
  // and the position of its last "/" (npos when none); remembered for the names that start
  // inside the same stretch, so a stretch is scanned once however many "<" it holds.
  std::size_t NameEnd(std::size_t from, std::size_t& lastSlash);
  Name Collect(std::size_t from, std::size_t end, std::size_t lastSlash) const;
  // Whether the next character that is not white space, from `from` on, is "=".
  bool EqualsFollows(std::size_t from);
  bool InList(const std::u16string& list, std::u16string_view prefix, std::u16string_view name);
  void OpenTag(std::size_t at);
  void Attributes(std::size_t& at, bool& equalsFirst, bool& valueEnds);
  void Report(std::size_t position);

  std::u16string_view t_;
  const std::u16string& elements_;
  const std::u16string& tags_;
  const std::u16string& attributes_;
  TrimProgress* progress_;
  std::u16string& out_;

  bool keep_ = true;
  bool tagAllowed_ = true;
  bool attributeAllowed_ = true;
  bool afterElement_ = true;
  std::u16string lastName_;
  char16_t quote_ = 0;
  bool inTag_ = false;
  bool closing_ = false;
  bool attributeName_ = false;
  bool inValue_ = false;
  // The attribute now read has had its "=" (its value has begun or ended).
  bool hadValue_ = false;
  // Inside the opening tag of a removed element: at its ">" the element ends when it is a link or
  // closed by "/>".
  bool elementTagOpen_ = false;
  bool elementVoid_ = false;
  // The "<" at this position opened a tag inside a removed element: nothing more happens here.
  bool skip_ = false;

  // The stretch scanned by NameEnd: [scanFrom_, scanEnd_) holds no name end.
  std::size_t scanFrom_ = std::numeric_limits<std::size_t>::max();
  std::size_t scanEnd_ = 0;
  std::size_t scanLastSlash_ = std::u16string_view::npos;
  // The white space run scanned by EqualsFollows: [whiteFrom_, whiteEnd_) is white.
  std::size_t whiteFrom_ = std::numeric_limits<std::size_t>::max();
  std::size_t whiteEnd_ = 0;
  std::u16string probe_;
};

std::size_t Pass::NameEnd(std::size_t from, std::size_t& lastSlash)
{
  if (from < scanFrom_ || from > scanEnd_) {
    scanFrom_ = from;
    scanEnd_ = from;
    scanLastSlash_ = std::u16string_view::npos;
  }
  while (scanEnd_ < t_.size() && !EndsName(t_[scanEnd_])) {
    if (t_[scanEnd_] == u'/') scanLastSlash_ = scanEnd_;
    ++scanEnd_;
  }
  lastSlash = scanLastSlash_ != std::u16string_view::npos && scanLastSlash_ >= from
                  ? scanLastSlash_
                  : std::u16string_view::npos;
  return scanEnd_;
}

Pass::Name Pass::Collect(std::size_t from, std::size_t end, std::size_t lastSlash) const
{
  Name name;
  name.Slash = lastSlash != std::u16string_view::npos;
  const std::size_t kept = std::min(end - from, kNameLimit + 1);
  name.Text.reserve(kept);
  for (std::size_t i = from; i < from + kept; ++i)
    name.Text += Lower(t_[i]);
  return name;
}

Pass::Name Pass::ReadTagName(std::size_t from)
{
  // Comments and the "!" declarations of conditional comments end their names early.
  if (from < t_.size() && t_[from] == u'!') {
    const bool dash = from + 1 < t_.size() && t_[from + 1] == u'-';
    if (!dash) return Name{u"!", false};
    if (from + 2 < t_.size() && t_[from + 2] == u'-') return Name{u"!--", false};
  }
  std::size_t lastSlash = 0;
  const std::size_t end = NameEnd(from, lastSlash);
  return Collect(from, end, lastSlash);
}

Pass::Name Pass::ReadAttributeName(std::size_t from)
{
  std::size_t lastSlash = 0;
  const std::size_t end = NameEnd(from, lastSlash);
  return Collect(from, end, lastSlash);
}

bool Pass::EqualsFollows(std::size_t from)
{
  if (from < whiteFrom_ || from > whiteEnd_) {
    whiteFrom_ = from;
    whiteEnd_ = from;
  }
  while (whiteEnd_ < t_.size() && IsWhite(t_[whiteEnd_]))
    ++whiteEnd_;
  return whiteEnd_ < t_.size() && t_[whiteEnd_] == u'=';
}

bool Pass::InList(const std::u16string& list, std::u16string_view prefix, std::u16string_view name)
{
  // A name is in a list when the list holds "," + name + ",".
  probe_.assign(u",");
  probe_ += prefix;
  probe_ += name;
  probe_ += u',';
  return list.find(probe_) != std::u16string::npos;
}

void Pass::OpenTag(std::size_t at)
{
  if (afterElement_) tagAllowed_ = true;
  const Name name = ReadTagName(at + 1);
  inTag_ = true;
  closing_ = name.Slash;
  attributeName_ = false;
  inValue_ = false;
  hadValue_ = false;
  if (closing_) inTag_ = false;
  elementTagOpen_ = false;
  if (name.Text.empty()) return;
  if (!tagAllowed_) {
    // Inside a removed element only its own closing tag counts.
    if (closing_ && name.Text.size() == lastName_.size() + 1 && name.Text[0] == u'/' &&
        std::u16string_view(name.Text).substr(1) == lastName_)
      afterElement_ = true;
    skip_ = true;
    return;
  }
  const std::u16string_view bare =
      closing_ && name.Text[0] == u'/' ? std::u16string_view(name.Text).substr(1) : name.Text;
  keep_ = !InList(tags_, {}, bare);
  afterElement_ = false;
  tagAllowed_ = !InList(elements_, {}, name.Text);
  if (!tagAllowed_ && !closing_) {
    elementTagOpen_ = true;
    elementVoid_ = name.Text == u"link";
  }
  lastName_ = name.Text;
  attributeAllowed_ = true;
  attributeName_ = false;
}

void Pass::Attributes(std::size_t& at, bool& equalsFirst, bool& valueEnds)
{
  const char16_t c = t_[at];
  const bool valueGoingOn = attributeName_ && inValue_;
  if (c == u'>') attributeAllowed_ = true;
  if (attributeName_ && !inValue_ && c == u'=') {
    inValue_ = true;
    hadValue_ = true;
    std::size_t next = at + 1;
    while (next < t_.size() && IsWhite(t_[next]))
      ++next;
    if (next < t_.size() && (t_[next] == u'"' || t_[next] == u'\'')) {
      quote_ = t_[next];
      equalsFirst = true;
      at = next;
      // An empty quoted value ends at its opening quote.
      valueEnds = at + 1 < t_.size() && t_[at + 1] == quote_;
    } else {
      quote_ = u' ';
      if (next > at + 1) {
        equalsFirst = true;
        at = next - 1;
      }
      valueEnds = at + 1 >= t_.size() || IsWhite(t_[at + 1]) || t_[at + 1] == u'>';
    }
    return;
  }
  if (valueGoingOn) {
    // A quoted value ends before its closing quote, an unquoted one before white space; both
    // end before a ">".
    if (at + 1 >= t_.size()) {
      valueEnds = true;
    } else {
      const char16_t next = t_[at + 1];
      valueEnds = next == u'>' || (quote_ == u' ' ? IsWhite(next) : next == quote_);
    }
    return;
  }
  if (!IsWhite(c)) return;
  // White space between an attribute's name and its "=" belongs to that attribute; any other
  // white space starts the next attribute, which is judged on its own.
  if (attributeName_ && !hadValue_ && EqualsFollows(at + 1)) return;
  attributeAllowed_ = true;
  const Name name = ReadAttributeName(at + 1);
  attributeName_ = !name.Text.empty();
  inValue_ = false;
  hadValue_ = false;
  if (attributeName_) attributeAllowed_ = !InList(attributes_, u"*:", name.Text);
}

void Pass::Report(std::size_t position)
{
  if (progress_ != nullptr && position % 1000 == 0)
    progress_->SetPosition(static_cast<int>(std::min<std::size_t>(
        position, static_cast<std::size_t>(std::numeric_limits<int>::max()))));
}

void Pass::Run()
{
  const std::size_t n = t_.size();
  if (n == 0) return;
  if (progress_ != nullptr)
    progress_->SetRange(
        1, static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max())));
  out_.reserve(out_.size() + n);
  std::size_t at = 0;
  while (at < n) {
    Report(at + 1);
    const char16_t c = t_[at];
    if (at > 0 && t_[at - 1] == u'>') {
      inTag_ = false;
      closing_ = false;
      attributeName_ = false;
      inValue_ = false;
    }
    if (!keep_) {
      // Inside a tag that is removed: a comment ends at "-->", any other tag at ">".
      if (lastName_ == u"!--")
        keep_ = at >= 2 && t_[at - 2] == u'-' && t_[at - 1] == u'-' && c == u'>';
      else
        keep_ = c == u'>';
      ++at;
      continue;
    }
    skip_ = false;
    if (c == u'<') {
      OpenTag(at);
      if (skip_) {
        ++at;
        continue;
      }
    }
    bool equalsFirst = false;
    bool valueEnds = false;
    if (inTag_) Attributes(at, equalsFirst, valueEnds);
    if (keep_ && tagAllowed_ && attributeAllowed_) {
      if (equalsFirst) out_ += u'=';
      const bool lower = (inTag_ || closing_ || attributeName_) && !inValue_;
      out_ += lower ? Lower(t_[at]) : t_[at];
    }
    if (valueEnds) inValue_ = false;
    if (elementTagOpen_ && t_[at] == u'>') {
      // A removed element without content ends with its own tag.
      elementTagOpen_ = false;
      if (elementVoid_ || (at > 0 && t_[at - 1] == u'/')) tagAllowed_ = true;
    }
    ++at;
  }
  if (progress_ != nullptr) progress_->SetPosition(0);
}

} // namespace

THTMLUtils::THTMLUtils()
{
  SetTrimType(MSWord);
}

void THTMLUtils::SetTrimType(int type)
{
  trimType_ = type;
  if (type == MSWord) {
    elements_ = u",head,xml,link,v:shapetype,v:shape,";
    tags_ = u",?xml:namespace,font,html,body,div,style,!--,o:,!,span,o:p,tbody,thead,";
    attributes_ = u",*:style,*:class,";
  } else {
    elements_.clear();
    tags_.clear();
    attributes_.clear();
  }
}

void THTMLUtils::TrimMarkUp(std::u16string_view input, TrimProgress* progress,
                            std::u16string& output)
{
  output.clear();
  if (trimType_ >= 3) {
    output.assign(input);
    return;
  }
  Pass(input, *this, progress, output).Run();
}

} // namespace orvex
