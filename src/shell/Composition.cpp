/*
 * Builds every per-site part of the main window and joins them through the window's workspace, tab
 * host, command table, opening sequence and menu. The node tabs are parented to the tab host, and
 * their refresh signals all trigger the menu's single refresh action. The menu actions get
 * handlers and rules in the command table, and those rules take effect only when the table is
 * evaluated. The opening steps are added in the order they run for each opened site. Most lambdas
 * capture the window or its parts by reference or raw pointer, so they rely on those objects
 * living as long as the window.
 */
#include "shell/Composition.h"

#include "admin/TdlgSiteInfo.h"
#include "admin/TemplatesParticipant.h"
#include "admin/TfUsers.h"
#include "admin/UsersDomainPage.h"
#include "app/Prompts.h"
#include "database/TdlgSearchNodes.h"
#include "database/TfDatabase.h"
#include "database/TfTables.h"
#include "database/TfrmBookmarks.h"
#include "editors/SourceEditorPanel.h"
#include "files/FilesTab.h"
#include "shell/CommandRules.h"
#include "shell/CommandTable.h"
#include "shell/MainMenu.h"
#include "shell/NodeTabHost.h"
#include "shell/OpeningSteps.h"
#include "shell/SiteOpening.h"
#include "shell/StructurePane.h"
#include "shell/StructureTree.h"
#include "shell/TfSite.h"
#include "site/AddNode.h"
#include "site/ContentCommands.h"
#include "site/ContentTab.h"
#include "site/NodeCopy.h"
#include "site/NodeDeletion.h"
#include "site/NodeRegistry.h"
#include "site/PublicationTab.h"
#include "site/RightsTab.h"
#include "site/Session.h"
#include "site/SiteWorkspace.h"
#include "site/TNode.h"
#include "site/TagsTab.h"

#include <QAction>
#include <QLineEdit>

#include <QAction>
#include <QProgressBar>
#include <QStatusBar>

