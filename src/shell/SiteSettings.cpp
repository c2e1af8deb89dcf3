/*
 * Reads and writes the site and program settings in the INI file. Each site has a section named
 * after it, and the Settings and System sections hold values for the whole program. Proxy
 * passwords are stored encrypted with TCryptText and hex-encoded. The opening path
 * (ReadSiteConfig, ReadOpeningSettings) and the settings window path (ReadSettingsValues,
 * WriteSettingsValues) read the same keys, but with their own defaults and parsing.
 */
#include "shell/SiteSettings.h"

#include "app/AppInfo.h"
#include "platform/IniFile.h"
#include "protocol/TCryptText.h"
#include "protocol/ValueHelpers.h"
#include "site/SiteValues.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace orvex {

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kSystem[] = "System";

std::string Lower(std::string text)
{
  // Byte-wise ASCII lowercasing; casting to unsigned char keeps tolower defined for bytes above
  // 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string StyleSheetKey(std::size_t number)
{
  return "StyleSheet" + std::to_string(number);
}

// StyleSheet1, StyleSheet2, ... up to the first empty (or missing) one; first is the default of
// StyleSheet1.
std::vector<std::string> ReadStyleSheets(const IniFile& ini, const std::string& section,
                                         const std::string& first)
{
  std::vector<std::string> sheets;
  for (std::size_t n = 1;; ++n) {
    // The default applies only to StyleSheet1. Example: an empty section with first "style.css"
    // gives {"style.css"}; StyleSheet1=a, an empty StyleSheet2 and StyleSheet3=c give {"a"}.
    std::string value = ini.ReadString(section, StyleSheetKey(n), n == 1 ? first : "");
    if (value.empty()) break;
    sheets.push_back(std::move(value));
  }
  return sheets;
}

// A port as the settings window shows it: nothing unless the stored value is a number.
std::optional<int> ReadPort(const IniFile& ini, const std::string& section)
{
  // A missing, empty or non-numeric value yields no port at all rather than 0.
  return ReadInteger(ini.ReadString(section, "ProxyPort", ""));
}

} // namespace

std::string EncodeProxyPassword(const std::string& password, TCryptText& crypt)
{
  crypt.SetText(password);
  // An empty password is not encrypted, so it is stored as the hex form of empty text.
  if (!crypt.Text().empty()) crypt.Encrypt();
  return HexEncode3(crypt.Text());
}

std::string DecodeProxyPassword(const std::string& stored, TCryptText& crypt)
{
  crypt.SetText(HexDecode3(stored));
  // Decrypts only non-empty text, matching EncodeProxyPassword.
  if (!crypt.Text().empty()) crypt.Decrypt();
  return crypt.Text();
}

bool IsWebAddress(const std::string& text)
{
  return text.starts_with("http://") || text.starts_with("https://");
}

SiteConfig ReadSiteConfig(const IniFile& ini, const std::string& section, TCryptText& crypt)
{
  SiteConfig config;
  // The defaults are SiteConfig's own initial values.
  config.SiteName = ini.ReadString(section, "SiteName", config.SiteName);
  config.BaseUrl = ini.ReadString(section, "BaseURL", config.BaseUrl);
  config.User = ini.ReadString(section, "user", "");
  config.UseProxy = ini.ReadBool(section, "UseProxyServer", false);
  config.ProxyServer = ini.ReadString(section, "ProxyServer", "");
  // Here a non-numeric port reads as 0, while the settings window reads it as no port.
  config.ProxyPort = ini.ReadInteger(section, "ProxyPort", 0);
  config.ProxyUser = ini.ReadString(section, "ProxyUser", "");
  // Unlike in ReadSettingsValues, decoding is not guarded here.
  config.ProxyPassword = DecodeProxyPassword(ini.ReadString(section, "ProxyPwd", ""), crypt);
  config.ProxyAuth = ini.ReadString(section, "ProxyAuth", "");
  config.StyleSheets = ReadStyleSheets(ini, section, "style.css");
  return config;
}

