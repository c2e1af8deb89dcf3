#pragma once
// Where the markup trimmer reports how far it has come: a progress bar of the window, or nothing.

namespace orvex {

class TrimProgress
{
public:
  virtual ~TrimProgress() = default;
  // Called once before the pass with 1 and the length of the text.
  virtual void SetRange(int minimum, int maximum) = 0;
  // The position reached (every 1000 characters), and 0 at the end.
  virtual void SetPosition(int position) = 0;
};

} // namespace orvex
