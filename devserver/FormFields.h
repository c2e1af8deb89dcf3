#pragma once
// Form-encoded fields (the login body): name=value pairs joined by "&", %XX and "+" decoded.

#include <map>
#include <string>
#include <string_view>

namespace orvex::devserver {

class FormFields
{
public:
  // Decodes %XX (two hex digits) to its byte and, with plusIsSpace, "+" to a blank; a "%" that
  // is not followed by two hex digits stays as it is.
  static std::string Decode(std::string_view text, bool plusIsSpace);

  // Reads "a=1&b=2"; the first value of a repeated name wins.
  explicit FormFields(std::string_view body);

  bool Has(const std::string& name) const { return fields_.count(name) != 0; }
  // The value, or empty text when the field is missing.
  std::string Value(const std::string& name) const;

private:
  std::map<std::string, std::string> fields_;
};

} // namespace orvex::devserver
