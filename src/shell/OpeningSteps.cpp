/*
 * Fills the current session for the opening: the server's folder lists and template languages, and
 * values taken from the opening context. Each function is one opening step. A failed listing
 * throws UserError carrying the engine's last error. ListClosedFolders depends on
 * ListPublicFolders having run first, because it keeps the first PublicFolderCount entries and
 * appends after them.
 */
#include "shell/OpeningSteps.h"

#include "app/UserError.h"
#include "platform/Codec.h"
#include "protocol/TSiteManager.h"
#include "shell/SiteOpening.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvex {

namespace {

// OfferModuleClasses copies this list into the session as it stands, in this order.
const std::vector<std::string> kModuleClasses = {
    "com.lumora.site.Feedback",
    "com.lumora.site.modules.News",
    "com.lumora.site.modules.Quiz",
    "com.lumora.site.modules.Forum",
    "com.lumora.site.modules.EmbedPage",
    "com.lumora.site.modules.SiteMap",
    "com.lumora.site.modules.FileArea",
    "com.lumora.site.modules.ImageView",
    "com.lumora.site.modules.ShowSubmenu",
    "com.lumora.site.modules.TableUpdater",
    "com.lumora.site.modules.dataorg.DataOrgUpdate",
    "com.lumora.site.modules.dataorg.DataOrgBrowser",
};

// A failed listing ends the opening with the engine's error text.
[[noreturn]] void Failed(const TSiteManager& engine)
{
  // The engine's error text is converted with ToUtf8 before it becomes the message.
  throw UserError(QString::fromStdString(ToUtf8(engine.LastError())));
}

} // namespace

void ListPublicFolders(SiteWorkspace& workspace)
{
  TSiteManager& engine = workspace.Engine();
  Session& session = workspace.CurrentSession();
  std::vector<std::string> folders;
  if (!engine.ListAllFolders(&folders)) Failed(engine);
  // The count marks where the public folders end, so the closed-folder step can cut back to them.
  session.PublicFolderCount = static_cast<int>(folders.size());
  session.ServerFolders = std::move(folders);
}

void ListClosedFolders(SiteWorkspace& workspace)
{
  TSiteManager& engine = workspace.Engine();
  Session& session = workspace.CurrentSession();
  std::vector<std::string> closed;
  if (!engine.ListFileFolders(&closed)) Failed(engine);
  // Cutting back first stops a repeated run from adding the closed folders twice. Example: 3
  // public and 2 earlier closed entries make 5; resizing leaves 3, and the newly listed closed
  // folders follow them.
  session.ServerFolders.resize(static_cast<std::size_t>(session.PublicFolderCount));
  for (const std::string& folder : closed)
    session.ServerFolders.push_back("WEB-INF/files/" + folder);
}

void ListLanguages(SiteWorkspace& workspace)
{
  TSiteManager& engine = workspace.Engine();
  std::vector<std::string> languages;
  if (!engine.ListTemplates(&languages)) Failed(engine);
  for (std::string& language : languages)
    language.erase(std::remove(language.begin(), language.end(), '/'), language.end());
  workspace.CurrentSession().Languages = std::move(languages);
}

void CollectStyleSheets(SiteWorkspace& workspace, const OpeningContext& context)
{
  Session& session = workspace.CurrentSession();
  // Cleared first, so a site opened without the visual editor keeps none of the previous site's
  // sheets.
  session.StyleSheets.clear();
  if (!session.Wysiwyg) return;
  // Relative names get the site's base URL in front; http and https addresses are kept as they
  // are.
  for (const std::string& sheet : context.Site.StyleSheets)
    session.StyleSheets.push_back(StyleSheetAddress(context.Site.BaseUrl, sheet));
}

void TakeEditorFont(SiteWorkspace& workspace, const OpeningContext& context)
{
  Session& session = workspace.CurrentSession();
  session.ContentFont = context.Settings.ContentFont;
  session.ContentFontSize = context.Settings.ContentFontSize;
}

void OfferModuleClasses(SiteWorkspace& workspace)
{
  workspace.CurrentSession().ModuleClasses = kModuleClasses;
}

} // namespace orvex
