#pragma once
// Session values set at sign-in and site values set when a site is opened; the main window holds
// the one instance and the tabs read it.

#include "platform/Codec.h"

#include <string>
#include <vector>

namespace orvex {

struct Session
{
  // Set at sign-in (the login step).
  bool LoggedIn = false;
  std::string UserLogin;       // user.username as the database writes it
  std::string UserDisplayName; // user.name
  bool IsAdmin = false;        // role 4
  int UserRole = 0;

  // Grants of the chosen maintenance domain; cleared at every sign-in. An administrator is
  // treated as having every grant (see Has*).
  bool GrantPublish = false;
  bool GrantInsert = false;
  bool GrantDelete = false;
  bool GrantContent = false;
  bool GrantOnlyNew = false;
  bool GrantFiles = false;
  bool GrantTags = false;
  bool GrantPrivileges = false;
  bool GrantTemplates = false;

  // Set when a site is opened.
  // The current site name: the section of site.ini, or the address of an unlisted site.
  std::string SiteName;
  bool OtherSite = false;
  std::string BaseUrl; // as the login normalised it for an unlisted site
  // The site's languages, in the server's order (the language selector's entries).
  std::vector<std::string> Languages;
  std::string CurrentLanguage;
  Charset LanguageCharset = Charset::Iso8859_15;
  int PublicFolderCount = 0;
  bool MultiUser = true;
  bool Images = true;
  // The visual editor is used ([System] HtmlEdit, always for an unlisted site).
  bool Wysiwyg = false;
  // The server's folders for the folder selectors: the PublicFolderCount public folders first,
  // then "WEB-INF/files/" + each closed one.
  std::vector<std::string> ServerFolders;
  // Style sheets of the visual editor as full addresses, in order.
  std::vector<std::string> StyleSheets;
  // Font of the source editor ([Settings] ContentFont, ContentFontSize).
  std::string ContentFont = "Courier";
  int ContentFontSize = 10;
  // The module classes offered on the tags tab, in order.
  std::vector<std::string> ModuleClasses;

  void ClearGrants()
  {
    GrantPublish = GrantInsert = GrantDelete = GrantContent = GrantOnlyNew = GrantFiles =
        GrantTags = GrantPrivileges = GrantTemplates = false;
  }
};

} // namespace orvex
