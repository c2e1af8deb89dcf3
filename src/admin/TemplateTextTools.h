#pragma once
// Text rules of the templates window's editor: the ranges a "replace all" replaces, the colour
// code the colour command works on and the text a style class is searched by. Positions count
// characters of the editor's text.

#include "editors/TextSearch.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace orvex {

struct TextRange
{
  qsizetype Start = 0;
  qsizetype End = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The ranges of text that "replace all" replaces, starting from the selection (replaced whatever
// it holds): every match of what after the selection up to the end of the text, then, once round,
// every match from the start that ends at or before the selection's start. Each range is a range
// of the original text; no range is searched for inside a replacement, so a replacement holding
// what cannot make the run go on for ever. Empty when the selection or what is empty.
std::vector<TextRange> ReplaceAllRanges(QStringView text, QStringView what, TextRange selection,
                                        SearchOptions options);

// The colour code the colour command works on: the selection when it is seven characters starting
// with "#", else the seven characters from the "#" reached by walking back from the caret before a
// blank, ":" or "{" (cut at the end of the text). Nothing otherwise.
std::optional<TextRange> ColourCodeRange(QStringView text, TextRange selection, qsizetype caret);

// The text a click on a style class searches for: the class text up to and including its first
// ",", or all of it.
QString ClassSearchText(const QString& className);

} // namespace orvex
