/*
 * Hosts the publication-data tab. It builds the controls, reports every edit to the site's
 * EditState, and checks a field when the user moves focus away from it. Fill shows a record and
 * binds the tab to it by number and newness rather than by pointer. UpdateExecute later finds that
 * record again, reads the form into a copy, stores the copy with StoreNode and only then writes it
 * back to the record. Shown hands the save and cancel actions to EditState, and ModifiedChanged
 * switches the toolbar buttons. Text fields are exchanged as ISO-8859-15 bytes, except the label,
 * which uses the session's language charset.
 */
#include "site/PublicationTab.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/NodeStore.h"
#include "site/PublicationLogic.h"
#include "site/Session.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvex {

namespace {

template <class T> T* Named(QWidget* parent, const char* name, const QString& hint = {})
{
  // The widget is owned by parent through Qt's object tree. An empty hint leaves the tool tip
  // unset.
  auto* widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
  auto* box = Named<QCheckBox>(parent, name, hint);
  box->setText(text);
  return box;
}

// Leaving a field by moving to another control, not by another window taking the focus.
bool IsLeave(QEvent* event)
{
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // Losing focus to another window, such as a message box, or to a popup, such as an opening combo
  // list, does not count. This way, showing a refusal does not check the field again.
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The name as the tree shows stored names: its ISO-8859-15 bytes read in the language's charset.
QString TreeName(const QString& name, Charset language)
{
  // For an ISO-8859-15 language the text is returned unchanged. Otherwise it is encoded to
  // ISO-8859-15 bytes and decoded in the language's charset, the way the tree reads the stored
  // bytes.
  return language == Charset::Iso8859_15 ? name : FromServer(ToServer(name), language);
}

} // namespace

PublicationTab::PublicationTab(SiteContext& site, QWidget* parent) : QWidget(parent), site_(site)
{
  setObjectName(QStringLiteral("tsData"));
  // Controls are built before their signals are connected, so the initial selections and
  // ApplyTypeRule(0) report no change.
  BuildControls();
  ConnectControls();
}

void PublicationTab::BuildControls()
{
  toolBar4_ = Named<QToolBar>(this, "ToolBar4");
  toolBar4_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  update_ = toolBar4_->addAction(QStringLiteral("Päivitä julkaisutiedot"));
  update_->setObjectName(QStringLiteral("Update"));
  update_->setToolTip(QStringLiteral("Tallenna julkaisutiedot"));
  // Saving and cancelling stay disabled until ModifiedChanged(true) is called.
  update_->setEnabled(false);
  toolBar4_->widgetForAction(update_)->setObjectName(QStringLiteral("tbUpdate"));
  cancelPub_ = toolBar4_->addAction(QStringLiteral("Peruuta muutokset"));
  cancelPub_->setObjectName(QStringLiteral("CancelPub"));
  cancelPub_->setToolTip(QStringLiteral("Peruuta julkaisutietojen muutokset"));
  cancelPub_->setEnabled(false);
  toolBar4_->widgetForAction(cancelPub_)->setObjectName(QStringLiteral("tbCancel"));
  toolBar4_->addSeparator();
  refresh_ = toolBar4_->addAction(QStringLiteral("Uudista tiedot"));
  refresh_->setObjectName(QStringLiteral("actRefresh"));
  toolBar4_->widgetForAction(refresh_)->setObjectName(QStringLiteral("tbRefresh"));

  stNode_ = Named<QLabel>(this, "stNode");
  edName_ = Named<QLineEdit>(this, "edName", QStringLiteral("Valikkokohdan nimi"));
  edLabel_ = Named<QLineEdit>(this, "edLabel", QStringLiteral("Jos eri kuin NIMI"));
  cbReplace_ = CheckBox(this, "cbReplace", QStringLiteral("Korvaa"),
                        QStringLiteral("Valikkokohta korvaa koko valikon"));
  edOrder_ = Named<QLineEdit>(this, "edOrder", QStringLiteral("Järjestys valikossa"));
  cbRestricted_ = CheckBox(this, "cbRestricted", QStringLiteral("Ei-julkinen"),
                           QStringLiteral("Rajoitettu tunnistetulle käyttäjälle"));
  cbUseSSL_ = CheckBox(this, "cbUseSSL", QStringLiteral("Suojattu yhteys"),
                       QStringLiteral("Jos valittu, selain käyttää suojattua (SSL) yhteyttä"));
  cbTypes_ = Named<QComboBox>(this, "cbTypes", QStringLiteral("Kohdan tyyppi"));
  for (const char* name : PublicationLogic::TypeNames)
    cbTypes_->addItem(QString::fromUtf8(name));
  cbTypes_->setCurrentIndex(0);
  lblUrl_ = Named<QLabel>(this, "lblUrl");
  lblUrl_->setText(QStringLiteral("Linkkiosoite"));
  edUrl_ = Named<QLineEdit>(this, "edUrl",
                            QStringLiteral("URL, jos tyyppi on Verkko-osoite tai kohdan numero, "
                                           "jos tyyppi on Kopio kohdasta"));
  lblTarget_ = Named<QLabel>(this, "lblTarget");
  lblTarget_->setText(QStringLiteral("Avaustapa"));
  cbTarget_ =
      Named<QComboBox>(this, "cbTarget", QStringLiteral("Selaimen toiminta ikkunan suhteen"));
  for (const char* name : PublicationLogic::TargetNames)
    cbTarget_->addItem(QString::fromUtf8(name));
  // -1 leaves the target selector with no entry selected.
  cbTarget_->setCurrentIndex(-1);
  cbPublish_ =
      CheckBox(this, "cbPublish", QStringLiteral("Julkaisussa"), QStringLiteral("Julkaistaan"));
  edPublishDate_ = Named<QLineEdit>(this, "edPublishDate", QStringLiteral("Julkaisuajan alkupvm"));
  edUnPublishDate_ =
      Named<QLineEdit>(this, "edUnPublishDate", QStringLiteral("Julkaisuajan loppupvm"));
  cbHasContent_ = CheckBox(this, "cbHasContent", QStringLiteral("Näytä sisältö"),
                           QStringLiteral("Kohdalla voi olla sisältöä"));
  edTemplate_ = Named<QLineEdit>(this, "edTemplate", QStringLiteral("Mallipohjan nimi"));
  edMenuTemplate_ = Named<QLineEdit>(this, "edMenuTemplate", QStringLiteral("Mallipohjan nimi"));
  edChangedBy_ = Named<QLineEdit>(this, "edChangedBy", QStringLiteral("Ylläpitäjän tunniste"));
  edChangedBy_->setReadOnly(true);
  speedButton1_ = Named<QToolButton>(this, "SpeedButton1", QStringLiteral("Nykyinen käyttäjä"));
  speedButton1_->setText(QStringLiteral("..."));
  edChangedOn_ = Named<QLineEdit>(this, "edChangedOn", QStringLiteral("Ylläpidon ajankohta"));
  edChangedOn_->setReadOnly(true);
  speedButton2_ = Named<QToolButton>(this, "SpeedButton2", QStringLiteral("Koneen päiväys"));
  speedButton2_->setText(QStringLiteral("..."));

  auto* grid = new QGridLayout;
  int row = 0;
  const auto addRow = [&](const QString& caption, QWidget* field, QLabel* label = nullptr) {
    // A label that is passed in is used as it is and caption is ignored. In both cases the label
    // becomes the field's buddy.
    if (!label) label = new QLabel(caption, this);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    ++row;
  };
  const auto addPair = [&](const QString& caption, QWidget* first, QWidget* second,
                           QWidget* between = nullptr) {
    auto* line = new QHBoxLayout;
    line->addWidget(first, 1);
    if (between) line->addWidget(between);
    // Only when there is a middle widget do both fields share the width, as for the two dates.
    // Otherwise the second widget, such as a "..." button, keeps its natural size.
    line->addWidget(second, between ? 1 : 0);
    auto* label = new QLabel(caption, this);
    label->setBuddy(first);
    grid->addWidget(label, row, 0);
    grid->addLayout(line, row, 1);
    ++row;
  };
  const auto addBoxes = [&](std::initializer_list<QWidget*> boxes) {
    auto* line = new QHBoxLayout;
    for (QWidget* box : boxes)
      line->addWidget(box);
    line->addStretch(1);
    grid->addLayout(line, row, 1);
    ++row;
  };

  addRow(QStringLiteral("Tunnus"), stNode_);
  addRow(QStringLiteral("Nimi"), edName_);
  addRow(QStringLiteral("Näkyvä teksi"), edLabel_);
  addBoxes({cbReplace_});
  addRow(QStringLiteral("Järjestys"), edOrder_);
  addBoxes({cbRestricted_, cbUseSSL_});
  addRow(QStringLiteral("Tyyppi"), cbTypes_);
  addRow({}, edUrl_, lblUrl_);
  addRow({}, cbTarget_, lblTarget_);
  addBoxes({cbPublish_});
  addPair(QStringLiteral("Julk. aika"), edPublishDate_, edUnPublishDate_,
          new QLabel(QStringLiteral("-"), this));
  addBoxes({cbHasContent_});
  addRow(QStringLiteral("Mallipohja"), edTemplate_);
  addRow(QStringLiteral("Valikkopohja"), edMenuTemplate_);
  addPair(QStringLiteral("Muuttanut"), edChangedBy_, speedButton1_);
  addPair(QStringLiteral("Muutosaika"), edChangedOn_, speedButton2_);
  grid->setColumnStretch(1, 1);
  // Stretching the row after the last one keeps the rows packed at the top.
  grid->setRowStretch(row, 1);
  edOrder_->setMaximumWidth(80);
  cbTypes_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbTarget_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(toolBar4_);
  auto* form = new QWidget(this);
  form->setMaximumWidth(640);
  form->setLayout(grid);
  page->addWidget(form, 1, Qt::AlignLeft);

  // Type 0 is neither a link nor a copy, so the address and target controls start hidden.
  ApplyTypeRule(0);
}

void PublicationTab::ConnectControls()
{
  connect(update_, &QAction::triggered, this, [this] { UpdateExecute(); });
  connect(cancelPub_, &QAction::triggered, this, [this] { CancelPubExecute(); });
  connect(refresh_, &QAction::triggered, this, &PublicationTab::RefreshRequested);

  // edName_ is left out of this list because its own handler below calls Changed, so each edit is
  // reported only once.
  for (QLineEdit* field : {edLabel_, edOrder_, edUrl_, edPublishDate_, edUnPublishDate_,
                           edTemplate_, edMenuTemplate_, edChangedBy_, edChangedOn_})
    connect(field, &QLineEdit::textChanged, this, [this] { Changed(); });
  for (QCheckBox* box : {cbReplace_, cbRestricted_, cbUseSSL_, cbPublish_, cbHasContent_})
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
  for (QComboBox* combo : {cbTypes_, cbTarget_})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });

  // The tree item's caption follows the typed name and label, also while filling.
  const auto recaption = [this] {
    // Runs on every text change, including while a record is being filled.
    site_.RecaptionSelected(TreeName(edName_->text(), site_.CurrentSession().LanguageCharset),
                            edLabel_->text());
  };
  connect(edName_, &QLineEdit::textChanged, this, [this, recaption] {
    recaption();
    Changed();
  });
  connect(edLabel_, &QLineEdit::textChanged, this, recaption);

  // activated fires only when the user chooses an entry, so setCurrentIndex in FillFrom does not
  // apply the rule through this path. The entry index is the type number.
  connect(cbTypes_, &QComboBox::activated, this, [this](int index) { ApplyTypeRule(index); });
  connect(cbRestricted_, &QCheckBox::clicked, this, [this](bool checked) {
    // clicked, unlike toggled, fires only on user input. The reminder is also held back while
    // EditState is loading.
    if (checked && !site_.Edits().Loading()) ShowMessage("Muista määritellä oikeudet.");
  });
  connect(speedButton1_, &QToolButton::clicked, this,
          [this] { edChangedBy_->setText(FromBytes(site_.CurrentSession().UserDisplayName)); });
  connect(speedButton2_, &QToolButton::clicked, this,
          [this] { edChangedOn_->setText(QString::fromStdString(DateText(Now()))); });

  for (QWidget* field : {static_cast<QWidget*>(edName_), static_cast<QWidget*>(edLabel_),
                         static_cast<QWidget*>(edOrder_), static_cast<QWidget*>(edPublishDate_),
                         static_cast<QWidget*>(edUnPublishDate_), static_cast<QWidget*>(edUrl_),
                         static_cast<QWidget*>(cbTypes_), static_cast<QWidget*>(edChangedBy_),
                         static_cast<QWidget*>(edChangedOn_)})
    field->installEventFilter(this);
}

