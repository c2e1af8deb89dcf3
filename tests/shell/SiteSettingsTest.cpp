// Reading site.ini at site opening and in the settings window, and the settings window's writing.
#include "SiteIniFixture.h"

#include "app/AppInfo.h"
#include "protocol/ValueHelpers.h"
#include "shell/SiteSettings.h"

namespace orvex::test {
namespace {

using SiteSettingsTest = SiteIniFixture;

// Two sections are read from one file. One sets nearly every key, and the other holds only
// BaseURL, so the second shows the value each absent key falls back to.
TEST_F(SiteSettingsTest, SiteSectionAtOpeningUsesItsDefaults)
{
  // StyleSheet4 is placed after the empty StyleSheet3. The expected two-item list therefore shows
  // that reading stops there: skipping the gap would have added lost.css as a third entry.
  WriteIni("[Full]\nSiteName=Full\nBaseURL=http://full.example/\nUSER=maija\nUseProxyServer=1\n"
           "ProxyServer=proxy\nProxyPort=3128\nProxyUser=pu\nProxyAuth=Basic\n"
           "StyleSheet1=a.css\nStyleSheet2=http://cdn.example/b.css\nStyleSheet3=\n"
           "StyleSheet4=lost.css\n"
           "[Bare]\nBaseURL=http://bare.example/\n");
  const IniFile ini(IniPath());

  const SiteConfig full = ReadSiteConfig(ini, "Full", crypt_);
  EXPECT_EQ(full.SiteName, "Full");
  EXPECT_EQ(full.User, "maija"); // key names in any case
  EXPECT_TRUE(full.UseProxy);
  EXPECT_EQ(full.ProxyPort, 3128);
  EXPECT_EQ(full.ProxyAuth, "Basic");
  // The list ends at the first empty entry.
  EXPECT_EQ(full.StyleSheets, (std::vector<std::string>{"a.css", "http://cdn.example/b.css"}));

  const SiteConfig bare = ReadSiteConfig(ini, "Bare", crypt_);
  EXPECT_EQ(bare.SiteName, "Site????");
  EXPECT_EQ(bare.User, "");
  EXPECT_FALSE(bare.UseProxy);
  EXPECT_EQ(bare.ProxyPort, 0);
  EXPECT_EQ(bare.ProxyPassword, "");
  EXPECT_EQ(bare.StyleSheets, std::vector<std::string>{"style.css"});
  // A section that does not exist does not throw. Its BaseUrl reads as "xxx".
  EXPECT_EQ(ReadSiteConfig(ini, "Missing", crypt_).BaseUrl, "xxx");
}

TEST_F(SiteSettingsTest, UnlistedSiteStartsFromTheLastTypedAddress)
{
  WriteIni("[Settings]\nLastOtherSite=http://typed.example/\n");
  // Only the file is passed here, not a section name. The address comes from LastOtherSite under
  // [Settings], and user, proxy and style sheets take the same defaults as a bare section.
  const SiteConfig other = ReadOtherSiteConfig(IniFile(IniPath()));
  EXPECT_EQ(other.BaseUrl, "http://typed.example/");
  EXPECT_EQ(other.SiteName, "Kirjoita osoite");
  EXPECT_EQ(other.User, "");
  EXPECT_FALSE(other.UseProxy);
  EXPECT_EQ(other.StyleSheets, std::vector<std::string>{"style.css"});
}

TEST_F(SiteSettingsTest, ProxyPasswordIsStoredScrambled)
{
  // The encoded form is not the plain HexEncode3 output, so crypt_ changes the result.
  const std::string stored = EncodeProxyPassword("sal&ainen", crypt_);
  EXPECT_NE(stored, HexEncode3("sal&ainen"));
  // The encoded form still takes three characters per input character, so the nine characters of
  // the password give 27.
  EXPECT_EQ(stored.size(), 3 * std::string("sal&ainen").size());
  // An empty password is stored as an empty value rather than being encoded.
  EXPECT_EQ(EncodeProxyPassword("", crypt_), "");

  // The Broken section holds a three-character value that fails to decode. It lets the site opener
  // and the settings window be compared on bad input.
  WriteIni("[S]\nSiteName=S\nProxyPwd=" + stored + "\n[Empty]\nSiteName=Empty\nProxyPwd=\n" +
           "[Broken]\nSiteName=Broken\nProxyPwd=0G1\n");
  const IniFile ini(IniPath());
  EXPECT_EQ(ReadSiteConfig(ini, "S", crypt_).ProxyPassword, "sal&ainen");
  // Both readers decode the same stored value to the same password.
  EXPECT_EQ(ReadSettingsValues(ini, "S", crypt_).ProxyPassword, "sal&ainen");
  EXPECT_EQ(ReadSiteConfig(ini, "Empty", crypt_).ProxyPassword, "");
  // Opening a site reports a damaged value; the settings window shows it empty.
  EXPECT_THROW(ReadSiteConfig(ini, "Broken", crypt_), std::runtime_error);
  // Unlike the throwing read just above, the settings window swallows the damaged value and leaves
  // the field empty.
  EXPECT_EQ(ReadSettingsValues(ini, "Broken", crypt_).ProxyPassword, "");
}

TEST_F(SiteSettingsTest, ProgramKeysHaveTwoSetsOfDefaults)
{
  // With an empty file every key takes its default. The opening reader and the window reader
  // differ for several keys: SelWidth is 216 against 200, the font is Courier against Courier New,
  // and ShowHelpInManager is on against off.
  WriteIni("");
  {
    const IniFile ini(IniPath());
    const ProgramSettings opening = ReadOpeningSettings(ini);
    const SettingsValues window = ReadSettingsValues(ini, "X", crypt_);
    EXPECT_EQ(opening.SelWidth, 216);
    EXPECT_EQ(window.SelWidth, 200);
    EXPECT_EQ(opening.ContentFont, "Courier");
    EXPECT_EQ(window.ContentFont, "Courier New");
    EXPECT_TRUE(opening.ShowHelpInManager);
    EXPECT_FALSE(window.ShowHelpInManager);
    EXPECT_TRUE(opening.Images);
    EXPECT_TRUE(opening.MultiUser);
    EXPECT_EQ(opening.HelpUrl, DefaultHelpUrl());
    EXPECT_EQ(window.HelpUrl, DefaultHelpUrl());
  }

  // The texts of HtmlEdit and ConfirmUpdate: opening compares HtmlEdit in any case, the window
  // exactly; ConfirmUpdate is exact for both.
  struct Case
  {
    const char* Stored;
    bool OpeningHtmlEdit, WindowHtmlEdit, ConfirmUpdate;
  };
  // Each row gives the stored text, then HtmlEdit as read at opening and in the window, then
  // ConfirmUpdate for both readers. "TRUE" and "True" split the two HtmlEdit readers, and "1"
  // counts as false everywhere.
  const Case cases[] = {
      {"true", true, true, true}, {"TRUE", true, false, false},   {"True", true, false, false},
      {"1", false, false, false}, {"false", false, false, false},
  };
  for (const Case& c : cases) {
    // The same text goes under HtmlEdit in [System] and under ConfirmUpdate in [Settings], so one
    // file covers both keys in each case.
    WriteIni(std::string("[System]\nHtmlEdit=") + c.Stored +
             "\n[Settings]\nConfirmUpdate=" + c.Stored + "\n");
    const IniFile ini(IniPath());
    EXPECT_EQ(ReadOpeningSettings(ini).HtmlEdit, c.OpeningHtmlEdit) << c.Stored;
    EXPECT_EQ(ReadSettingsValues(ini, "X", crypt_).HtmlEdit, c.WindowHtmlEdit) << c.Stored;
    EXPECT_EQ(ReadOpeningSettings(ini).ConfirmUpdate, c.ConfirmUpdate) << c.Stored;
    EXPECT_EQ(ReadSettingsValues(ini, "X", crypt_).ConfirmUpdate, c.ConfirmUpdate) << c.Stored;
  }
}

TEST_F(SiteSettingsTest, StyleSheetAddresses)
{
  const std::pair<const char*, const char*> cases[] = {
      {"style.css", "http://site.example/style.css"},
      {"css/print.css", "http://site.example/css/print.css"},
      {"http://cdn.example/a.css", "http://cdn.example/a.css"},
      {"https://cdn.example/a.css", "https://cdn.example/a.css"},
  };
  for (const auto& [name, address] : cases)
    EXPECT_EQ(StyleSheetAddress("http://site.example/", name), address) << name;
}

TEST_F(SiteSettingsTest, ListedSitesAreSectionsWithAName)
{
  // Only sections with a non-empty SiteName count as sites. [Settings], [Sites], [NoName] and
  // [EmptyName] drop out.
  WriteIni("[Settings]\nLastUsed=B\n[Sites]\nSite1=Uusi sivusto\n[b-section]\nSiteName=B\n"
           "[NoName]\nBaseURL=http://x/\n[EmptyName]\nSiteName=\n[A]\nSiteName=A\n");
  // The list holds SiteName values, not section names: [b-section] appears as "B".
  EXPECT_EQ(ListedSites(IniFile(IniPath())), (std::vector<std::string>{"B", "A"}));
}

} // namespace
} // namespace orvex::test
