#pragma once
// The opening steps that fill the session from the server and the settings file: the folders,
// the languages, the style sheets, the editor font and the module classes. Each fails by throwing
// a UserError with the engine's error text.

namespace orvex {

class SiteWorkspace;
struct OpeningContext;

// "Julkiset kansiot": the public folders become the first PublicFolderCount server folders.
void ListPublicFolders(SiteWorkspace& workspace);
// "Suljetut kansiot": "WEB-INF/files/" + each closed folder follows them.
void ListClosedFolders(SiteWorkspace& workspace);
// "Kielet": the language folders of the templates, every "/" removed.
void ListLanguages(SiteWorkspace& workspace);
// "Tyylit": the visual editor's style sheets as full addresses, when the visual editor is used.
void CollectStyleSheets(SiteWorkspace& workspace, const OpeningContext& context);
// The source editor's font of the settings file.
void TakeEditorFont(SiteWorkspace& workspace, const OpeningContext& context);
// "Modulit": the module classes offered on the tags tab.
void OfferModuleClasses(SiteWorkspace& workspace);

} // namespace orvex