bool PublicationTab::eventFilter(QObject* watched, QEvent* event)
{
  // A double click on either read-only field acts like its "..." button.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == edChangedBy_) speedButton1_->click();
    if (watched == edChangedOn_) speedButton2_->click();
  }
  // checking_ is set while Refuse shows its message and moves focus back. The focus-out that this
  // move causes on another watched field therefore does not start a second check.
  if (!checking_ && IsLeave(event)) {
    if (watched == edName_ || watched == edLabel_)
      NameOrLabelLeft();
    else if (watched == edOrder_)
      OrderLeft();
    else if (watched == edPublishDate_)
      DateLeft(edPublishDate_, false);
    else if (watched == edUnPublishDate_)
      DateLeft(edUnPublishDate_, true);
    else if (watched == edUrl_)
      UrlLeft();
    else if (watched == cbTypes_)
      TypesLeft();
  }
  // Events are passed on and never swallowed, so the fields still handle their own focus and
  // clicks.
  return QWidget::eventFilter(watched, event);
}

void PublicationTab::Shown()
{
  EditState& edits = site_.Edits();
  // EditState calls these closures to save or cancel this tab's edits; each returns whether it
  // succeeded.
  edits.PendingSave = [this] { return UpdateExecute(); };
  edits.PendingCancel = [this] { return CancelPubExecute(); };
}

