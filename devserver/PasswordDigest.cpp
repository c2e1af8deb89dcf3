/*
 * Builds the text user&password&, hashes it with MD5 through OpenSSL's one-shot EVP_Digest and
 * writes each digest byte as two upper-case hex digits, high nibble first.
 */
#include "devserver/PasswordDigest.h"

#include <openssl/evp.h>

namespace orvex::devserver {

std::string PasswordDigest(std::string_view user, std::string_view password)
{
  const std::string text = std::string(user) + "&" + std::string(password) + "&";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

} // namespace orvex::devserver
