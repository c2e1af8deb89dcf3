/*
 * Keeps one byte per document position, 0 for black and 1 for blue. FullPass works the colours out
 * afresh from the text, and Edit keeps the stored vector in line with the document between passes.
 * Assign takes a fresh pass's result and returns only the spans whose colour differs, so a caller
 * can repaint just those.
 */
#include "editors/TagColouring.h"

#include <algorithm>

namespace orvex {

TagColouring::Colours TagColouring::FullPass(QStringView text)
{
  Colours out(static_cast<std::size_t>(text.size()) + 1, 0);
  qsizetype open = text.indexOf(u'<');
  while (open >= 0) {
    const qsizetype close = text.indexOf(u'>', open);
    if (close < 0) break;
    // Everything from "<" to its ">" is marked. For "a<b>c" the result is 0,1,1,1,0, plus the
    // black separator.
    std::fill(out.begin() + open, out.begin() + close + 1, 1);
    open = text.indexOf(u'<', close);
  }
  return out;
}

bool TagColouring::Blue(qsizetype position) const
{
  return position >= 0 && position < Size() && colours_[static_cast<std::size_t>(position)] != 0;
}

std::vector<TagColouring::Span> TagColouring::BlueRuns(qsizetype first, qsizetype last) const
{
  std::vector<Span> runs;
  // Clamping last to no less than first makes an inverted range come out empty.
  first = std::clamp<qsizetype>(first, 0, Size());
  last = std::clamp<qsizetype>(last, first, Size());
  const auto begin = colours_.begin();
  auto it = std::find(begin + first, begin + last, 1);
  while (it != begin + last) {
    const auto end = std::find(it, begin + last, 0);
    runs.emplace_back(it - begin, end - begin);
    it = std::find(end, begin + last, 1);
  }
  return runs;
}

void TagColouring::Reset(qsizetype size)
{
  colours_.assign(static_cast<std::size_t>(std::max<qsizetype>(size, 0)), 0);
}

void TagColouring::Edit(qsizetype position, qsizetype removed, qsizetype added, bool blue)
{
  position = std::clamp<qsizetype>(position, 0, Size());
  removed = std::clamp<qsizetype>(removed, 0, Size() - position);
  added = std::max<qsizetype>(added, 0);
  const auto at = colours_.begin() + position;
  // When the counts are equal, the entries are overwritten in place, so the tail is not shifted
  // twice.
  if (removed == added) {
    std::fill(at, at + added, blue ? 1 : 0);
    return;
  }
  colours_.erase(at, at + removed);
  colours_.insert(colours_.begin() + position, static_cast<std::size_t>(added), blue ? 1 : 0);
}

std::vector<TagColouring::Span> TagColouring::Assign(Colours next)
{
  std::vector<Span> changed;
  if (next.size() != colours_.size()) {
    colours_ = std::move(next);
    if (!colours_.empty()) changed.emplace_back(0, Size());
    return changed;
  }
  auto a = colours_.cbegin();
  auto b = next.cbegin();
  const auto end = colours_.cend();
  while (true) {
    std::tie(a, b) = std::mismatch(a, end, b);
    if (a == end) break;
    const qsizetype first = a - colours_.cbegin();
    // A changed span ends where the two agree again.
    while (a != end && *a != *b) {
      ++a;
      ++b;
    }
    changed.emplace_back(first, a - colours_.cbegin());
  }
  colours_ = std::move(next);
  return changed;
}

} // namespace orvex
