#pragma once
// The error a dataset raises: its text is the dataset's name, ": " and the message (the message
// alone when the dataset has no name). It is a refusal the program anticipates, so a command that
// meets one shows its text and the user's edits stay where they are.

#include "app/UserError.h"

namespace orvex {

class EDatabaseError : public UserError
{
public:
  // reason: the first message of a chain of re-raised errors (the message itself when empty).
  EDatabaseError(const QString& dataSetName, const QString& message, const QString& reason = {})
      : UserError(dataSetName.isEmpty() ? message : dataSetName + QStringLiteral(": ") + message),
        reason_(reason.isEmpty() ? message : reason)
  {
  }
  // What was refused, without the names and error classes that re-raising added
  // ("Record not found or changed by another user").
  const QString& Reason() const { return reason_; }

private:
  QString reason_;
};

} // namespace orvex