void PublicationTab::Fill(TNode& node)
{
  FillFrom(node);
  bound_ = true;
  // The binding keeps the record's number and newness instead of its pointer. A record not yet
  // stored is bound as number 0 with isNew true.
  boundId_ = node.Id;
  boundNew_ = node.IsNew;
}

void PublicationTab::FillFrom(const TNode& node)
{
  const Session& session = site_.CurrentSession();
  edName_->setText(FromBytes(node.Name));
  stNode_->setText(QString::number(node.Id));
  edLabel_->setText(FromServer(node.Label, session.LanguageCharset));
  const int typeIndex = PublicationLogic::TypeIndex(node.NodeType);
  // An unknown type selects no entry and leaves the address and target visibility as it was.
  if (typeIndex >= 0) {
    cbTypes_->setCurrentIndex(typeIndex);
    ApplyTypeRule(typeIndex);
  } else {
    cbTypes_->setCurrentIndex(-1);
  }
  edUrl_->setText(FromBytes(node.Url));
  cbTarget_->setCurrentIndex(PublicationLogic::TargetIndex(node.Target));
  // Version tabs are built only when a content tab has been attached.
  if (content_) content_->BuildVersionTabs(node.Version, node.FirstVersion, node.LastVersion);
  cbRestricted_->setChecked(node.Restricted);
  // Only admins or users with GrantPrivileges may change the restricted flag, but the current
  // value is always shown.
  cbRestricted_->setEnabled(session.IsAdmin || session.GrantPrivileges);
  cbReplace_->setChecked(node.Replace);
  cbPublish_->setChecked(node.CanPublish);
  cbHasContent_->setChecked(node.HasContent);
  cbUseSSL_->setChecked(node.UseSsl);
  edPublishDate_->setText(QString::fromStdString(DateText(node.PublishDate)));
  edUnPublishDate_->setText(QString::fromStdString(DateText(node.UnpublishDate)));
  edTemplate_->setText(FromBytes(node.Template));
  edMenuTemplate_->setText(FromBytes(node.MenuTemplate));
  edChangedBy_->setText(FromBytes(node.ChangedBy));
  edChangedOn_->setText(FromBytes(node.ChangedOn));
  edOrder_->setText(QString::number(node.Order));
}

