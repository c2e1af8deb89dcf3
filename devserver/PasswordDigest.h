#pragma once

#include <string>
#include <string_view>

namespace orvex::devserver {

// The stored password of a user: MD5 of user + "&" + password + "&" as 32 upper-case hex digits.
std::string PasswordDigest(std::string_view user, std::string_view password);

} // namespace orvex::devserver
