/*
 * Implements the SiteContext that the node tabs talk to: an engine signed in to the test server, a
 * session filled from that server's user table, and a deque of node records read from its nodes
 * table. SelectNode, AddChildOfSelected and RemoveSelectedItem move selected_ and parent_ between
 * registry entries. Each then re-reads the selection through ShowSelectedNodeData while EditValues
 * is Loading, and calls NotifyChange only after Loading is cleared. Tree operations append a line
 * to Calls for tests to check. The registry is a deque, so pointers already handed out stay valid
 * as entries are added.
 */
#include "TabSiteDouble.h"

#include "app/ServerText.h"
#include "protocol/TSiteResultSet.h"
#include "site/ContentTab.h"
#include "site/PublicationTab.h"
#include "site/SiteValues.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvex::test {

namespace {

// Copies one nodes row into node by column name. Integer and date columns that do not read fall
// back to 0 and a default DateTime; text columns are taken as they are. NotUseTemplate and IsNew
// are set to false whatever the row holds, so a caller that must keep IsNew saves it first, as
// ShowSelectedNodeData does.
void ReadRow(TNode& node, const TSiteResultSet& row)
{
  const auto number = [&](const char* column) {
    return ReadInteger(row.FieldValue(column)).value_or(0);
  };
  const auto date = [&](const char* column) {
    return ReadDateTime(row.FieldValue(column)).value_or(DateTime{});
  };
  node.Id = number("no_id");
  node.Parent = number("no_parent");
  node.Name = row.FieldValue("no_name");
  node.Label = row.FieldValue("no_label");
  node.NodeType = number("no_type");
  node.Restricted = ReadFlag(row.FieldValue("no_restricted"));
  node.Replace = ReadFlag(row.FieldValue("no_replace"));
  node.CanPublish = ReadFlag(row.FieldValue("no_canpublish"));
  node.PublishDate = date("no_publishdate");
  node.UnpublishDate = date("no_unpublishdate");
  node.NotUseTemplate = false;
  node.Template = row.FieldValue("no_template");
  node.MenuTemplate = row.FieldValue("no_menutemplate");
  node.Url = row.FieldValue("no_url");
  node.Target = row.FieldValue("no_target");
  node.Order = number("no_order");
  node.HasContent = ReadFlag(row.FieldValue("no_hascontent"));
  node.Level = number("no_level");
  node.Version = number("no_version");
  node.LastVersion = number("no_lastversion");
  node.FirstVersion = number("no_firstversion");
  node.ChangedBy = row.FieldValue("no_changedby");
  node.ChangedOn = row.FieldValue("no_changedon");
  node.Metadata = row.FieldValue("no_metadata");
  node.UseSsl = ReadFlag(row.FieldValue("no_usessl"));
  node.IsNew = false;
}

} // namespace

// Signs in with the user name as the password. A failed login is only a non-fatal EXPECT, so the
// object is still built and LastError shows in the test output. The session takes its display name
// and role from the user table and falls back to the user name and role 0 when there is no row.
// Only role 4 counts as administrator.
TabSiteDouble::TabSiteDouble(const std::string& user)
{
  Manager.SetHost(Server.BaseUrl());
  Manager.SetUserName(user);
  Manager.SetPassword(user);
  Manager.InitSSL();
  EXPECT_TRUE(Manager.Login()) << Manager.LastError();
  const auto rows = Server.Query("SELECT name, role FROM user WHERE username='" + user + "'");
  SessionValues.LoggedIn = true;
  SessionValues.UserLogin = user;
  SessionValues.UserDisplayName = rows.empty() ? user : rows[0][0];
  SessionValues.UserRole = rows.empty() ? 0 : std::stoi(rows[0][1]);
  SessionValues.IsAdmin = SessionValues.UserRole == 4;
  SessionValues.CurrentLanguage = "fi";
  SessionValues.BaseUrl = Server.BaseUrl();
  // Forwards modified-state changes to whichever of the two tabs is attached. Both start null, so
  // the callback does nothing until a test sets DataTab or ContentPage.
  EditValues.OnModifiedChanged = [this](bool on) {
    if (DataTab) DataTab->ModifiedChanged(on);
    if (ContentPage) ContentPage->ModifiedChanged(on);
  };
}

TabSiteDouble::~TabSiteDouble() = default;

// Returns the registry entry for id, reading it from the server and appending it on first use.
// Entries still marked IsNew are not matched. Returns null when the select fails or finds no row.
TNode* TabSiteDouble::Registered(int id)
{
  for (TNode& node : registry_)
    if (node.Id == id && !node.IsNew) return &node;
  std::unique_ptr<TSiteResultSet> row;
  if (!Manager.Select("SELECT * FROM nodes WHERE no_id=" + std::to_string(id), row) || !row->Next())
    return nullptr;
  // emplace_back on a deque leaves existing elements in place, so selected_, parent_ and earlier
  // results stay valid.
  TNode& node = registry_.emplace_back();
  ReadRow(node, *row);
  return &node;
}