void PublicationTab::Clear()
{
  // Loading is forced on while the fields are cleared and then set back to its old value, so a
  // Clear during a load does not end the load. Checkboxes and selectors keep their values.
  const bool loading = site_.Edits().Loading();
  site_.Edits().SetLoading(true);
  for (QLineEdit* field : {edName_, edLabel_, edOrder_, edUrl_, edPublishDate_, edUnPublishDate_,
                           edTemplate_, edMenuTemplate_, edChangedBy_, edChangedOn_})
    field->clear();
  stNode_->clear();
  // With no binding, UpdateExecute stores nothing and reports success.
  bound_ = false;
  site_.Edits().SetLoading(loading);
}

NodeForm PublicationTab::ReadForm() const
{
  NodeForm form;
  form.Name = ToBytes(edName_->text());
  form.Label = ToServer(edLabel_->text(), site_.CurrentSession().LanguageCharset);
  form.TypeIndex = cbTypes_->currentIndex();
  form.Restricted = cbRestricted_->isChecked();
  form.Replace = cbReplace_->isChecked();
  form.CanPublish = cbPublish_->isChecked();
  form.PublishDate = ToBytes(edPublishDate_->text());
  form.UnpublishDate = ToBytes(edUnPublishDate_->text());
  form.Template = ToBytes(edTemplate_->text());
  form.MenuTemplate = ToBytes(edMenuTemplate_->text());
  form.ChangedBy = ToBytes(edChangedBy_->text());
  form.ChangedOn = ToBytes(edChangedOn_->text());
  form.TargetIndex = cbTarget_->currentIndex();
  // The combo's own text counts only when no entry is selected, which matches the fallback in
  // ReadNodeForm.
  form.TargetText = cbTarget_->currentIndex() < 0 ? ToBytes(cbTarget_->currentText()) : "";
  form.Url = ToBytes(edUrl_->text());
  // The order stays UTF-8, since only whether it reads as a whole number matters.
  form.Order = edOrder_->text().toStdString();
  form.HasContent = cbHasContent_->isChecked();
  form.UseSsl = cbUseSSL_->isChecked();
  return form;
}

