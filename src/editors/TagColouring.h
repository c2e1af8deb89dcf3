#pragma once
// The colour of every character of the source text (black or blue), kept in step with the
// text's edits, and the full colouring pass that decides it from the text alone. Positions are
// those of the editor's document: one per character, one per line break, plus the document's
// closing separator, so the colours of a document of n positions are n entries.

#include <QStringView>
#include <utility>
#include <vector>

namespace orvex {

class TagColouring
{
public:
  using Colours = std::vector<unsigned char>;   // 0 black, 1 blue
  using Span = std::pair<qsizetype, qsizetype>; // [first, last)

  // The full pass over text: from each "<" to the first ">" at or after it, inclusive, is blue;
  // the next "<" is looked for after that ">"; a "<" with no later ">" ends the pass. The result
  // has one entry more than text (the closing separator, black).
  static Colours FullPass(QStringView text);

  qsizetype Size() const { return static_cast<qsizetype>(colours_.size()); }
  bool Blue(qsizetype position) const;
  // The blue runs inside [first, last), each as [begin, end).
  std::vector<Span> BlueRuns(qsizetype first, qsizetype last) const;

  // Every one of size positions black.
  void Reset(qsizetype size);
  // An edit of the text: removed positions at position go, added ones come in the given colour.
  // Out-of-range counts are clipped.
  void Edit(qsizetype position, qsizetype removed, qsizetype added, bool blue);
  // Takes next as the colours (of the same size; otherwise it replaces them wholly and the whole
  // range is reported) and returns the spans whose colour changed, in order.
  std::vector<Span> Assign(Colours next);

private:
  Colours colours_;
};

} // namespace orvex
