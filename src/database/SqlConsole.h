#pragma once
// The run of the database console: the statements of a script, each checked for its kind and sent
// with ExecuteUpdate, every outcome written to the log, the failures counted. The window shows
// the log entries and messages; this class holds no widgets.

#include "platform/Codec.h"

#include <QString>
#include <functional>
#include <string_view>

namespace orvex {

class TSiteManager;

class SqlConsole
{
public:
  struct Counts
  {
    int Ok = 0;
    int Failed = 0;
  };

  // charset: of the statements' bytes, for the texts shown.
  SqlConsole(TSiteManager& engine, Charset charset);

  // A message for the user: a statement of a kind the console does not run, or an error that
  // ended the run ("Virhe: " + its text).
  std::function<void(const QString& message)> OnMessage;
  // A log entry (lines separated by "\r\n"): ok tells a success from a failure.
  std::function<void(const QString& entry, bool ok)> OnLog;

  // Runs every statement of the script in order. A statement of a kind not run is replaced by an
  // empty one, which is sent as well; a failing statement is logged and the run goes on.
  Counts Run(std::string_view script);

  // The log entries.
  QString OkEntry(std::string_view statement) const;
  QString FailedEntry(std::string_view statement, std::string_view lastError) const;
  static QString Summary(Counts counts);

private:
  TSiteManager& engine_;
  Charset charset_;
};

} // namespace orvex
