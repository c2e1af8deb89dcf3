#include "admin/SiteInfoLogic.h"

#include "app/ServerText.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"

#include <memory>

namespace orvex {

namespace {

// caption + the column sum of the first row, or caption + " ????" when the query fails.
QString CountLine(TSiteManager& engine, const QString& caption, const std::string& sql,
                  Charset charset)
{
  std::unique_ptr<TSiteResultSet> result;
  // result is read only after Select reports success.
  if (!engine.Select(sql, result)) return caption + QStringLiteral(" ????");
  // A COUNT without GROUP BY returns one row, and Next moves onto it before sum is read.
  result->Next();
  return caption + FromServer(result->FieldValue("sum"), charset);
}

} // namespace

QStringList SiteInfoLogic::Lines(TSiteManager& engine, const QString& siteName,
                                 const QString& address, Charset charset)
{
  QStringList lines;
  lines << QStringLiteral("Nimi: ") + siteName << QStringLiteral("Verkko-osoite: ") + address;
  std::unique_ptr<TSiteResultSet> modules;
  if (engine.Select("SELECT nm_module, COUNT('nm_id') AS sum FROM nodemodules GROUP BY nm_module",
                    modules)) {
    // A row with module X placed on 12 nodes gives the line "   [X] 12 kohdassa".
    while (modules->Next())
      lines << QStringLiteral("   [") + FromServer(modules->FieldValue("nm_module"), charset) +
                   QStringLiteral("] ") + FromServer(modules->FieldValue("sum"), charset) +
                   QStringLiteral(" kohdassa");
  } else {
    // A failed module query gives this single line in place of all the per-module lines.
    lines << QStringLiteral(" Virhe haussa.");
  }
  lines << CountLine(engine, QStringLiteral("Kohtien lkm: "),
                     "SELECT COUNT('no_id') AS sum FROM nodes", charset)
        << CountLine(engine, QStringLiteral("Tiedostojen lkm: "),
                     "SELECT COUNT('nf_id') AS sum FROM nodefiles", charset)
        << CountLine(engine, QStringLiteral("Käyttäjäryhmien lkm: "),
                     "SELECT COUNT('gr_id') AS sum FROM groups", charset);
  return lines;
}

} // namespace orvex
