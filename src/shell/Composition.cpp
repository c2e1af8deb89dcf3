#include "shell/Composition.h"

#include "editors/SourceEditorPanel.h"
#include "files/FilesTab.h"
#include "shell/CommandRules.h"
#include "shell/CommandTable.h"
#include "shell/MainMenu.h"
#include "shell/NodeTabHost.h"
#include "shell/OpeningSteps.h"
#include "shell/SiteOpening.h"
#include "shell/StructureTree.h"
#include "shell/TfSite.h"
#include "site/AddNode.h"
#include "site/ContentCommands.h"
#include "site/ContentTab.h"
#include "site/PublicationTab.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"

#include <QAction>
#include <QProgressBar>
#include <QStatusBar>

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
  auto* files = new FilesTab(tabs, &tabs);
  tabs.Register(*files, QStringLiteral("Tiedostot"), &Session::GrantFiles);
  tabs.RegisterPage(EmptyPage(&tabs, "tsModulit"), QStringLiteral("Omat tunnisteet"),
                    &Session::GrantTags);
  tabs.RegisterPage(EmptyPage(&tabs, "tsRights"), QStringLiteral("Oikeudet"),
                    &Session::GrantPrivileges);
  QObject::connect(publication, &PublicationTab::RefreshRequested, menu.actRefresh,
                   &QAction::trigger);
  QObject::connect(content, &ContentTab::RefreshRequested, menu.actRefresh, &QAction::trigger);

  // --- Files tab: its folders and node mode when a site opens, the refresh button, and the
  // external edit the window reports when it is shown ------------------------------------------
  workspace.AddParticipant(*files);
  QObject::connect(files, &FilesTab::RefreshRequested, menu.actRefresh, &QAction::trigger);
  window.ExternalEditRunning = [files] { return files->ExternalEditActive(); };

  // --- Content commands: link, image, trim and HTML fragment through their dialogs, which copy
  // the structure tree and are freed when the site changes; the trim shows ProgressBar ---------
  auto* contentCommands = new ContentCommands(tabs, *content->Editor(), content);
  contentCommands->SetTreeSource(
      {window.Tree(), [](const QTreeWidgetItem* item, int& id, std::string& name) {
         const TNode* node = StructureTree::Record(item);
         if (node == nullptr) return false;
         id = node->Id;
         name = node->Name;
         return true;
       }});
  auto* progressBar = new QProgressBar(window.statusBar());
  progressBar->setObjectName(QStringLiteral("ProgressBar"));
  progressBar->setMaximumWidth(200);
  progressBar->hide();
  window.statusBar()->addPermanentWidget(progressBar);
  contentCommands->SetProgressBar(progressBar);
  contentCommands->RunDialog = [&window](QDialog& dialog) { return window.RunDialog(dialog); };
  contentCommands->Attach(*content);
  workspace.AddParticipant(*contentCommands);

  // --- Commands -------------------------------------------------------------------------------
  const auto addNode = [&tabs, content] { LisaaKohtaExecute(tabs, content); };
  commands.Add(menu.Liskohta1, addNode, {}, rules::Granted(&Session::GrantInsert));
  commands.Add(menu.Liskohta2, addNode, {}, rules::Granted(&Session::GrantInsert));
  window.FindAgain = [content] {
    SourceEditorPanel* editor = content->Editor();
    if (!editor->LastFindText().isEmpty()) editor->FindNext();
  };

  // --- Opening steps, in the order they run ---------------------------------------------------
  opening.AddStep(QStringLiteral("Käyttöliittymä"), {});
  opening.AddStep({},
                  [&window](const OpeningContext& context) { window.ApplySiteLayout(context); });
  opening.AddStep(QStringLiteral("Julkiset kansiot"),
                  [&workspace](const OpeningContext&) { ListPublicFolders(workspace); });
  opening.AddStep(QStringLiteral("Suljetut kansiot"),
                  [&workspace](const OpeningContext&) { ListClosedFolders(workspace); });
  opening.AddStep(QStringLiteral("Kielet"),
                  [&workspace](const OpeningContext&) { ListLanguages(workspace); });
  opening.AddStep(QStringLiteral("Tyylit"), [&workspace](const OpeningContext& context) {
    CollectStyleSheets(workspace, context);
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
