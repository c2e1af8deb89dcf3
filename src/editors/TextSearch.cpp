/*
 * Substring search over a string view, with whole-word hits filtered by the characters at each end
 * and FindNextMatch wrapping to the start.
 */
#include "editors/TextSearch.h"

#include <algorithm>

namespace orvex {

namespace {

bool IsWordChar(QChar c)
{
  return c.isLetterOrNumber() || c == u'_';
}

bool AtWordBounds(QStringView text, qsizetype at, qsizetype length)
{
  if (at > 0 && IsWordChar(text[at]) && IsWordChar(text[at - 1])) return false;
  const qsizetype end = at + length;
  // Example: "cat" at 0 in "category" fails here, since "t" touches "e".
  return !(end < text.size() && IsWordChar(text[end - 1]) && IsWordChar(text[end]));
}

} // namespace

qsizetype FindForward(QStringView text, QStringView what, qsizetype from, SearchOptions options)
{
  if (what.isEmpty()) return -1;
  const Qt::CaseSensitivity cs = options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A negative from starts at 0; a from past the end finds nothing.
  qsizetype at = text.indexOf(what, std::clamp<qsizetype>(from, 0, text.size()), cs);
  while (at >= 0 && options.WholeWord && !AtWordBounds(text, at, what.size()))
    at = text.indexOf(what, at + 1, cs);
  return at;
}

qsizetype FindNextMatch(QStringView text, QStringView what, qsizetype from, SearchOptions options)
{
  const qsizetype at = FindForward(text, what, from, options);
  return at >= 0 ? at : FindForward(text, what, 0, options);
}

} // namespace orvex