SiteConfig ReadOtherSiteConfig(const IniFile& ini)
{
  SiteConfig config;
  config.SiteName = kOtherSiteName;
  // Empty until an other site has been opened and saved.
  config.BaseUrl = ini.ReadString(kSettings, "LastOtherSite", "");
  config.StyleSheets = {"style.css"};
  return config;
}

std::string StyleSheetAddress(const std::string& baseUrl, const std::string& name)
{
  // An https address is as absolute as an http one; prefixing it would make a broken address.
  return IsWebAddress(name) ? name : baseUrl + name;
}

ProgramSettings ReadOpeningSettings(const IniFile& ini)
{
  ProgramSettings s;
  s.LastUsed = ini.ReadString(kSettings, "LastUsed", "");
  s.LastOtherSite = ini.ReadString(kSettings, "LastOtherSite", "");
  s.HelpUrl = ini.ReadString(kSettings, "HelpURL", DefaultHelpUrl());
  s.HelpOnFloat = ini.ReadBool(kSettings, "HelpOnFloat", s.HelpOnFloat);
  s.ShowHelpInManager = ini.ReadBool(kSettings, "ShowHelpInManager", s.ShowHelpInManager);
  s.Images = ini.ReadBool(kSettings, "Images", s.Images);
  s.MultiUser = ini.ReadBool(kSettings, "MultiUser", s.MultiUser);
  s.SelWidth = ini.ReadInteger(kSettings, "SelWidth", s.SelWidth);
  // Only the exact text "true" turns this on; "True" reads as off.
  s.ConfirmUpdate = ini.ReadString(kSettings, "ConfirmUpdate", "false") == "true";
  s.ContentFontSize = ini.ReadInteger(kSettings, "ContentFontSize", s.ContentFontSize);
  s.ContentFont = ini.ReadString(kSettings, "ContentFont", s.ContentFont);
  // Compared after lowercasing, so "True" or "TRUE" also turn on HTML editing here.
  s.HtmlEdit = Lower(ini.ReadString(kSystem, "HtmlEdit", "false")) == "true";
  return s;
}

SettingsValues ReadSettingsValues(const IniFile& ini, const std::string& siteName,
                                  TCryptText& crypt)
{
  SettingsValues v;
  // Compared exactly, without the lowercasing that ReadOpeningSettings applies.
  v.HtmlEdit = ini.ReadString(kSystem, "HtmlEdit", "false") == "true";
  v.SelWidth = ini.ReadInteger(kSettings, "SelWidth", v.SelWidth);
  v.ContentFont = ini.ReadString(kSettings, "ContentFont", v.ContentFont);
  v.ContentFontSize = ini.ReadInteger(kSettings, "ContentFontSize", v.ContentFontSize);
  v.ConfirmUpdate = ini.ReadString(kSettings, "ConfirmUpdate", "false") == "true";
  v.ShowHelpInManager = ini.ReadBool(kSettings, "ShowHelpInManager", false);
  v.HelpOnFloat = ini.ReadBool(kSettings, "HelpOnFloat", false);
  v.ShowHelpInBrowser = ini.ReadBool(kSettings, "ShowHelpInBrowser", false);
  v.HelpUrl = ini.ReadString(kSettings, "HelpURL", DefaultHelpUrl());

  // An empty name offers a new site under kNewSiteName.
  v.SiteName = siteName.empty() ? std::string(kNewSiteName) : siteName;
  // A new site starts empty, whatever section may be called by the name it is offered.
  if (siteName.empty()) return v;
  v.StyleSheets = ReadStyleSheets(ini, siteName, "");
  v.User = ini.ReadString(siteName, "User", "");
  v.BaseUrl = ini.ReadString(siteName, "BaseURL", "");
  v.UseProxy = ini.ReadBool(siteName, "UseProxyServer", false);
  v.ProxyServer = ini.ReadString(siteName, "ProxyServer", "");
  v.ProxyPort = ReadPort(ini, siteName);
  v.ProxyUser = ini.ReadString(siteName, "ProxyUser", "");
  try {
    // A damaged value must not stop the settings window from opening.
    v.ProxyPassword = DecodeProxyPassword(ini.ReadString(siteName, "ProxyPwd", ""), crypt);
  } catch (const std::exception&) {
    // A damaged stored password is shown empty; saving replaces it.
    v.ProxyPassword.clear();
  }
  v.ProxyAuth = ini.ReadString(siteName, "ProxyAuth", "");
  return v;
}