namespace orvex {

void ComposeSite(TfSite& window)
{
  // These references stay valid only as long as the window; the lambdas below capture them.
  SiteWorkspace& workspace = window.Workspace();
  NodeTabHost& tabs = window.Tabs();
  CommandTable& commands = window.Commands();
  SiteOpening& opening = window.Opening();
  MainMenu& menu = window.Menu();

  // --- Node tabs, in page order ---------------------------------------------------------------
  auto* publication = new PublicationTab(tabs, &tabs);
  auto* content = new ContentTab(tabs, &tabs);
  auto* tags = new TagsTab(tabs, &tabs);
  auto* rights = new RightsTab(tabs, &tabs);
  // The publication tab is given the content tab before either is registered.
  publication->SetContentTab(content);
  // Registration order is page order. The files tab is created after the first two but registered
  // third, ahead of tags and rights. Each page carries the Session grant member that goes with it.
  tabs.Register(*publication, QStringLiteral("Julkaisutiedot"), &Session::GrantPublish);
  tabs.Register(*content, QStringLiteral("Sisältö"), &Session::GrantContent);
  auto* files = new FilesTab(tabs, &tabs);
  tabs.Register(*files, QStringLiteral("Tiedostot"), &Session::GrantFiles);
  tabs.Register(*tags, QStringLiteral("Omat tunnisteet"), &Session::GrantTags);
  tabs.Register(*rights, QStringLiteral("Oikeudet"), &Session::GrantPrivileges);
  // Every tab's refresh request triggers the same actRefresh action, so all refreshes go through
  // whatever is connected to that action.
  QObject::connect(publication, &PublicationTab::RefreshRequested, menu.actRefresh,
                   &QAction::trigger);
  QObject::connect(content, &ContentTab::RefreshRequested, menu.actRefresh, &QAction::trigger);

  // --- Files tab: its folders and node mode when a site opens, the refresh button, and the
  // external edit the window reports when it is shown ------------------------------------------
  workspace.AddParticipant(*files);
  QObject::connect(files, &FilesTab::RefreshRequested, menu.actRefresh, &QAction::trigger);
  // The window asks the files tab through this callback whether an external edit is still running.
  window.ExternalEditRunning = [files] { return files->ExternalEditActive(); };

  // --- Content commands: link, image, trim and HTML fragment through their dialogs, which copy
  // the structure tree and are freed when the site changes; the trim shows ProgressBar ---------
  auto* contentCommands = new ContentCommands(tabs, *content->Editor(), content);
  // Maps a tree item to the id and name of its record. It returns false and leaves id and name
  // untouched for an item that has no record.
  contentCommands->SetTreeSource(
      {window.Tree(), [](const QTreeWidgetItem* item, int& id, std::string& name) {
         const TNode* node = StructureTree::Record(item);
         if (node == nullptr) return false;
         id = node->Id;
         name = node->Name;
         return true;
       }});
  // The status bar owns the bar, which stays hidden until the content commands use it.
  auto* progressBar = new QProgressBar(window.statusBar());
  progressBar->setObjectName(QStringLiteral("ProgressBar"));
  progressBar->setMaximumWidth(200);
  progressBar->hide();
  window.statusBar()->addPermanentWidget(progressBar);
  contentCommands->SetProgressBar(progressBar);
  // The content commands' dialogs run through the window's own RunDialog rather than by
  // themselves.
  contentCommands->RunDialog = [&window](QDialog& dialog) { return window.RunDialog(dialog); };
  contentCommands->SetVisual(&content->Visual());
  contentCommands->Attach(*content);
  workspace.AddParticipant(*contentCommands);

  // --- Commands -------------------------------------------------------------------------------
  const auto addNode = [&tabs, content] { LisaaKohtaExecute(tabs, content); };
  // The menu item and the tree pop-up item share one handler. Their visible rule is empty, so the
  // first Evaluate shows them, since MainMenu hides them at start, and GrantInsert or admin rights
  // enable them.
  commands.Add(menu.Liskohta1, addNode, {}, rules::Granted(&Session::GrantInsert));
  commands.Add(menu.Liskohta2, addNode, {}, rules::Granted(&Session::GrantInsert));
  // Find-again does nothing until a search text has been entered in the editor.
  window.FindAgain = [content] {
    SourceEditorPanel* editor = content->Editor();
    if (!editor->LastFindText().isEmpty()) editor->FindNext();
  };

  // --- Tags, rights, node deletion and copy ---------------------------------------------------
  QObject::connect(tags, &TagsTab::RefreshRequested, menu.actRefresh, &QAction::trigger);
  QObject::connect(rights, &RightsTab::RefreshRequested, menu.actRefresh, &QAction::trigger);
  // Returns the publish and unpublish dates as currently typed in the publication tab, found by
  // object name.
  tags->PublicationDates = [publication] {
    return std::pair{publication->findChild<QLineEdit*>(QStringLiteral("edPublishDate"))->text(),
                     publication->findChild<QLineEdit*>(QStringLiteral("edUnPublishDate"))->text()};
  };
  // The deletion gets a callback that returns the publication tab's CancelPubExecute result.
  const auto deleteNode = [&tabs, publication] {
    PoistaKohtaExecute(tabs, [publication] { return publication->CancelPubExecute(); });
  };
  commands.Add(menu.Poistakohta1, deleteNode, {}, rules::Granted(&Session::GrantDelete));
  commands.Add(menu.Poistakohta2, deleteNode, {}, rules::Granted(&Session::GrantDelete));
  StructurePane& pane = window.Pane();
  NodeCopyTree copyTree;
  copyTree.Record = [](QTreeWidgetItem* item) { return StructureTree::Record(item); };
  // Adds a copied record under parent. The registry keeps its own node built from record, the item
  // gets its caption and icon, and the parent is expanded so the new child is visible. The item is
  // returned so the copy can nest its children under it.
  copyTree.AddChild = [&pane, &workspace](QTreeWidgetItem* parent, const TNode& record) {
    auto* item = new QTreeWidgetItem(parent);
    TNode* node = workspace.Registry().NewNodeRecord(record);
    StructureTree::SetRecord(item, node);
    item->setText(0, pane.Caption(*node));
    pane.SetItemIcon(item);
    parent->setExpanded(true);
    return item;
  };
  // copyTree is copied into the lambda, and a fresh NodeCopy is built for each drop.
  pane.CopyDrop = [&tabs, copyTree](QTreeWidgetItem* source, QTreeWidgetItem* target,
                                    bool withChildren) {
    return NodeCopy(tabs, copyTree).CopyNodeTree(source, target, withChildren);
  };
  // --- Remote database: the console, the table browser, node search and bookmarks ----------
  const auto charset = [&workspace] { return workspace.CurrentSession().LanguageCharset; };
  // The console and the table browser are new stack dialogs for each call. Here Role({4}) is the
  // visible rule, while the Granted rules above are enabled rules.
  commands.Add(
      menu.mDatabase,
      [&window, &workspace, charset] {
        TfDatabase console(workspace.Engine(), workspace.UserPrompts(), charset(), &window);
        window.RunDialog(console);
      },
      rules::Role({4}));
  commands.Add(
      menu.mTables,
      [&window, &workspace, charset] {
        TfTables tables(workspace.Engine(), workspace.UserPrompts(), charset(), &window);
        window.RunDialog(tables);
      },
      rules::Role({4}));
  // Both windows are made once, parented to the window, and reused for every site.
  auto* bookmarks = new TfrmBookmarks(&window);
  auto* search = new TdlgSearchNodes(workspace.Engine(), workspace.UserPrompts(), &window);
  // The result is false when no structure tree exists. Otherwise it is whatever AddBookmark
  // reports.
  const auto addBookmark = [&window, bookmarks](int id) {
    StructureTree* tree = window.Tree();
    return tree != nullptr && bookmarks->AddBookmark(*tree, id, &StructureTree::Record);
  };
  const auto showList = [&window, bookmarks] {
    // Reassigned each time the list is shown. Selecting a node goes through Commands().Run, so a
    // UserError from the selection appears as a message.
    bookmarks->SelectNode = [&window](int id) {
      window.Commands().Run([&window, id] { window.Pane().SelectNodeById(id); });
    };
    bookmarks->show();
    bookmarks->raise();
  };
  search->AddBookmark = addBookmark;
  search->ClearBookmarks = [bookmarks] { bookmarks->Clear(); };
  const auto addSelected = [&window, addBookmark] {
    if (const TNode* node = window.SelectedNode()) addBookmark(node->Id);
  };
  // Always visible once evaluated; enabled only while a structure is shown.
  commands.Add(menu.Lislistaan1, addSelected, {}, rules::StructureShown);
  commands.Add(menu.Lislistaan2, addSelected, {}, rules::StructureShown);
  commands.Add(menu.Nytlista1, showList);
  // This command has no rules, so it checks for a shown structure itself. It sets the search
  // charset, places the search at the editor's top-left corner on screen, and opens the bookmark
  // list only when the search is accepted.
  commands.Add(menu.Haekohtia1, [&window, &workspace, search, content, showList] {
    if (!workspace.StructureShown()) {
      workspace.UserPrompts().Message(&window, QStringLiteral("Avaa ensin rakenne."));
      return;
    }
    search->SetCharset(workspace.CurrentSession().LanguageCharset);
    search->move(content->Editor()->mapToGlobal(QPoint(0, 0)));
    if (window.RunDialog(*search) == QDialog::Accepted) showList();
  });
  // --- Users, groups and domain grants; site statistics ---------------------------------------
  commands.Add(
      menu.Kayttajat1,
      [&window, &workspace, &tabs] {
        // The users window gets a new view of the structure tree on each call. Its Registered
        // check asks the registry whether a node pointer is still one of its records.
        UsersNodeTree structure;
        structure.Tree = window.Tree();
        structure.Record = &StructureTree::Record;
        structure.Registered = [&workspace](const TNode* node) {
          return workspace.Registry().Contains(node);
        };
        structure.Reload = [&tabs] { tabs.ReloadStructure(); };
        TfUsers users(tabs, structure, &window);
        users.FormShow();
        window.RunDialog(users);
      },
      rules::Role({4, 2}));
  // A single site-info dialog is refilled by FormShow from the current engine and session before
  // each showing.
  auto* siteInfo = new TdlgSiteInfo(&window);
  commands.Add(
      menu.ietojasivustosta1,
      [&window, &workspace, siteInfo] {
        siteInfo->FormShow(workspace.Engine(), workspace.CurrentSession());
        window.RunDialog(*siteInfo);
      },
      rules::SignedIn);

  // --- Opening steps, in the order they run ---------------------------------------------------
  // Visual editor: a new one for each opened site that uses it (made when first needed).
  opening.AddStep(QStringLiteral("Käyttöliittymä"),
                  [content](const OpeningContext&) { content->CreateVisualEditor(); });
  // The layout step comes right after the visual editor is created and before the folders and
  // languages are listed.
  opening.AddStep({},
                  [&window](const OpeningContext& context) { window.ApplySiteLayout(context); });
  opening.AddStep(QStringLiteral("Julkiset kansiot"),
                  [&workspace](const OpeningContext&) { ListPublicFolders(workspace); });
  opening.AddStep(QStringLiteral("Suljetut kansiot"),
                  [&workspace](const OpeningContext&) { ListClosedFolders(workspace); });
  opening.AddStep(QStringLiteral("Kielet"),
                  [&workspace](const OpeningContext&) { ListLanguages(workspace); });
  // The visual editor receives the style sheets only after CollectStyleSheets has run for the
  // current context.
  opening.AddStep(QStringLiteral("Tyylit"), [&workspace, content](const OpeningContext& context) {
    CollectStyleSheets(workspace, context);
    // Visual editor: the site's style sheets, in the order of the settings.
    content->AttachStyleSheets(workspace.CurrentSession().StyleSheets);
  });
  // The editor font is set from the context settings right after TakeEditorFont has run.
  opening.AddStep({}, [&workspace, content](const OpeningContext& context) {
    TakeEditorFont(workspace, context);
    content->Editor()->SetEditorFont(QString::fromStdString(context.Settings.ContentFont),
                                     context.Settings.ContentFontSize);
  });
  opening.AddStep(QStringLiteral("Modulit"),
                  [&workspace](const OpeningContext&) { OfferModuleClasses(workspace); });

  // --- Templates window ("Mallipohjat") -------------------------------------------------------
  // Administrators after sign-in; after a load also the users whose domain grants templates.
  auto* templates = new TemplatesParticipant(workspace, &window, &tabs);
  workspace.AddParticipant(*templates);
  // The visible rule is empty and the rule below decides only enablement. Example: a signed-in
  // user with role 4 can use it before any load, while a non-admin whose domain has GrantTemplates
  // can use it only once a structure is shown.
  commands.Add(
      menu.Mallipohjat, [templates] { templates->MallipohjatExecute(); }, {},
      [](const CommandState& state) {
        const Session& site = state.Site;
        return site.LoggedIn && (site.UserRole == 4 ||
                                 (state.StructureShown && (site.IsAdmin || site.GrantTemplates)));
      });
}

} // namespace orvex