// Returns false and keeps the old selection when there are pending edits and the confirmation
// answers cancel, or when id is unknown.
bool TabSiteDouble::SelectNode(int id)
{
  if (EditValues.Modified() && EditValues.ConfirmPendingChanges() == orvex::Prompts::AnswerCancel)
    return false;
  TNode* node = Registered(id);
  if (!node) return false;
  // A parent of -1 marks a root. Otherwise the parent is registered as well, so SelectedParentNode
  // has a record to return.
  parent_ = node->Parent == -1 ? nullptr : Registered(node->Parent);
  selected_ = node;
  // The data fill and the content reload both run with Loading set. The content tab is reloaded
  // only when it is the active page and the node was shown.
  EditValues.SetLoading(true);
  const bool shown = ShowSelectedNodeData();
  if (shown && ContentShown && ContentPage) ContentPage->Reload();
  EditValues.SetLoading(false);
  EditValues.NotifyChange(selected_->IsNew);
  return shown;
}

// Compares addresses, so only pointers into the registry pass; a record with equal contents held
// elsewhere does not.
bool TabSiteDouble::CheckNodeRecord(TNode* node)
{
  for (const TNode& registered : registry_)
    if (&registered == node) return true;
  return false;
}

// Re-reads the selected node's row and fills the data tab. A failed select returns false. A
// missing row is accepted only for a record still marked IsNew, which keeps its in-memory values.
// IsNew is saved around ReadRow because ReadRow clears it.
bool TabSiteDouble::ShowSelectedNodeData()
{
  if (!selected_) return false;
  std::unique_ptr<TSiteResultSet> row;
  if (!Manager.Select("SELECT * FROM nodes WHERE no_id=" + std::to_string(selected_->Id), row))
    return false;
  if (row->Next()) {
    const bool isNew = selected_->IsNew;
    ReadRow(*selected_, *row);
    selected_->IsNew = isNew;
  } else if (!selected_->IsNew) {
    return false;
  }
  // Restores the caller's Loading value rather than clearing it, so a call from SelectNode, which
  // has already set it, stays inside that loading span.
  const bool loading = EditValues.Loading();
  EditValues.SetLoading(true);
  if (DataTab) DataTab->Fill(*selected_);
  EditValues.SetLoading(loading);
  return true;
}

// A label of only whitespace counts as empty. For example, label "  " gives the name, while label
// " X " is kept untrimmed.
void TabSiteDouble::RecaptionSelected(const QString& name, const QString& label)
{
  Caption = label.trimmed().isEmpty() ? name : label;
}

// Appends a copy of record, makes the old selection its parent and selects the copy.
// ShowSelectedNodeData's result is ignored, so a record without a server row still ends up
// selected. NotifyChange gets the copy's IsNew flag.
TNode* TabSiteDouble::AddChildOfSelected(const TNode& record)
{
  TNode& node = registry_.emplace_back(record);
  Calls << QStringLiteral("AddChild ") + FromServer(node.Name);
  parent_ = selected_;
  selected_ = &node;
  EditValues.SetLoading(true);
  ShowSelectedNodeData();
  EditValues.SetLoading(false);
  EditValues.NotifyChange(node.IsNew);
  return &node;
}

// Selects the removed item's parent and sets parent_ to null, even when that new selection has a
// parent of its own. With no parent, nothing is selected and nothing is re-read. The removed
// record stays in the registry.
void TabSiteDouble::RemoveSelectedItem()
{
  Calls << QStringLiteral("RemoveSelected");
  selected_ = parent_;
  parent_ = nullptr;
  if (!selected_) return;
  EditValues.SetLoading(true);
  ShowSelectedNodeData();
  EditValues.SetLoading(false);
  EditValues.NotifyChange(false);
}

// Records the activation, tells the data tab it is shown when the name is tsData, and sets
// ContentShown only for tsContent. SelectNode checks ContentShown before it reloads the content.
void TabSiteDouble::ActivateTab(const QString& name)
{
  Calls << QStringLiteral("ActivateTab ") + name;
  if (name == QLatin1String("tsData") && DataTab) DataTab->Shown();
  ContentShown = name == QLatin1String("tsContent");
  if (ContentShown && ContentPage) ContentPage->Shown();
}

// Writes a node row with a fixed language, publish date and author, and lets the server number it.
// It then answers the largest id. The values follow the column order no_version, no_lastversion,
// no_firstversion, which is why last comes before first.
int TabSiteDouble::InsertNodeRow(const std::string& name, int parent, int level, int version,
                                 int first, int last)
{
  Server.Exec(
      "INSERT INTO nodes (no_parent,no_lang,no_name,no_label,no_type,no_restricted,no_replace,"
      "no_canpublish,no_publishdate,no_unpublishdate,no_notusetemplate,no_template,"
      "no_menutemplate,no_url,no_target,no_order,no_hascontent,no_level,no_version,"
      "no_lastversion,no_firstversion,no_changedby,no_changedon,no_metadata,no_usessl) VALUES(" +
      std::to_string(parent) + ",'fi','" + name +
      "','',0,0,0,1,'2004-05-17 13:45:00',NULL,0,"
      "'','','','',0,1," +
      std::to_string(level) + "," + std::to_string(version) + "," + std::to_string(last) + "," +
      std::to_string(first) + ",'Testaaja','17.5.2004 13:45:00','',0)");
  return std::stoi(Value("SELECT MAX(no_id) FROM nodes"));
}

// Returns the first column of the first row, or an empty string when there is no row or the row
// has no columns.
std::string TabSiteDouble::Value(const std::string& sql)
{
  const auto rows = Server.Query(sql);
  return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

} // namespace orvex::test
