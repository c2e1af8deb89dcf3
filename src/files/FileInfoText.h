#pragma once
// The texts of the file information group: sizes in " kt" (1024 bytes) or, below one, in
// " tavua", with the regional thousands separator, and transfer times at a line speed.

#include <QString>
#include <cstdint>

namespace orvex::file_info {

// A size as shown: the value and its unit.
struct SizeText
{
  QString Value; // "1 234"
  QString Unit;  // " kt" or " tavua"
};
// bytes / 1024 rounded to a whole number (halves to the even neighbour) with unit " kt"; below 1
// kt the byte count with unit " tavua".
SizeText Size(std::int64_t bytes);
// The time to move bytes at bitsPerSecond (57344 for 56 kb/s, 262144 for 256 kb/s), whole seconds
// rounded half to even: "~ " + minutes + " min " + seconds + " sek".
QString TransferTime(std::int64_t bytes, std::int64_t bitsPerSecond);

} // namespace orvex::file_info
