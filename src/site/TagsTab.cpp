/*
 * Provides a tab that lists the tags of the tree's selected node, shows one tag's fields, inserts,
 * updates or deletes that tag, and publishes it to groups. Load binds the tab to the selected
 * node's id and fills the list. A change of the current list item runs ShowTag, which reads the
 * tag's row and passes it to ShowRow; MayLeaveEntry is asked before the item may change. Edits are
 * reported to EditState through NotifyChange, and the filling_ flag keeps the tab's own writes to
 * the fields from counting as edits. EditState's PendingSave and PendingCancel hooks point at
 * PostTagExecute and RemoveTagExecute, so a pending edit can be saved or discarded from outside
 * the tab.
 */
#include "site/TagsTab.h"

#include "app/GuardedSelection.h"
#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/EditState.h"
#include "site/PublicationLogic.h"
#include "site/Session.h"
#include "site/SiteValues.h"
#include "site/TNode.h"
#include "site/TagLogic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace orvex {

namespace {

// The item data role that holds a group's id, kept as the server's bytes without conversion;
// GroupId reads it back.
constexpr int kGroupIdRole = Qt::UserRole + 1;

// The new widget is a child of parent and carries the object name. A tooltip is set only when a
// hint is given.
template <class T> T* Named(QWidget* parent, const char* name, const QString& hint = {})
{
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

// A flat, single-column list with single selection, because MoveGroups acts on the current item
// when it is not moving every group.
QTreeWidget* GroupList(QWidget* parent, const char* name)
{
  auto* list = Named<QTreeWidget>(parent, name);
  list->setHeaderLabels({QStringLiteral("Ryhmä")});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPushButton* GroupButton(QWidget* parent, const char* name, const QString& text,
                         const QString& hint)
{
  auto* button = Named<QPushButton>(parent, name, hint);
  button->setText(text);
  button->setFixedWidth(36);
  return button;
}

// The id stored under kGroupIdRole, as the server's bytes.
std::string GroupId(const QTreeWidgetItem* item)
{
  return item->data(0, kGroupIdRole).toByteArray().toStdString();
}

} // namespace

// ConnectControls uses the widgets that BuildControls creates, so the two calls must stay in this
// order.
TagsTab::TagsTab(SiteContext& site, QWidget* parent) : QWidget(parent), site_(site)
{
  setObjectName(QStringLiteral("tsModulit"));
  BuildControls();
  ConnectControls();
}

void TagsTab::BuildControls()
{
  toolBar3_ = Named<QToolBar>(this, "ToolBar3");
  toolBar3_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  postTag_ = toolBar3_->addAction(QStringLiteral("Päivitä tunnisteen tiedot"));
  postTag_->setObjectName(QStringLiteral("PostTag"));
  newTagAction_ = toolBar3_->addAction(QStringLiteral("Uusi tunniste"));
  newTagAction_->setObjectName(QStringLiteral("NewTag"));
  removeTag_ = toolBar3_->addAction(QStringLiteral("Poista tunniste"));
  removeTag_->setObjectName(QStringLiteral("RemoveTag"));
  removeTag_->setToolTip(QStringLiteral("Poista tunniste tai peruuta muutokset"));
  toolBar3_->addSeparator();
  refresh_ = toolBar3_->addAction(QStringLiteral("Uudista tiedot"));
  refresh_->setObjectName(QStringLiteral("actRefresh"));

  // The list is kept sorted, so the item that PostTagExecute adds for a new tag lands at its
  // sorted place. topLevelItem(0) is therefore always the first tag in alphabetical order.
  lbModules_ = Named<QTreeWidget>(this, "lbModules");
  lbModules_->setHeaderLabels({QStringLiteral("Nimi")});
  lbModules_->setRootIsDecorated(false);
  lbModules_->setSelectionMode(QAbstractItemView::SingleSelection);
  lbModules_->setSortingEnabled(true);
  lbModules_->sortByColumn(0, Qt::AscendingOrder);
  lbModules_->setFixedWidth(200);
  // selection_ is the selection model of the list. Its currentChanged signal drives ShowTag and
  // its MayChange hook asks MayLeaveEntry.
  selection_ = new GuardedSelection(lbModules_);

  gbModules_ = Named<QGroupBox>(this, "gbModules");
  gbModules_->setTitle(QStringLiteral("Modulin tiedot"));
  edTag_ =
      Named<QLineEdit>(gbModules_, "edTag", QStringLiteral("Paikkamerkkinä käytettävä tunniste"));
  btnRepairTag_ = Named<QPushButton>(gbModules_, "btnRepairTag");
  btnRepairTag_->setText(QStringLiteral("Korjaa!!!"));
  btnRepairTag_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // The button stays hidden until ShowTag finds a tag only through the loose lookup.
  btnRepairTag_->setVisible(false);
  cbModule_ = Named<QComboBox>(gbModules_, "cbModule", QStringLiteral("Moduli"));
  // A module name that is typed in is not added to the list of modules.
  cbModule_->setEditable(true);
  cbModule_->setInsertPolicy(QComboBox::NoInsert);
  meParams_ = Named<QPlainTextEdit>(gbModules_, "meParams");
  meParams_->setFixedHeight(72);
  cbRun_ = Named<QCheckBox>(gbModules_, "cbRun");
  cbRun_->setText(QStringLiteral("Julkaise"));
  edStartFromDate_ =
      Named<QLineEdit>(gbModules_, "edStartFromDate", QStringLiteral("Julkaisun alkupvm"));
  edEndToDate_ = Named<QLineEdit>(gbModules_, "edEndToDate", QStringLiteral("Julkaisun loppupvm"));
  edTplOnNotRun_ = Named<QLineEdit>(gbModules_, "edTplOnNotRun",
                                    QStringLiteral("Mallipohja julkaisemattomalle"));
  edTplOnNotUsg_ = Named<QLineEdit>(gbModules_, "edTplOnNotUsg",
                                    QStringLiteral("Mallipohja julkaisemattomalle"));
  cbRunForGroups_ =
      Named<QCheckBox>(gbModules_, "cbRunForGroups", QStringLiteral("Rajoita julkaisu ryhmille"));
  cbRunForGroups_->setText(QStringLiteral("Rajoita"));

  pnlGroups_ = Named<QWidget>(gbModules_, "pnlGroups");
  lvToGroups_ = GroupList(pnlGroups_, "lvToGroups");
  lvGroups_ = GroupList(pnlGroups_, "lvGroups");
  btnInsIntoGroup_ = GroupButton(pnlGroups_, "btnInsIntoGroup", QStringLiteral("<"),
                                 QStringLiteral("Julkaise ryhmälle"));
  btnInsertAll_ = GroupButton(pnlGroups_, "btnInsertAll", QStringLiteral("<<"),
                              QStringLiteral("Julkaise kaikille"));
  btnRemoveFromGroup_ = GroupButton(pnlGroups_, "btnRemoveFromGroup", QStringLiteral(">"),
                                    QStringLiteral("Älä julkaise ryhmälle"));
  btnRemoveAll_ =
      GroupButton(pnlGroups_, "btnRemoveAll", QStringLiteral(">>"), QStringLiteral("Älä julkaise"));
  // Column 0 holds the groups the tag is published to, column 1 holds the move buttons, and column
  // 2 holds the other groups.
  auto* groups = new QGridLayout(pnlGroups_);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->addWidget(new QLabel(QStringLiteral("Julkaise ryhmille"), pnlGroups_), 0, 0);
  groups->addWidget(new QLabel(QStringLiteral("Ryhmät"), pnlGroups_), 0, 2);
  groups->addWidget(lvToGroups_, 1, 0);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {btnInsIntoGroup_, btnInsertAll_, btnRemoveFromGroup_, btnRemoveAll_})
    buttons->addWidget(button);
  buttons->addStretch(1);
  groups->addLayout(buttons, 1, 1);
  groups->addWidget(lvGroups_, 1, 2);
  // The group panel shows only while publication is limited to groups.
  pnlGroups_->setVisible(false);

  auto* form = new QGridLayout(gbModules_);
  int row = 0;
  // row is captured by reference, so each call adds one form row below the one before it.
  const auto addRow = [&](const QString& caption, QWidget* field, QWidget* beside = nullptr) {
    auto* label = new QLabel(caption, gbModules_);
    label->setBuddy(field);
    // A caption stands beside its field's first line.
    form->addWidget(label, row, 0, field == meParams_ ? Qt::AlignTop : Qt::AlignVCenter);
    if (beside == nullptr) {
      form->addWidget(field, row, 1);
    } else {
      auto* line = new QHBoxLayout;
      line->addWidget(field, 1);
      line->addWidget(beside);
      form->addLayout(line, row, 1);
    }
    ++row;
  };
  addRow(QStringLiteral("Tunniste"), edTag_, btnRepairTag_);
  addRow(QStringLiteral("Nimi"), cbModule_);
  addRow(QStringLiteral("Parametrit"), meParams_);
  form->addWidget(cbRun_, row++, 1);
  auto* period = new QHBoxLayout;
  period->addWidget(edStartFromDate_, 1);
  period->addWidget(new QLabel(QStringLiteral("-"), gbModules_));
  period->addWidget(edEndToDate_, 1);
  auto* periodLabel = new QLabel(QStringLiteral("Julkaise ajalla"), gbModules_);
  periodLabel->setBuddy(edStartFromDate_);
  form->addWidget(periodLabel, row, 0);
  form->addLayout(period, row++, 1);
  addRow(QStringLiteral("Ei julkaisussa -pohja"), edTplOnNotRun_);
  addRow(QStringLiteral("Ei oikeuksia -pohja"), edTplOnNotUsg_);
  form->addWidget(cbRunForGroups_, row++, 1);
  form->addWidget(pnlGroups_, row++, 0, 1, 2);
  // The empty row under the last field takes all extra height, which keeps the fields at the top.
  form->setRowStretch(row, 1);
  form->setColumnStretch(1, 1);
  gbModules_->setFixedWidth(600);
  gbModules_->setVisible(false);

  auto* body = new QHBoxLayout;
  body->addWidget(lbModules_);
  body->addWidget(gbModules_, 1, Qt::AlignLeft | Qt::AlignTop);
  body->addStretch(0);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(toolBar3_);
  page->addLayout(body, 1);
}

void TagsTab::ConnectControls()
{
  // PostTagExecute and RemoveTagExecute return a result for EditState's hooks, which the actions
  // ignore.
  connect(postTag_, &QAction::triggered, this, [this] { PostTagExecute(); });
  connect(newTagAction_, &QAction::triggered, this, [this] { NewTagExecute(); });
  connect(removeTag_, &QAction::triggered, this, [this] { RemoveTagExecute(); });
  connect(refresh_, &QAction::triggered, this, &TagsTab::RefreshRequested);

  // Every edit reaches Changed, and Changed ignores it while filling_ is set.
  for (QLineEdit* field : {edTag_, edStartFromDate_, edEndToDate_, edTplOnNotRun_, edTplOnNotUsg_})
    connect(field, &QLineEdit::textChanged, this, [this] { Changed(); });
  connect(cbModule_, &QComboBox::editTextChanged, this, [this] { Changed(); });
  connect(meParams_, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
  for (QCheckBox* box : {cbRun_, cbRunForGroups_})
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
  // clicked fires only for the user, unlike toggled. The dates are therefore copied only when the
  // user ticks the box, and not when ShowRow or NewTagExecute set it.
  connect(cbRun_, &QCheckBox::clicked, this, [this](bool on) { RunClicked(on); });
  connect(cbRunForGroups_, &QCheckBox::clicked, this, [this](bool on) { RunForGroupsClicked(on); });

  connect(btnInsIntoGroup_, &QPushButton::clicked, this, [this] { MoveGroups(true, false); });
  connect(btnInsertAll_, &QPushButton::clicked, this, [this] { MoveGroups(true, true); });
  connect(btnRemoveFromGroup_, &QPushButton::clicked, this, [this] { MoveGroups(false, false); });
  connect(btnRemoveAll_, &QPushButton::clicked, this, [this] { MoveGroups(false, true); });

  selection_->MayChange = [this](const QModelIndex&) { return MayLeaveEntry(); };
  connect(selection_, &QItemSelectionModel::currentChanged, this, [this] { ShowTag(); });
  // The trimming and date checks run when these three fields lose focus.
  for (QWidget* field : {edTag_, edStartFromDate_, edEndToDate_})
    field->installEventFilter(this);
}

// The event is always passed on to the base filter, so focus handling goes ahead as usual.
// checking_ keeps the focus changes caused by DateLeft's own message and setFocus from starting
// another check.
bool TagsTab::eventFilter(QObject* watched, QEvent* event)
{
  // Leaving for another control, not for another window.
  const bool left = event->type() == QEvent::FocusOut &&
                    static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                    static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
  if (left && !checking_) {
    if (watched == edTag_)
      edTag_->setText(edTag_->text().trimmed());
    else if (watched == edStartFromDate_)
      DateLeft(edStartFromDate_, false);
    else if (watched == edEndToDate_)
      DateLeft(edEndToDate_, true);
  }
  return QWidget::eventFilter(watched, event);
}

// Every showing of the tab reloads the tags of the node that is selected at that moment.
void TagsTab::Shown()
{
  Load();
}

void TagsTab::Reload()
{
  Load();
}

// bound_ is cleared so that ShowTag hides the form. The blocker keeps the emptying of the list
// from emitting currentChanged.
void TagsTab::Clear()
{
  bound_ = false;
  newTag_ = false;
  const QSignalBlocker quiet(selection_);
  lbModules_->clear();
  lvToGroups_->clear();
  lvGroups_->clear();
  gbModules_->setVisible(false);
}

// The hooks are installed before the node is looked up. With no selected node, the method returns
// and the list is left as it was.
void TagsTab::Load()
{
  btnRepairTag_->setVisible(false);
  pnlGroups_->setVisible(false);
  EditState& edits = site_.Edits();
  edits.PendingSave = [this] { return PostTagExecute(); };
  edits.PendingCancel = [this] { return RemoveTagExecute(); };
  TNode* node = site_.SelectedNode();
  if (node == nullptr) return;
  WaitCursor wait;
  Clear();
  bound_ = true;
  // The node's id and new flag are kept, so saves and group writes go to this node even after the
  // tree's selection moves.
  boundId_ = node->Id;
  boundNew_ = node->IsNew;
  FillModuleClasses();
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  // When the query fails, the list stays empty while the tab stays bound.
  if (!engine.Select(TagLogic::TagListSql(node->Id), rows)) {
    Message(QStringLiteral("Virhe: ") + LastError());
    return;
  }
  {
    // currentChanged is blocked while the rows are added. The single setCurrentItem that follows
    // then shows the first tag just once.
    const QSignalBlocker quiet(selection_);
    while (rows->Next())
      new QTreeWidgetItem(lbModules_, {Text(rows->FieldValue("nm_tag"))});
  }
  if (lbModules_->topLevelItemCount() > 0) lbModules_->setCurrentItem(lbModules_->topLevelItem(0));
}

// The combo box is refilled only when the session's module classes differ in count or text.
// filling_ keeps the edit-text change from clear and addItem from marking the tag as edited.
void TagsTab::FillModuleClasses()
{
  const std::vector<std::string>& classes = site_.CurrentSession().ModuleClasses;
  bool same = cbModule_->count() == static_cast<int>(classes.size());
  for (int i = 0; same && i < cbModule_->count(); ++i)
    same = cbModule_->itemText(i) == QString::fromStdString(classes[static_cast<std::size_t>(i)]);
  if (same) return;
  filling_ = true;
  cbModule_->clear();
  for (const std::string& name : classes)
    cbModule_->addItem(QString::fromStdString(name));
  filling_ = false;
}

// The fields are cleared under filling_, and the tag text is converted with the language charset
// so that it matches the server's bytes. When the exact lookup succeeds but finds no row, the
// loose LIKE lookup runs and the repair button is shown. Any query failure shows LastError. The
// form is shown only for a row that was read. The call ends by reporting the tag as unmodified.
void TagsTab::ShowTag()
{
  QTreeWidgetItem* item = lbModules_->currentItem();
  btnRepairTag_->setVisible(false);
  if (item == nullptr || !bound_) {
    gbModules_->setVisible(false);
    return;
  }
  WaitCursor wait;
  filling_ = true;
  meParams_->clear();
  edStartFromDate_->clear();
  edEndToDate_->clear();
  lvToGroups_->clear();
  lvGroups_->clear();
  cbRun_->setChecked(false);
  newTag_ = false;
  const std::string tag = ToServer(item->text(0), site_.CurrentSession().LanguageCharset);
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> row;
  bool asked = engine.Select(TagLogic::TagSql(boundId_, tag), row);
  // found needs a row that Next can reach, and not just a query that ran.
  bool found = asked && row->Next();
  if (asked && !found) {
    Message(QStringLiteral("Ei löytynyt, ehkä <-ongelma Tunnisteen arvossa. Kokeillaan "
                           "epämääräistä hakua. Ole tarkkana mahdollisen päivityksen tai poiston "
                           "kanssa."));
    asked = engine.Select(TagLogic::LooseTagSql(boundId_, tag), row);
    found = asked && row->Next();
    btnRepairTag_->setVisible(true);
  }
  if (!asked) Message(QStringLiteral("Virhe: ") + LastError());
  if (found)
    ShowRow(*row);
  else
    gbModules_->setVisible(false);
  filling_ = false;
  site_.Edits().NotifyChange(false);
}

// The parameters are shown one item per line, each line keeping its ";". PostTagExecute joins the
// lines without a separator, so "a=1;b=2" comes back unchanged. The tag field is disabled because
// UpdateSql uses the tag as its key. A restricted tag loads its group lists with the tag text that
// was just shown.
void TagsTab::ShowRow(const TSiteResultSet& row)
{
  cbModule_->setEditText(Text(row.FieldValue("nm_module")));
  QStringList lines;
  for (const std::string& line : TagLogic::SplitParams(row.FieldValue("nm_param")))
    lines << FromServer(line);
  meParams_->setPlainText(lines.join(QLatin1Char('\n')));
  edTag_->setText(Text(row.FieldValue("nm_tag")));
  edTag_->setEnabled(false);
  edTag_->setText(edTag_->text().trimmed());
  gbModules_->setVisible(true);
  cbRun_->setChecked(ReadFlag(row.FieldValue("nm_run")));
  edStartFromDate_->setText(FromServer(row.FieldValue("nm_startdate")));
  edEndToDate_->setText(FromServer(row.FieldValue("nm_enddate")));
  edTplOnNotRun_->setText(FromServer(row.FieldValue("nm_tplonnotrun")));
  edTplOnNotUsg_->setText(FromServer(row.FieldValue("nm_tplonnotusg")));
  const bool restricted = ReadFlag(row.FieldValue("nm_restricted"));
  cbRunForGroups_->setChecked(restricted);
  pnlGroups_->setVisible(restricted);
  if (restricted) LoadTagGroups(boundId_, TagText());
}

// An unmodified tag may always be left. Otherwise PendingSave is pointed at this tab's save before
// EditState decides.
bool TagsTab::MayLeaveEntry()
{
  EditState& edits = site_.Edits();
  if (!edits.Modified()) return true;
  edits.PendingSave = [this] { return PostTagExecute(); };
  return edits.MayLeave();
}

void TagsTab::Changed()
{
  if (!filling_) site_.Edits().NotifyChange(true);
}

// Unticking the box leaves both dates as they are, and nothing is copied when no PublicationDates
// hook is set.
void TagsTab::RunClicked(bool on)
{
  if (!on || !PublicationDates) return;
  const auto [start, end] = PublicationDates();
  edStartFromDate_->setText(start);
  edEndToDate_->setText(end);
}

// Unticking only hides the panel. The group rows are deleted at the next save, which runs
// DeleteUsageSql for a tag that is not restricted.
void TagsTab::RunForGroupsClicked(bool on)
{
  if (on) LoadTagGroups(boundId_, TagText());
  pnlGroups_->setVisible(on);
}

// The start date may not be empty, but the end date may. On a bad date, the message is shown and
// focus is put back on the field while checking_ is set.
bool TagsTab::DateLeft(QLineEdit* field, bool mayBeEmpty)
{
  const auto message = PublicationLogic::CheckDate(field->text().toStdString(), mayBeEmpty);
  if (!message) return true;
  checking_ = true;
  Message(QString::fromStdString(*message));
  field->setFocus(Qt::OtherFocusReason);
  checking_ = false;
  return false;
}

// MayLeave settles any pending edit first. The new tag begins ticked for publication, with the
// node's dates when the hook supplies them. The tag is reported unmodified while newTag_ marks it
// for insertion.
void TagsTab::NewTagExecute()
{
  EditState& edits = site_.Edits();
  if (!edits.MayLeave()) return;
  filling_ = true;
  btnRepairTag_->setVisible(false);
  cbModule_->setEditText(QString());
  meParams_->clear();
  edTag_->clear();
  gbModules_->setVisible(true);
  edTag_->setEnabled(true);
  newTag_ = true;
  cbRun_->setChecked(true);
  if (PublicationDates) {
    const auto [start, end] = PublicationDates();
    edStartFromDate_->setText(start);
    edEndToDate_->setText(end);
  }
  edTplOnNotRun_->clear();
  edTplOnNotUsg_->clear();
  cbRunForGroups_->setChecked(false);
  pnlGroups_->setVisible(false);
  lvToGroups_->clear();
  lvGroups_->clear();
  filling_ = false;
  edTag_->setFocus();
  edits.NotifyChange(false);
}

// FirstUnheld finds the first problem in the parameter text. The message from UnheldMessage uses
// ISO-8859-15, whatever the language's charset is, and focus returns to the parameters.
bool TagsTab::ParamsFit()
{
  const QString text = meParams_->toPlainText();
  const auto unheld = FirstUnheld(text);
  if (!unheld) return true;
  Message(UnheldMessage(QStringLiteral("Parametrit"), text, *unheld, Charset::Iso8859_15));
  meParams_->setFocus();
  return false;
}

// With nothing bound or no visible form there is nothing to save, so the call returns true and
// lets EditState go on. Checks run in order: the node record, the tag trimmed and passed through
// CheckTag, then the field fits, and nothing is written until all of them pass. Parameter lines
// are joined without separators, so "a=1;" and "b=2" on two lines are saved as "a=1;b=2". After a
// successful insert, the new item becomes current, which runs ShowTag and re-reads the tag from
// the server.
bool TagsTab::PostTagExecute()
{
  WaitCursor wait;
  if (!bound_ || !gbModules_->isVisibleTo(this)) return true;
  TNode* node = site_.FindNode(boundId_, boundNew_);
  // The node record is checked when the bound node is no longer found, or when it is the node now
  // selected.
  if ((node == nullptr || node == site_.SelectedNode()) && !site_.CheckNodeRecord(node))
    return false;

  const Charset language = site_.CurrentSession().LanguageCharset;
  edTag_->setText(edTag_->text().trimmed());
  const std::string check =
      TagLogic::CheckTag(cbModule_->currentText().toStdString(), edTag_->text().toStdString(),
                         edStartFromDate_->text().toStdString());
  if (!check.empty()) {
    Message(QString::fromStdString(check));
    return false;
  }
  if (!ShortFieldsFit(
          site_.UserPrompts(), site_.DialogParent(),
          {{edTag_, language}, {cbModule_->lineEdit()}, {edTplOnNotRun_}, {edTplOnNotUsg_}}) ||
      !ParamsFit())
    return false;

  TagValues values;
  values.Module = ToServer(cbModule_->currentText());
  values.Tag = TagText();
  values.Run = cbRun_->isChecked();
  // CheckTag above turned away a start text that does not parse.
  values.Start = *ParseDateTime(TrimBlanks(ToServer(edStartFromDate_->text())));
  // An end date that is not a date is no end date.
  values.End = ParseDateText(ToServer(edEndToDate_->text()));
  if (PublicationDates) {
    const auto [nodeStart, nodeEnd] = PublicationDates();
    // When the node's period leaves out the tag's start, both the field and the value take the
    // node's start, and the user is told.
    if (const auto start =
            TagLogic::AdjustedStart(ToServer(nodeStart), ToServer(nodeEnd), values.Start)) {
      edStartFromDate_->setText(nodeStart);
      values.Start = *start;
      Message(QStringLiteral("Modulin julkaisuaikaa muutettu vastaamaan kohdan julkaisuaikaa! "
                             "Muuta tarvittaessa."));
    }
  }
  std::vector<std::string> lines;
  for (const QString& line : meParams_->toPlainText().split(QLatin1Char('\n')))
    lines.push_back(ToServer(line));
  values.Params = TagLogic::JoinParams(lines);
  values.TemplateNotRun = ToServer(edTplOnNotRun_->text());
  values.Restricted = cbRunForGroups_->isChecked();
  values.TemplateNoRights = ToServer(edTplOnNotUsg_->text());

  TSiteManager& engine = site_.Engine();
  int count = 0;
  // For an unrestricted tag, its group rows are removed first. If that step fails, the tag row is
  // not written.
  if (!values.Restricted &&
      !engine.ExecuteUpdate(TagLogic::DeleteUsageSql(boundId_, values.Tag), count)) {
    Message(QStringLiteral("Virhe (modulin ryhmät): ") + LastError());
    return false;
  }
  const std::string sql =
      newTag_ ? TagLogic::InsertSql(boundId_, values) : TagLogic::UpdateSql(boundId_, values);
  if (!engine.ExecuteUpdate(sql, count)) {
    Message(QStringLiteral("Virhe (moduli): ") + LastError());
    return false;
  }
  site_.Edits().NotifyChange(false);
  if (newTag_) {
    newTag_ = false;
    QTreeWidgetItem* item = new QTreeWidgetItem(lbModules_, {edTag_->text()});
    lbModules_->setCurrentItem(item);
  }
  return true;
}

// This also works as cancel. A new or modified tag is discarded by showing the current item again
// from the server, and the method returns true. An unmodified tag is deleted only after the user
// confirms. The group rows go first, then the tag row. The selection then stays at the same index
// or moves to the last item. Deleting index 2 of three items leaves two, so min(2, 1) selects
// index 1. Deleting the only item selects nothing, and ShowTag then hides the form.
bool TagsTab::RemoveTagExecute()
{
  EditState& edits = site_.Edits();
  if (newTag_ || edits.Modified()) {
    edits.NotifyChange(false);
    newTag_ = false;
    ShowTag();
    return true;
  }
  QTreeWidgetItem* item = lbModules_->currentItem();
  if (item == nullptr || !bound_) return true;
  const std::string tag = TagText();
  const int answer = site_.UserPrompts().Question(
      site_.DialogParent(),
      QStringLiteral("Poistetanko moduli ") + edTag_->text() + QStringLiteral("(") +
          cbModule_->currentText() + QStringLiteral(")?"),
      Prompts::Ok | Prompts::No);
  // Only "&OK" removes: closing the question keeps the tag.
  if (answer != Prompts::AnswerYes) return true;
  WaitCursor wait;
  TSiteManager& engine = site_.Engine();
  int count = 0;
  if (!engine.ExecuteUpdate(TagLogic::DeleteUsageSql(boundId_, tag), count)) {
    Message(QStringLiteral("Virhe: Virhe (modulin julkaisuryhmien poisto): ") + LastError());
    return false;
  }
  if (!engine.ExecuteUpdate(TagLogic::DeleteTagSql(boundId_, tag), count)) {
    Message(QStringLiteral("Virhe: Virhe (modulin poisto): ") + LastError());
    return false;
  }
  {
    // currentChanged is blocked here, so ShowTag runs exactly once, just below.
    const QSignalBlocker quiet(selection_);
    const int index = lbModules_->indexOfTopLevelItem(item);
    delete item;
    const int left = lbModules_->topLevelItemCount();
    lbModules_->setCurrentItem(left > 0 ? lbModules_->topLevelItem(std::min(index, left - 1))
                                        : nullptr);
  }
  ShowTag();
  return true;
}

// The exclusion list starts with "' '" and then gets "," and the quoted id for each of the tag's
// groups. That keeps the NOT IN list non-empty when the tag has no groups. Items in both lists
// carry their group id under kGroupIdRole.
void TagsTab::LoadTagGroups(int node, const std::string& tag)
{
  WaitCursor wait;
  lvToGroups_->clear();
  lvGroups_->clear();
  TSiteManager& engine = site_.Engine();
  std::unique_ptr<TSiteResultSet> rows;
  // Without the tag's groups the other list would offer them again.
  if (!engine.Select(TagLogic::TagGroupsSql(node, tag), rows)) {
    Message(QStringLiteral("Virhe (modulin ryhmät): ") + LastError());
    return;
  }
  std::string exclusion = "' '";
  while (rows->Next()) {
    const std::string group = rows->FieldValue("mu_group");
    exclusion += "," + SqlQuoted(group);
    auto* item = new QTreeWidgetItem(lvToGroups_, {FromServer(rows->FieldValue("gr_name"))});
    item->setData(0, kGroupIdRole, QByteArray::fromStdString(group));
  }
  const Session& session = site_.CurrentSession();
  if (!engine.Select(TagLogic::OtherGroupsSql(session.IsAdmin, session.UserLogin, exclusion),
                     rows)) {
    Message(QStringLiteral("Virhe (ryhmät): ") + LastError());
    return;
  }
  while (rows->Next()) {
    auto* item = new QTreeWidgetItem(lvGroups_, {FromServer(rows->FieldValue("gr_name"))});
    item->setData(0, kGroupIdRole, QByteArray::fromStdString(rows->FieldValue("gr_id")));
  }
}

// publish moves groups from the other groups to the tag's groups, and unpublish moves them back.
// all takes every item, and otherwise only the current item is taken. Each group is written at
// once. A failure is shown and the loop goes on, and both lists are then re-read from the server
// so they show what was actually written.
void TagsTab::MoveGroups(bool publish, bool all)
{
  QTreeWidget* from = publish ? lvGroups_ : lvToGroups_;
  std::vector<QTreeWidgetItem*> chosen;
  for (int i = 0; i < from->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = from->topLevelItem(i);
    if (all || item == from->currentItem()) chosen.push_back(item);
  }
  if (chosen.empty()) return;
  TSiteManager& engine = site_.Engine();
  const std::string tag = TagText();
  for (QTreeWidgetItem* item : chosen) {
    const std::string sql = publish ? TagLogic::AddGroupSql(boundId_, tag, GroupId(item))
                                    : TagLogic::RemoveGroupSql(boundId_, tag, GroupId(item));
    int count = 0;
    if (engine.ExecuteUpdate(sql, count)) continue;
    const QString failed =
        publish ? QStringLiteral("Ei julkaistu ryhmälle ") + item->text(0) + QStringLiteral(".")
                : QStringLiteral("Julkaisun poistaminen ryhmältä ") + item->text(0) +
                      QStringLiteral(" epäonnistui.");
    Message(failed + QStringLiteral("\r\nVirhe: ") + LastError());
  }
  LoadTagGroups(boundId_, tag);
}

// The key used in every statement: the trimmed tag converted with the language charset.
std::string TagsTab::TagText() const
{
  return ToServer(edTag_->text().trimmed(), site_.CurrentSession().LanguageCharset);
}

void TagsTab::Message(const QString& text)
{
  site_.UserPrompts().Message(site_.DialogParent(), text);
}

// The engine's last error text, converted from the server's bytes.
QString TagsTab::LastError() const
{
  return FromServer(site_.Engine().LastError());
}

// Server bytes converted with the current language's charset, as the tag texts are stored.
QString TagsTab::Text(const std::string& bytes) const
{
  return FromServer(bytes, site_.CurrentSession().LanguageCharset);
}

} // namespace orvex
