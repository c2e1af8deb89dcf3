/*
 * Decides for each file whether a clashing upload is sent, and remembers a "to all" answer so
 * later clashes skip the question.
 */
#include "admin/UploadClashes.h"

namespace orvex {

QStringList UploadClashes::Buttons()
{
  return {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("N&o to All"),
          QStringLiteral("Yes to &All")};
}

bool UploadClashes::Send(bool clash, const std::function<int()>& ask)
{
  if (!clash) return true;
  if (toAll_ != ToAll::None) return toAll_ == ToAll::Yes;
  switch (ask()) {
  case Yes:
    return true;
  case YesToAll:
    toAll_ = ToAll::Yes;
    return true;
  case NoToAll:
    toAll_ = ToAll::No;
    return false;
  // "&No", -1 and any other index refuse this file only.
  default:
    return false;
  }
}

} // namespace orvex
