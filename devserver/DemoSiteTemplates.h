#pragma once
// The demo site's template folders beyond the language folders themselves: subfolders of
// templates and style sheets in both languages.

#include <string>
#include <utility>
#include <vector>

namespace orvex::devserver {

// Paths relative to the site root and their texts in UTF-8 (the seeding stores them in the site's
// ISO-8859-15).
std::vector<std::pair<std::string, std::string>> DemoTemplateFiles();

} // namespace orvex::devserver
