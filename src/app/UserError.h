#pragma once
// A refusal the program anticipated (a server refusal, a value that does not convert): the
// command that ran it catches it at its end and shows Message(), and the user's edits stay where
// they are. Anything else that escapes a command is a fault nobody anticipated and goes to the
// application error handler.

#include <QString>
#include <stdexcept>

namespace orvex {

class UserError : public std::runtime_error
{
public:
  explicit UserError(const QString& message) : std::runtime_error(message.toStdString()) {}
  // The message as shown to the user.
  QString Message() const { return QString::fromUtf8(what()); }
};

} // namespace orvex
