#pragma once
// Small text helpers the server's modules and its HTTP front share. Texts are ISO-8859-15 bytes.

#include <string>
#include <string_view>

namespace orvex::devserver {

// The text with its letters in lower case (names of headers, parameters, columns and types).
std::string Lower(std::string_view text);

// The local time as the site database keeps date-times: "yyyy-mm-dd hh:mm:ss".
std::string NowText();

} // namespace orvex::devserver
