#pragma once

#include <string>
#include <string_view>

namespace orvex {

// The 8-bit character sets the server and the client exchange texts in.
enum class Charset
{
  Iso8859_15,  // every language but Russian
  Windows1251, // "ru"
};

// Charset of a site language code: "ru" (any case) is Windows-1251, the rest ISO-8859-15.
Charset CharsetForLanguage(std::string_view languageCode);

// The iconv name of a charset, e.g. "ISO-8859-15".
const char* CharsetName(Charset charset);

// Converts 8-bit text to UTF-8. A byte the charset leaves undefined becomes U+FFFD.
std::string ToUtf8(std::string_view bytes, Charset charset = Charset::Iso8859_15);

// Converts UTF-8 to 8-bit text. A character the charset cannot hold, and every byte of a
// malformed UTF-8 sequence, becomes '?'.
std::string FromUtf8(std::string_view utf8, Charset charset = Charset::Iso8859_15);

// The byte of one Unicode code point in a charset, or -1 when the charset cannot hold it.
int CodePointToByte(char32_t codePoint, Charset charset = Charset::Iso8859_15);

// The Unicode code point of one byte in a charset, or -1 when the byte is undefined there.
int ByteToCodePoint(unsigned char byte, Charset charset = Charset::Iso8859_15);

} // namespace orvex
