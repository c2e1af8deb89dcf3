#pragma once
// Find in the content: the forward search of the find dialog, with its match-case and whole-word
// options, and the find-next rule that goes on from the start of the text.

#include <QStringView>

namespace orvex {

struct SearchOptions
{
  bool MatchCase = false;
  // The match may not continue a word: a word character of what at either end must not touch a
  // word character of the text (letters, digits and "_").
  bool WholeWord = false;
};

// Position of the first match of what in text at or after from; -1 when none (or what is empty).
qsizetype FindForward(QStringView text, QStringView what, qsizetype from, SearchOptions options);

// The find-next rule: from from to the end of the text, and when nothing is there, from the
// start. -1 when there is no match at all.
qsizetype FindNextMatch(QStringView text, QStringView what, qsizetype from, SearchOptions options);

} // namespace orvex
