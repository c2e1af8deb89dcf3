/*
 * Runs a console script. SqlScript splits it into statements, and statements of a kind not run are
 * reported and emptied. Each statement is then sent through ExecuteUpdate in order, and every
 * outcome is counted and passed to OnLog. Statement and error bytes are converted from the charset
 * only for display.
 */
#include "database/SqlConsole.h"

#include "app/ServerText.h"
#include "database/SqlScript.h"
#include "protocol/TSiteManager.h"

#include <exception>

namespace orvex {

SqlConsole::SqlConsole(TSiteManager& engine, Charset charset) : engine_(engine), charset_(charset)
{
}

QString SqlConsole::OkEntry(std::string_view statement) const
{
  return QStringLiteral("*** Komento suoritettu ***\r\n * Komento: ") +
         FromServer(statement, charset_) + QStringLiteral("\r\n * OK. ");
}

QString SqlConsole::FailedEntry(std::string_view statement, std::string_view lastError) const
{
  return QStringLiteral("*** Virhe komennossa ***\r\n * Komento: ") +
         FromServer(statement, charset_) + QStringLiteral("\r\n * Virheteksti: ") +
         FromServer(SqlScript::ErrorText(lastError), charset_);
}

QString SqlConsole::Summary(Counts counts)
{
  return QStringLiteral("*** Komennot suoritettu ***\r\n * OK : %1 kpl.\r\n * Virheellisiä: %2 "
                        "kpl.")
      .arg(counts.Ok)
      .arg(counts.Failed);
}

SqlConsole::Counts SqlConsole::Run(std::string_view script)
{
  Counts counts;
  std::vector<std::string> statements = SqlScript::Statements(script);
  for (std::string& statement : statements) {
    // The refused statement is emptied rather than removed, so it is still sent below and counted
    // like any other.
    if (SqlScript::Accepted(statement)) continue;
    if (OnMessage)
      OnMessage(QStringLiteral("Komentoa ei tunnistettu. ") + FromServer(statement, charset_) +
                QStringLiteral(". Komentoa ei suoriteta."));
    statement.clear();
  }
  // An exception ends the run at that statement; the later statements are not sent, and the counts
  // so far are still returned.
  try {
    for (const std::string& statement : statements) {
      int changed = 0;
      if (engine_.ExecuteUpdate(statement, changed)) {
        ++counts.Ok;
        if (OnLog) OnLog(OkEntry(statement), true);
      } else {
        ++counts.Failed;
        // LastError is read right after the failing call, before the next statement can replace
        // it.
        if (OnLog) OnLog(FailedEntry(statement, engine_.LastError()), false);
      }
    }
  } catch (const std::exception& error) {
    if (OnMessage) OnMessage(QStringLiteral("Virhe: ") + QString::fromUtf8(error.what()));
  }
  return counts;
}

} // namespace orvex
