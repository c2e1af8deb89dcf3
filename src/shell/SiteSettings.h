#pragma once
// The keys of site.ini and their defaults: a site's section as read when the site is opened, the
// program-wide [Settings] and [System] keys with the defaults of the site opening and with those
// of the settings window, and the settings window's writing of them. Texts of site.ini are UTF-8
// (it is a local file; the server's 8-bit texts are converted where they meet the engine).
//
// Every window uses one file: Folders::SiteIniPath(), the site.ini of the working folder.

#include <optional>
#include <string>
#include <vector>

namespace orvex {

class IniFile;
class TCryptText;

// The name proposed for a site that has no name yet.
inline constexpr char kNewSiteName[] = "Uusi sivusto";
// The current site name while an unlisted site ("Muu") is being opened.
inline constexpr char kOtherSiteName[] = "Kirjoita osoite";

// One site's section as the site opening reads it.
struct SiteConfig
{
  std::string SiteName = "Site????";
  std::string BaseUrl = "xxx";
  std::string User;
  bool UseProxy = false;
  std::string ProxyServer;
  int ProxyPort = 0;
  std::string ProxyUser;
  std::string ProxyPassword; // unscrambled
  std::string ProxyAuth;
  // StyleSheet1 (default "style.css"), StyleSheet2, ... up to the first empty one.
  std::vector<std::string> StyleSheets;
};

// Reads section with the site opening's defaults. Throws std::runtime_error (ConversionError
// among them) when the stored ProxyPwd cannot be decoded; the message names the fault.
SiteConfig ReadSiteConfig(const IniFile& ini, const std::string& section, TCryptText& crypt);
// The unlisted site: address [Settings] LastOtherSite, no login name, name "Kirjoita osoite", no
// proxy and the one style sheet "style.css".
SiteConfig ReadOtherSiteConfig(const IniFile& ini);
// The address of a style sheet: absolute ones ("http://", "https://") as they are, others after
// baseUrl.
std::string StyleSheetAddress(const std::string& baseUrl, const std::string& name);

// The [Settings] and [System] keys with the defaults of the site opening.
struct ProgramSettings
{
  std::string LastUsed;
  std::string LastOtherSite;
  std::string HelpUrl;
  bool HelpOnFloat = false;
  bool ShowHelpInManager = true;
  bool Images = true;
  bool MultiUser = true;
  int SelWidth = 216;
  bool ConfirmUpdate = false; // only the exact text "true"
  int ContentFontSize = 10;
  std::string ContentFont = "Courier";
  bool HtmlEdit = false; // "true" in any letter case
};
ProgramSettings ReadOpeningSettings(const IniFile& ini);

// Everything the settings window shows and saves, with the settings window's defaults.
struct SettingsValues
{
  // [System]
  bool HtmlEdit = false; // only the exact text "true"
  // [Settings]
  int SelWidth = 200;
  std::string ContentFont = "Courier New";
  int ContentFontSize = 10;
  bool ConfirmUpdate = false; // only the exact text "true"
  bool ShowHelpInManager = false;
  bool HelpOnFloat = false;
  bool ShowHelpInBrowser = false;
  std::string HelpUrl;
  // The site's section
  std::string SiteName;
  std::vector<std::string> StyleSheets; // StyleSheet1, ... up to the first missing or empty one
  std::string User;
  std::string BaseUrl;
  bool UseProxy = false;
  std::string ProxyServer;
  std::optional<int> ProxyPort; // nothing: the stored port is left as it is
  std::string ProxyUser;
  std::string ProxyPassword; // unscrambled
  std::string ProxyAuth;
};

// Reads what the settings window shows for the site siteName; an empty siteName is a new site,
// named "Uusi sivusto", that has only the program-wide values. A ProxyPwd that cannot be decoded
// reads as an empty password.
SettingsValues ReadSettingsValues(const IniFile& ini, const std::string& siteName,
                                  TCryptText& crypt);
// Writes the values in the settings window's order. When values.SiteName differs from openedName
// (empty for a new site), the section openedName and any section already called values.SiteName
// are erased first, with every key in them: the caller has asked before replacing another site
// (see ReplacesOtherSection). Does not flush.
void WriteSettingsValues(IniFile& ini, const std::string& openedName, const SettingsValues& values,
                         TCryptText& crypt);

// Why a name cannot be a site's name: it would not read back as a section title, or it is the
// title of one of the program's own sections ([Settings], [System], [Sites]).
enum class SiteNameFault
{
  None,
  Bracket,
  ProgramSection,
};
SiteNameFault CheckSiteName(const std::string& name);
// Whether saving the site opened as openedName (empty: a new site) under name would write over
// another section of the file.
bool ReplacesOtherSection(const IniFile& ini, const std::string& openedName,
                          const std::string& name);
// The message shown when site.ini exists but cannot be read (and so is left as it is).
std::string UnreadableSettingsMessage(const std::string& path);

// The SiteName values of the sections that have a non-empty SiteName, in file order.
std::vector<std::string> ListedSites(const IniFile& ini);

// A password as stored in ProxyPwd: scrambled when not empty, then three hex digits per byte.
std::string EncodeProxyPassword(const std::string& password, TCryptText& crypt);
// The stored ProxyPwd back as the password; throws std::runtime_error when it cannot be decoded.
std::string DecodeProxyPassword(const std::string& stored, TCryptText& crypt);

// Whether text begins with "http://" or "https://".
bool IsWebAddress(const std::string& text);

} // namespace orvex
