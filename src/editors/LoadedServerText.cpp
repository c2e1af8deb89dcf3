#include "editors/LoadedServerText.h"

#include "app/ServerText.h"

#include <array>

namespace orvex {

QString LoadedServerText::Load(std::string_view bytes, Charset charset)
{
  loaded_ = true;
  charset_ = charset;
  bytes_.assign(bytes);
  text_ = FromServerText(bytes, charset);

  // Counts of CR LF, LF and lone CR; the first of the largest wins, CR LF on a tie.
  std::array<std::size_t, 3> counts{};
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] == '\r') {
      const bool pair = i + 1 < bytes_.size() && bytes_[i + 1] == '\n';
      ++counts[pair ? 0 : 2];
      if (pair) ++i;
    } else if (bytes_[i] == '\n') {
      ++counts[1];
    }
  }
  static constexpr std::array<const char*, 3> forms = {"\r\n", "\n", "\r"};
  std::size_t most = 0;
  for (std::size_t form = 1; form < counts.size(); ++form)
    if (counts[form] > counts[most]) most = form;
  lineBreak_ = forms[most];
  return text_;
}

void LoadedServerText::Clear()
{
  loaded_ = false;
  bytes_.clear();
  text_.clear();
  lineBreak_ = "\r\n";
}

std::string LoadedServerText::ToServer(const QString& text, Charset charset) const
{
  if (!loaded_ || charset != charset_) return ToServerHtml(text, charset);
  const qsizetype n = text.size();
  const qsizetype m = text_.size();
  qsizetype prefix = 0;
  while (prefix < n && prefix < m && text[prefix] == text_[prefix])
    ++prefix;
  if (prefix == n && prefix == m) return bytes_;
  qsizetype suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix &&
         text[n - 1 - suffix] == text_[m - 1 - suffix])
    ++suffix;

  // Byte offsets of the prefix's end and the suffix's start: one byte per character of the 8-bit
  // text, two for a CR LF.
  std::size_t prefixEnd = 0;
  std::size_t suffixStart = bytes_.size();
  {
    qsizetype position = 0;
    for (std::size_t i = 0; i <= bytes_.size(); ++position) {
      if (position == prefix) prefixEnd = i;
      if (position == m - suffix) {
        suffixStart = i;
        break;
      }
      i += bytes_[i] == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n' ? 2 : 1;
    }
  }

  // A lone CR ending the kept beginning, or a lone LF starting the kept end, joins the changed
  // part when the bytes on its other side would make a CR LF of it.
  for (bool moved = true; moved;) {
    moved = false;
    const qsizetype middleEnd = n - suffix;
    const bool middle = prefix < middleEnd;
    const bool lfFollows = middle ? text[prefix] == u'\n' && lineBreak_.front() == '\n'
                                  : suffixStart < bytes_.size() && bytes_[suffixStart] == '\n';
    if (prefixEnd > 0 && bytes_[prefixEnd - 1] == '\r' && lfFollows) {
      --prefix;
      --prefixEnd;
      moved = true;
      continue;
    }
    const bool crPrecedes = middle ? text[middleEnd - 1] == u'\r' ||
                                         (text[middleEnd - 1] == u'\n' && lineBreak_.back() == '\r')
                                   : prefixEnd > 0 && bytes_[prefixEnd - 1] == '\r';
    if (suffixStart < bytes_.size() && bytes_[suffixStart] == '\n' && crPrecedes) {
      --suffix;
      ++suffixStart;
      moved = true;
    }
  }

  std::string out = bytes_.substr(0, prefixEnd);
  out += ToServerHtml(text.mid(prefix, n - suffix - prefix), charset, lineBreak_);
  out.append(bytes_, suffixStart);
  return out;
}

} // namespace orvex
