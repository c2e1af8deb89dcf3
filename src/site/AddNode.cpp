#include "site/AddNode.h"

#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteContext.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

namespace orvex {

TNode NewChildRecord(const TNode& parent, const std::string& userDisplayName)
{
  TNode node;
  node.Parent = parent.Id;
  node.Id = 0;
  node.IsNew = true;
  node.Name = "Uusi";
  node.NodeType = 0;
  node.Order = 0;
  node.HasContent = true;
  node.Restricted = node.Replace = node.CanPublish = node.NotUseTemplate = node.UseSsl = false;
  node.PublishDate = Now();
  node.UnpublishDate = DateTime{};
  node.Version = node.LastVersion = node.FirstVersion = 1;
  node.Level = parent.Level + 1;
  node.ChangedBy = userDisplayName;
  node.ChangedOn = DateText(node.PublishDate);
  return node;
}

void LisaaKohtaExecute(SiteContext& site, ContentTab* content)
{
  TNode* selected = site.SelectedNode();
  if (!selected) return;
  EditState& edits = site.Edits();
  if (edits.Modified()) {
    edits.ConfirmPendingChanges();
    return;
  }
  site.AddChildOfSelected(NewChildRecord(*selected, site.CurrentSession().UserDisplayName));
  if (content) content->ClearForNewNode();
  // Turning to the publication data is this command's own step, not the user leaving edited
  // data: the selection left the new node marked, and the tab guard must neither ask nor save
  // the content tab's text for a node that is not stored yet.
  edits.NotifyChange(false);
  site.ActivateTab(QStringLiteral("tsData"));
  edits.SetInsertPending(true);
  edits.NotifyChange(true);
}

} // namespace orvex
