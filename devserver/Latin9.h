#pragma once
// The server speaks ISO-8859-15; sources and the XML parser speak UTF-8. Texts cross here.

#include <string>
#include <string_view>

namespace orvex::devserver {

// UTF-8 text as ISO-8859-15 bytes; characters the set lacks become "?". Bytes that do not form
// valid UTF-8 are taken as they are (already ISO-8859-15). Code points below 0x100 become that
// byte, so text that was read as ISO-8859-1 comes back byte for byte.
std::string Latin9(std::string_view utf8);

} // namespace orvex::devserver
