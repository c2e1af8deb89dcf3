#include "shell/Composition.h"

#include "editors/SourceEditorPanel.h"
#include "shell/CommandRules.h"
#include "shell/CommandTable.h"
#include "shell/MainMenu.h"
#include "shell/NodeTabHost.h"
#include "shell/OpeningSteps.h"
#include "shell/SiteOpening.h"
#include "shell/TfSite.h"
#include "site/AddNode.h"
#include "site/ContentTab.h"
#include "site/PublicationTab.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"

#include <QAction>

namespace orvex {

namespace {

// A page whose tab is not part of the program yet.
QWidget* EmptyPage(QWidget* parent, const char* name)
{
  auto* page = new QWidget(parent);
  page->setObjectName(QLatin1String(name));
  return page;
}

} // namespace

void ComposeSite(TfSite& window)
{
  SiteWorkspace& workspace = window.Workspace();
  NodeTabHost& tabs = window.Tabs();
  CommandTable& commands = window.Commands();
  SiteOpening& opening = window.Opening();
  MainMenu& menu = window.Menu();

  // --- Node tabs, in page order ---------------------------------------------------------------
  auto* publication = new PublicationTab(tabs, &tabs);
  auto* content = new ContentTab(tabs, &tabs);
  publication->SetContentTab(content);
  tabs.Register(*publication, QStringLiteral("Julkaisutiedot"), &Session::GrantPublish);
  tabs.Register(*content, QStringLiteral("Sisältö"), &Session::GrantContent);
  tabs.RegisterPage(EmptyPage(&tabs, "tsFiles"), QStringLiteral("Tiedostot"), &Session::GrantFiles);
  tabs.RegisterPage(EmptyPage(&tabs, "tsModulit"), QStringLiteral("Omat tunnisteet"),
                    &Session::GrantTags);
  tabs.RegisterPage(EmptyPage(&tabs, "tsRights"), QStringLiteral("Oikeudet"),
                    &Session::GrantPrivileges);
  QObject::connect(publication, &PublicationTab::RefreshRequested, menu.actRefresh,
                   &QAction::trigger);
  QObject::connect(content, &ContentTab::RefreshRequested, menu.actRefresh, &QAction::trigger);

  // --- Commands -------------------------------------------------------------------------------
  const auto addNode = [&tabs, content] { LisaaKohtaExecute(tabs, content); };
  commands.Add(menu.Liskohta1, addNode, {}, rules::Granted(&Session::GrantInsert));
  commands.Add(menu.Liskohta2, addNode, {}, rules::Granted(&Session::GrantInsert));
  window.FindAgain = [content] {
    SourceEditorPanel* editor = content->Editor();
    if (!editor->LastFindText().isEmpty()) editor->FindNext();
  };

  // --- Opening steps, in the order they run ---------------------------------------------------
  // Visual editor: a new one for each opened site that uses it (made when first needed).
  opening.AddStep(QStringLiteral("Käyttöliittymä"),
                  [content](const OpeningContext&) { content->CreateVisualEditor(); });
  opening.AddStep({},
                  [&window](const OpeningContext& context) { window.ApplySiteLayout(context); });
  opening.AddStep(QStringLiteral("Julkiset kansiot"),
                  [&workspace](const OpeningContext&) { ListPublicFolders(workspace); });
  opening.AddStep(QStringLiteral("Suljetut kansiot"),
                  [&workspace](const OpeningContext&) { ListClosedFolders(workspace); });
  opening.AddStep(QStringLiteral("Kielet"),
                  [&workspace](const OpeningContext&) { ListLanguages(workspace); });
  opening.AddStep(QStringLiteral("Tyylit"), [&workspace, content](const OpeningContext& context) {
    CollectStyleSheets(workspace, context);
    // Visual editor: the site's style sheets, in the order of the settings.
    content->AttachStyleSheets(workspace.CurrentSession().StyleSheets);
  });
  opening.AddStep({}, [&workspace, content](const OpeningContext& context) {
    TakeEditorFont(workspace, context);
    content->Editor()->SetEditorFont(QString::fromStdString(context.Settings.ContentFont),
                                     context.Settings.ContentFontSize);
  });
  opening.AddStep(QStringLiteral("Modulit"),
                  [&workspace](const OpeningContext&) { OfferModuleClasses(workspace); });
}

} // namespace orvex
