#pragma once
// The wait cursor for the length of a scope: shown while a request or another long step runs, and
// put back however the scope is left.

namespace orvex {

class WaitCursor
{
public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace orvex
