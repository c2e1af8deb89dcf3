#pragma once
// The answers to the question about an uploaded template that would replace one of the same name:
// "&Yes" and "&No" answer for one file, "Yes to &All" and "N&o to All" for every later clash too.

#include <QStringList>
#include <functional>

namespace orvex {

class UploadClashes
{
public:
  // The buttons of the question, in order; the question answers the index of the one pressed (-1
  // when it was closed without one, which counts as "&No").
  static QStringList Buttons();
  enum Answer
  {
    Yes = 0,
    No = 1,
    NoToAll = 2,
    YesToAll = 3,
  };

  // Whether a file goes to the server: always when it clashes with nothing; for a clash, by the
  // earlier "to all" answer, or else by ask().
  bool Send(bool clash, const std::function<int()>& ask);

private:
  enum class ToAll
  {
    None,
    Yes,
    No,
  };
  ToAll toAll_ = ToAll::None;
};

} // namespace orvex