bool PublicationTab::ReadNodeForm(TNode& node)
{
  const Charset language = site_.CurrentSession().LanguageCharset;
  // The label entry carries the language charset, the charset the label is stored in. The other
  // fields are passed without a charset. A refusal here stops the save before the form is read.
  if (!ShortFieldsFit(site_.UserPrompts(), site_.DialogParent(),
                      {{edName_},
                       {edLabel_, language},
                       {edUrl_},
                       {edTemplate_},
                       {edMenuTemplate_},
                       {edChangedBy_},
                       {edChangedOn_}}))
    return false;
  std::string error;
  if (PublicationLogic::ReadNodeForm(ReadForm(), node, error)) return true;
  ShowMessage(error);
  return false;
}

bool PublicationTab::UpdateExecute()
{
  WaitCursor wait;
  // Nothing bound means nothing to store, which counts as success for a pending save.
  if (!bound_) return true;
  TNode* node = site_.FindNode(boundId_, boundNew_);
  if (!node) {
    ShowMessage("Päivityksessä tapahtui virhe.");
    return false;
  }
  // Only the selected item says where its record should sit.
  const bool selected = node == site_.SelectedNode();
  // For the selected item, the site first checks that the record pointer still names a live
  // record. A refusal ends the save with no message from this tab.
  if (selected && !site_.CheckNodeRecord(node)) return false;
  // The record takes the form's values only once the server has them.
  TNode edited = *node;
  if (!ReadNodeForm(edited)) return false;
  try {
    // -1 means StoreNode found the record's newness out of step with InsertPending, and it has
    // already told the user and reloaded the structure.
    if (StoreNode(site_, edited) == -1) {
      ShowMessage("Päivityksessä tapahtui virhe.");
      return false;
    }
  } catch (const NodeStoreError& error) {
    site_.UserPrompts().Message(site_.DialogParent(), error.Message());
    return false;
  }
  // The record is looked up with the old binding, because it still carries the Id and IsNew it had
  // before storing. Example: a new record bound as (0, new) is overwritten with the stored copy,
  // say Id 57 and not new, and the tab is then rebound to (57, stored).
  if (TNode* record = site_.FindNode(boundId_, boundNew_)) *record = edited;
  boundId_ = edited.Id;
  boundNew_ = edited.IsNew;
  // Showing the selected node's data again refills the controls from the stored record.
  if (selected) site_.ShowSelectedNodeData();
  site_.Edits().NotifyChange(false);
  return true;
}

