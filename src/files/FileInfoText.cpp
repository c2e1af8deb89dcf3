/*
 * Builds the shown size text, with regional thousands grouping and a unit chosen by magnitude, and
 * an estimated transfer time in minutes and seconds.
 */
#include "files/FileInfoText.h"

#include "platform/Regional.h"

#include <cmath>

namespace orvex::file_info {

namespace {

std::int64_t RoundHalfEven(double value)
{
  // std::nearbyint uses the current rounding mode; under the default mode halves go to the even
  // neighbour, so 2.5 becomes 2.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

} // namespace

SizeText Size(std::int64_t bytes)
{
  const double kilobytes = static_cast<double>(bytes) / 1024.0;
  if (kilobytes < 1)
    return {QString::fromStdString(FormatThousands(bytes)), QStringLiteral(" tavua")};
  return {QString::fromStdString(FormatThousands(RoundHalfEven(kilobytes))), QStringLiteral(" kt")};
}

QString TransferTime(std::int64_t bytes, std::int64_t bitsPerSecond)
{
  // Example: 1000000 bytes at 57344 bits/s is 139.51 s, which rounds to 140 and is shown as "~ 2
  // min 20 sek".
  const std::int64_t seconds =
      RoundHalfEven(static_cast<double>(bytes) * 8.0 / static_cast<double>(bitsPerSecond));
  return QStringLiteral("~ %1 min %2 sek").arg(seconds / 60).arg(seconds % 60);
}

} // namespace orvex::file_info