void WriteSettingsValues(IniFile& ini, const std::string& openedName, const SettingsValues& v,
                         TCryptText& crypt)
{
  const std::string& site = v.SiteName;
  // On a rename, the old section (if there was one) and any section already using the new name are
  // erased, so no stale keys survive. With the same name the section is kept and its keys are
  // overwritten.
  if (site != openedName) {
    if (!openedName.empty()) ini.EraseSection(openedName);
    ini.EraseSection(site);
  }

  ini.WriteString(kSystem, "HtmlEdit", v.HtmlEdit ? "true" : "false");
  ini.WriteString(site, "SiteName", site);
  ini.WriteInteger(kSettings, "SelWidth", v.SelWidth);
  ini.WriteString(kSettings, "ContentFont", v.ContentFont);
  ini.WriteInteger(kSettings, "ContentFontSize", v.ContentFontSize);
  ini.WriteString(kSettings, "ConfirmUpdate", v.ConfirmUpdate ? "true" : "false");
  // The old StyleSheetN keys are deleted up to the first missing one before the new list is
  // written. Example: 3 old sheets and 1 new one delete keys 1 to 3 and write StyleSheet1.
  for (std::size_t n = 1; ini.ValueExists(site, StyleSheetKey(n)); ++n)
    ini.DeleteKey(site, StyleSheetKey(n));
  for (std::size_t n = 0; n < v.StyleSheets.size(); ++n)
    ini.WriteString(site, StyleSheetKey(n + 1), v.StyleSheets[n]);
  ini.WriteString(site, "User", v.User);
  ini.WriteString(site, "BaseURL", v.BaseUrl);
  ini.WriteBool(site, "UseProxyServer", v.UseProxy);
  ini.WriteString(site, "ProxyServer", v.ProxyServer);
  // When there is no port nothing is written, so an earlier ProxyPort stays in a section that was
  // kept.
  if (v.ProxyPort) ini.WriteInteger(site, "ProxyPort", *v.ProxyPort);
  ini.WriteString(site, "ProxyUser", v.ProxyUser);
  ini.WriteString(site, "ProxyPwd", EncodeProxyPassword(v.ProxyPassword, crypt));
  ini.WriteString(site, "ProxyAuth", v.ProxyAuth);
  ini.WriteBool(kSettings, "ShowHelpInManager", v.ShowHelpInManager);
  ini.WriteBool(kSettings, "HelpOnFloat", v.HelpOnFloat);
  ini.WriteBool(kSettings, "ShowHelpInBrowser", v.ShowHelpInBrowser);
  ini.WriteString(kSettings, "HelpURL", v.HelpUrl);
}

std::vector<std::string> ListedSites(const IniFile& ini)
{
  std::vector<std::string> names;
  // Sections without SiteName, such as the program's own sections, are skipped; the order is that
  // of Sections().
  for (const std::string& section : ini.Sections()) {
    std::string name = ini.ReadString(section, "SiteName", "");
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

SiteNameFault CheckSiteName(const std::string& name)
{
  // A section title ends at the first "]".
  if (name.find(']') != std::string::npos) return SiteNameFault::Bracket;
  // Names that IniFile::SameName matches to the program's own sections are refused.
  for (const char* own : {kSettings, kSystem, "Sites"})
    if (IniFile::SameName(name, own)) return SiteNameFault::ProgramSection;
  return SiteNameFault::None;
}

bool ReplacesOtherSection(const IniFile& ini, const std::string& openedName,
                          const std::string& name)
{
  // The section being edited is not a replacement of itself; any other existing section with that
  // name is.
  if (!openedName.empty() && IniFile::SameName(openedName, name)) return false;
  return ini.SectionExists(name);
}

std::string UnreadableSettingsMessage(const std::string& path)
{
  // The message names the path and says the file will not be changed.
  return "Asetustiedostoa " + path + " ei voitu lukea, joten sitä ei muuteta.";
}

} // namespace orvex