bool PublicationTab::CancelPubExecute()
{
  EditState& edits = site_.Edits();
  TNode* node = site_.SelectedNode();
  bool done = true;
  // A new record has no stored state to return to, so cancelling removes its item instead of
  // refilling the controls.
  if (node && node->IsNew) {
    // Cleared before the item goes, so the selection moving away does not ask to store it.
    edits.SetInsertPending(false);
    edits.NotifyChange(false);
    site_.RemoveSelectedItem();
  } else if (node) {
    // An existing record is shown again from its fields, and done follows whether that worked.
    done = site_.ShowSelectedNodeData();
  }
  // This is also reached when nothing is selected, which counts as cancelled.
  if (done) edits.NotifyChange(false);
  return done;
}

void PublicationTab::ModifiedChanged(bool on)
{
  update_->setEnabled(on);
  cancelPub_->setEnabled(on);
}

int PublicationTab::SelectedType() const
{
  // No selection counts as type 0, the same default that ReadNodeForm stores.
  return cbTypes_->currentIndex() >= 0 ? cbTypes_->currentIndex() : 0;
}

void PublicationTab::ApplyTypeRule(int nodeType)
{
  const TypeView view = PublicationLogic::TypeRule(nodeType);
  // With Keep, as for a copy, the target selection is left as it is.
  if (view.TargetChange == TypeView::Target::NewWindow)
    cbTarget_->setCurrentIndex(PublicationLogic::NewWindowTarget);
  else if (view.TargetChange == TypeView::Target::Clear)
    cbTarget_->setCurrentIndex(-1);
  // Example: switching from a link to type 2 empties the address and clears the target, so a later
  // store writes neither.
  if (view.ClearUrl) edUrl_->clear();
  edUrl_->setVisible(view.UrlVisible);
  lblUrl_->setVisible(view.UrlVisible);
  cbTarget_->setVisible(view.TargetVisible);
  lblTarget_->setVisible(view.TargetVisible);
}

void PublicationTab::Changed()
{
  site_.Edits().NotifyChange(true);
}

void PublicationTab::ShowMessage(const std::string& utf8Message)
{
  site_.UserPrompts().Message(site_.DialogParent(), QString::fromStdString(utf8Message));
}

void PublicationTab::Refuse(QWidget* field, const std::string& utf8Message)
{
  checking_ = true;
  ShowMessage(utf8Message);
  // Focus goes back to the refused field, so the user is placed back in it.
  field->setFocus(Qt::OtherFocusReason);
  checking_ = false;
}

bool PublicationTab::NameOrLabelLeft()
{
  // Only an empty label is filled. A label typed by hand is kept when the name is left.
  if (edLabel_->text().isEmpty())
    edLabel_->setText(
        QString::fromStdString(PublicationLogic::LabelFromName(edName_->text().toStdString())));
  return true;
}

bool PublicationTab::OrderLeft()
{
  const auto message = PublicationLogic::CheckOrder(edOrder_->text().toStdString());
  if (!message) return true;
  Refuse(edOrder_, *message);
  return false;
}

bool PublicationTab::DateLeft(QLineEdit* field, bool mayBeEmpty)
{
  const auto message = PublicationLogic::CheckDate(field->text().toStdString(), mayBeEmpty);
  if (!message) return true;
  Refuse(field, *message);
  return false;
}

bool PublicationTab::UrlLeft()
{
  // An empty address passes for every type.
  if (edUrl_->text().isEmpty()) return true;
  const int type = SelectedType();
  if (type == PublicationLogic::LinkType) {
    // Only a warning: the address stays as typed.
    if (const auto message = PublicationLogic::CheckLink(edUrl_->text().toStdString()))
      ShowMessage(*message);
  } else if (type == PublicationLogic::CopyType) {
    // The trimmed text stays in the field, so the stored link has no surrounding blanks.
    edUrl_->setText(edUrl_->text().trimmed());
    if (const auto message =
            PublicationLogic::CheckCopySource(site_.Engine(), ToBytes(edUrl_->text()))) {
      Refuse(edUrl_, *message);
      return false;
    }
  }
  return true;
}

bool PublicationTab::TypesLeft()
{
  if (SelectedType() == PublicationLogic::LinkType && edUrl_->text().isEmpty())
    edUrl_->setText(QStringLiteral("http://"));
  return true;
}

// Only the label follows the language's charset; the other fields are ISO-8859-15.
QString PublicationTab::FromBytes(const std::string& bytes) const
{
  return FromServer(bytes);
}

std::string PublicationTab::ToBytes(const QString& text) const
{
  // Used for every field except the label and the order.
  return ToServer(text);
}

} // namespace orvex
