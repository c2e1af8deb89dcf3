/*
 * Pure text work behind the templates editor's replace-all, colour and class-search commands: each
 * takes positions in the editor's text and returns a range or text, touching no widget.
 */
#include "admin/TemplateTextTools.h"

#include <algorithm>

namespace orvex {

std::vector<TextRange> ReplaceAllRanges(QStringView text, QStringView what, TextRange selection,
                                        SearchOptions options)
{
  std::vector<TextRange> ranges;
  // An inverted or empty selection, or an empty search text, gives no ranges at all, not even the
  // selection itself.
  if (what.isEmpty() || selection.End <= selection.Start) return ranges;
  ranges.push_back(selection);
  const qsizetype length = what.size();
  // Each search resumes at the end of the last match, so matches never overlap. Example: text
  // "abXab", what "ab", selection {3,5}: nothing after 5, then from the start {0,2} is kept and
  // the match at 3 stops the second loop, since 3 + 2 > 3.
  for (qsizetype at = FindForward(text, what, selection.End, options); at >= 0;
       at = FindForward(text, what, at + length, options))
    ranges.push_back({at, at + length});
  // Once round: from the start up to where the run began.
  for (qsizetype at = FindForward(text, what, 0, options);
       at >= 0 && at + length <= selection.Start;
       at = FindForward(text, what, at + length, options))
    ranges.push_back({at, at + length});
  return ranges;
}

std::optional<TextRange> ColourCodeRange(QStringView text, TextRange selection, qsizetype caret)
{
  if (selection.End - selection.Start == 7 && selection.End <= text.size() &&
      text[selection.Start] == u'#')
    return selection;
  // Walks back from the character before the caret, with the caret clamped to the text. Example:
  // "color:#ff0000" with the caret at 13 meets "#" at 6 and gives {6,13}.
  for (qsizetype i = std::min(caret, text.size()) - 1; i >= 0; --i) {
    const QChar c = text[i];
    if (c == u'#') return TextRange{i, std::min(i + 7, text.size())};
    if (c.isSpace() || c == u':' || c == u'{') break;
  }
  return std::nullopt;
}

QString ClassSearchText(const QString& className)
{
  const qsizetype comma = className.indexOf(QLatin1Char(','));
  // Example: ".a, .b" gives ".a,"; a name without a comma is returned whole.
  return comma < 0 ? className : className.left(comma + 1);
}

} // namespace orvex
