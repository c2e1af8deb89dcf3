/*
 * Hosts an editable HTML body in a web view and drives it through a script bridge. The constructor
 * builds an off-the-record profile and page, the tool bar, the tool panel and a debug panel.
 * ConnectEngine then turns page scripts off, injects the bridge into its own world and wires the
 * channel's signals. Each load raises loadId_ and loadFinished records it in loadedId_;
 * EnsureReady waits for them to match, then Complete runs the bridge's init and sets ready_.
 * Commands go through Call, which reports failures and clears ready_ after a timeout. Answers
 * carry a tool state that ApplyToolState copies onto the buttons.
 */
#include "editors/THTMLEdit.h"

#include "app/Prompts.h"
#include "editors/FindDialog.h"
#include "editors/HTMLColorField.h"
#include "editors/HTMLEditChannel.h"
#include "editors/HTMLEditPage.h"
#include "editors/HTMLEditScript.h"
#include "editors/HTMLMarkup.h"
#include "editors/TCSSUtils.h"
#include "editors/TDlgAddTable.h"
#include "editors/TDlgEditCell.h"
#include "editors/TextSearch.h"
#include "editors/ToolIcons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace orvex {

namespace {

// The bridge script, its channel and every runJavaScript call use this world, kept apart from the
// world of the page's own content.
constexpr int kWorld = QWebEngineScript::ApplicationWorld;

// The document the body goes into. Without a doctype, as the pages it is shown in were written.
const QString kShell = QStringLiteral(
    "<html><head><meta charset=\"utf-8\"></head><body contenteditable=\"true\"></body></html>");

// The paragraph formats of the format box: the name shown and the element it makes.
const std::pair<const char*, const char*> kBlockFormats[] = {
    {"Normaali", "p"},    {"Otsikko 1", "h1"},       {"Otsikko 2", "h2"}, {"Otsikko 3", "h3"},
    {"Otsikko 4", "h4"},  {"Otsikko 5", "h5"},       {"Otsikko 6", "h6"}, {"Osoite", "address"},
    {"Muotoiltu", "pre"}, {"Normaali (DIV)", "div"},
};

QString ReadResource(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QIcon ToolIcon(const char* themeName, const QString& letters, bool bold = false,
               bool italic = false, bool underline = false)
{
  if (QIcon::hasThemeIcon(QLatin1String(themeName)))
    return QIcon::fromTheme(QLatin1String(themeName));
  return LetterIcon(letters, bold, italic, underline);
}

// A page file's text: UTF-8 when it reads as such, otherwise the server's 8-bit set.
QString DecodePage(const QByteArray& bytes)
{
  // Stateless, so an incomplete sequence at the end of the bytes counts as an error instead of
  // waiting for more input; any error makes the whole file read as Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  QStringDecoder latin(QStringDecoder::Latin1);
  // Latin-1 maps every byte, so this fallback always yields text.
  return latin(bytes);
}

// A text field of an answer of the bridge ("" when absent).
QString Field(const QVariantMap& answer, const char* key)
{
  return answer.value(QLatin1String(key)).toString();
}

QVariantList Pairs(std::initializer_list<std::pair<const char*, QString>> pairs)
{
  QVariantList list;
  // Each pair becomes a two-element list [name, value]. Example: {"border", "1"} becomes
  // ["border", "1"], the form setProperties receives.
  for (const auto& [name, value] : pairs)
    list.append(QVariant(QVariantList{QString::fromLatin1(name), value}));
  return list;
}

} // namespace

// RunDialog defaults to a modal exec; replacing it changes how both table dialogs are shown and
// answered.
THTMLEdit::THTMLEdit(Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      RunDialog([](QDialog& dialog) { return dialog.exec(); }),
      prompts_(prompts)
{
  setObjectName(QStringLiteral("THTMLEdit"));
  // A profile of the frame's own, kept in memory only: nothing of the edited sites is written to
  // disk, and the site's connections close with the frame.
  profile_ = new QWebEngineProfile(this);
  view_ = new QWebEngineView(this);
  view_->setObjectName(QStringLiteral("DHTML"));
  page_ = new HTMLEditPage(profile_, view_);
  view_->setPage(page_);
  script_ = std::make_unique<HTMLEditScript>(*page_, kWorld);

  BuildToolBar();
  BuildToolPanel();
  BuildDebugPanel();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(toolPanel_);
  layout->addWidget(view_, 1);
  layout->addWidget(debugPanel_);
  ConnectEngine();
}

THTMLEdit::~THTMLEdit()
{
  // The page goes before its profile and before the frame's members it talks to.
  delete view_;
  // Left to QObject, children are deleted in creation order, which would remove profile_ before
  // view_ and its page; deleting both here sets the order.
  delete profile_;
}

void THTMLEdit::ConnectEngine()
{
  QWebEngineSettings* settings = page_->settings();
  // The content's scripts never run; the bridge runs in its own world all the same.
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("orvexEdit"));
  bridge.setWorldId(kWorld);
  // Injected at document creation, so the bridge exists before init is called on a new load;
  // subframes get none.
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setRunsOnSubFrames(false);
  bridge.setSourceCode(ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                       QLatin1Char('\n') +
                       ReadResource(QStringLiteral(":/editors/HTMLEditBridge.js")));
  page_->scripts().insert(bridge);

  auto* channel = new QWebChannel(page_);
  host_ = new HTMLEditChannel(page_);
  channel->registerObject(QStringLiteral("host"), host_);
  // The channel is bound to kWorld, the bridge's world, so "host" is reachable from there only.
  page_->setWebChannel(channel, kWorld);

  // loadedId_ takes the current loadId_, not the finished load's own number.
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    // A load that a newer one cut short finishes without success.
    if (ok) loadedId_ = loadId_;
  });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    // The document and the user's edits in it are gone: nothing may read it as the page's text.
    ready_ = false;
    // Zeroing loadId_ makes EnsureReady load a fresh document on the next call.
    loadId_ = loadedId_ = 0;
    bodyLost_ = true;
  });
  connect(host_, &HTMLEditChannel::bodyChanged, this, [this](int load, int token) {
    // A change counts only for the current load and the current setBody token, so a report about
    // an older body never raises OnDisplayChanged.
    if (load == loadId_ && token == token_) emit OnDisplayChanged();
  });
  connect(host_, &HTMLEditChannel::selectionMoved, this,
          [this](int load, int, const QVariantMap& state) {
            // Selection reports before Complete are dropped; Complete applies init's state itself.
            if (load == loadId_ && ready_) ApplyToolState(state);
          });
  connect(host_, &HTMLEditChannel::styleSheetRead, this,
          [this](int load, const QString&, const QString& text) {
            if (load != loadId_) return;
            TCSSUtils css;
            if (!css.Parse(text.toStdString())) return;
            // Selectors from every sheet of the load collect here until LoadDocument clears them,
            // and the box is rebuilt whole from them each time.
            for (const std::string& selector : css.Selectors())
              styleClasses_.insert(QString::fromStdString(selector));
            // The blocker keeps clear and addItem from emitting the box's change signals.
            const QSignalBlocker quiet(cssBox_);
            cssBox_->clear();
            for (const QString& selector : styleClasses_)
              cssBox_->addItem(selector);
          });
  // printer_ lives until the engine has finished printing; PrintDocument refuses a new print while
  // it is set.
  connect(view_, &QWebEngineView::printFinished, this, [this] { printer_.reset(); });
  // Focus on the view is focus on the body: typing goes where the caret is. Nothing waits for
  // the answer.
  connect(qApp, &QApplication::focusChanged, this, [this] {
    // HasFocus also counts children of the view, so focus on the widget the view renders in passes
    // the focus on to the body.
    if (ready_ && HasFocus())
      page_->runJavaScript(QStringLiteral("orvexEdit.call('focus', [])"), kWorld);
  });

  // Only editing commands: the view's own menu would reload or leave the document.
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    const auto add = [&menu, this](const QString& text, QWebEnginePage::WebAction action) {
      // Each entry triggers the page's own web action, not a bridge command.
      menu.addAction(text, this, [this, action] { page_->triggerAction(action); });
    };
    add(QStringLiteral("Kumoa"), QWebEnginePage::Undo);
    add(QStringLiteral("Tee uudelleen"), QWebEnginePage::Redo);
    menu.addSeparator();
    add(QStringLiteral("Leikkaa"), QWebEnginePage::Cut);
    add(QStringLiteral("Kopioi"), QWebEnginePage::Copy);
    add(QStringLiteral("Liitä"), QWebEnginePage::Paste);
    menu.addSeparator();
    add(QStringLiteral("Valitse kaikki"), QWebEnginePage::SelectAll);
    menu.exec(view_->mapToGlobal(at));
  });
}

void THTMLEdit::BuildToolBar()
{
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setIconSize(QSize(16, 16));
  const auto add = [this](const char* name, const QString& hint, const QIcon& icon,
                          bool checkable = false) {
    QAction* action = toolBar_->addAction(icon, hint);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setCheckable(checkable);
    // The name goes on both the action and its tool bar button, so either can be found by it.
    toolBar_->widgetForAction(action)->setObjectName(QLatin1String(name));
    return action;
  };

  bold_ = add("btnBold", QStringLiteral("Lihavointi"),
              ToolIcon("format-text-bold", QStringLiteral("B"), true), true);
  italic_ = add("btnItalic", QStringLiteral("Kallistettu"),
                ToolIcon("format-text-italic", QStringLiteral("I"), false, true), true);
  underline_ =
      add("btnUnderline", QStringLiteral("Alleviivattu"),
          ToolIcon("format-text-underline", QStringLiteral("U"), false, false, true), true);
  QAction* foreColor = add("btnForeColor", QStringLiteral("Tekstin väri"),
                           LetterIcon(QStringLiteral("A"), true, false, true, Qt::red));
  toolBar_->addSeparator();
  QAction* hr =
      add("btnHR", QStringLiteral("HR"), LetterIcon(QStringLiteral("HR"), true, false, false));
  numList_ = add("btnNumlist", QStringLiteral("Luettelo"),
                 ToolIcon("format-list-ordered", QStringLiteral("1.")), true);
  bullet_ = add("btnBullet", QStringLiteral("Lista"),
                ToolIcon("format-list-unordered", QString(QChar(0x2022))), true);
  QAction* outdent = add("btnOutdent", QStringLiteral("Vähennä sisennystä"),
                         ToolIcon("format-indent-less", QString(QChar(0x00AB))));
  QAction* indent = add("btnIndent", QStringLiteral("Lisää sisennystä"),
                        ToolIcon("format-indent-more", QString(QChar(0x00BB))));
  toolBar_->addSeparator();
  left_ = add("btnLeft", QStringLiteral("Tasaus vasemmalle"),
              ToolIcon("format-justify-left", QStringLiteral("|=")), true);
  center_ = add("btnCenter", QStringLiteral("Tasaus keskelle"),
                ToolIcon("format-justify-center", QStringLiteral("=")), true);
  right_ = add("btnRight", QStringLiteral("Tasaus oikealle"),
               ToolIcon("format-justify-right", QStringLiteral("=|")), true);
  toolBar_->addSeparator();

  fontStyle_ = new QComboBox(toolBar_);
  fontStyle_->setObjectName(QStringLiteral("cbFontStyle"));
  fontStyle_->setToolTip(QStringLiteral("Tyyli"));
  fontStyle_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  toolBar_->addWidget(fontStyle_);

  QAction* undo =
      add("btnUndo", QStringLiteral("Kumoa (Ctrl+Z)"), ToolIcon("edit-undo", QStringLiteral("<-")));
  QAction* redo =
      add("btnRedo", QStringLiteral("Tee uudelleen"), ToolIcon("edit-redo", QStringLiteral("->")));
  // Undo and Redo stay connected while their buttons are hidden.
  undo->setVisible(false);
  redo->setVisible(false);
  QAction* find =
      add("btnFind", QStringLiteral("Etsi (Ctrl+F)"), ToolIcon("edit-find", QStringLiteral("?")));
  showAll_ = add("btnShowAll", QStringLiteral("Näytä tai piilota kaikki"),
                 LetterIcon(QString(QChar(0x00B6)), true, false, false), true);
  toolBar_->addSeparator();

  QAction* table =
      add("btnTable", QStringLiteral("Taulukko"), ToolIcon("insert-table", QStringLiteral("#")));
  // The action is renamed after add; its tool bar button keeps the name "btnTable".
  table->setObjectName(QStringLiteral("Table_Edit"));
  insertRow_ = add("btnInsertRow", QStringLiteral("Lisää rivi"),
                   LetterIcon(QStringLiteral("+R"), true, false, false));
  deleteRow_ = add("btnDeleteRow", QStringLiteral("Poista rivi"),
                   LetterIcon(QStringLiteral("-R"), true, false, false));
  insertCol_ = add("btnInsertCol", QStringLiteral("Lisää sarake"),
                   LetterIcon(QStringLiteral("+S"), true, false, false));
  deleteCol_ = add("btnDeleteCol", QStringLiteral("Poista sarake"),
                   LetterIcon(QStringLiteral("-S"), true, false, false));
  editRow_ = add("btnEditRow", QStringLiteral("Muokkaa riviä"),
                 LetterIcon(QStringLiteral("R"), false, true, false));
  editCell_ = add("btnEditCell", QStringLiteral("Muokkaa solua"),
                  LetterIcon(QStringLiteral("S"), false, true, false));

  // Checkable buttons pass their new checked state as the command's value; the alignment buttons
  // always pass true.
  connect(bold_, &QAction::triggered, this, [this](bool on) { Named(QStringLiteral("Bold"), on); });
  connect(italic_, &QAction::triggered, this,
          [this](bool on) { Named(QStringLiteral("Italic"), on); });
  connect(underline_, &QAction::triggered, this,
          [this](bool on) { Named(QStringLiteral("Underline"), on); });
  connect(foreColor, &QAction::triggered, this, &THTMLEdit::ChooseForeColor);
  connect(hr, &QAction::triggered, this,
          [this] { Command(QStringLiteral("insertHorizontalRule")); });
  connect(numList_, &QAction::triggered, this,
          [this] { Command(QStringLiteral("insertOrderedList")); });
  connect(bullet_, &QAction::triggered, this,
          [this] { Command(QStringLiteral("insertUnorderedList")); });
  connect(outdent, &QAction::triggered, this, [this] { Command(QStringLiteral("outdent")); });
  connect(indent, &QAction::triggered, this, [this] { Command(QStringLiteral("indent")); });
  connect(left_, &QAction::triggered, this, [this] { Named(QStringLiteral("JustifyLeft"), true); });
  connect(center_, &QAction::triggered, this,
          [this] { Named(QStringLiteral("JustifyCenter"), true); });
  connect(right_, &QAction::triggered, this,
          [this] { Named(QStringLiteral("JustifyRight"), true); });
  // activated comes only from the user's choice, so ApplyToolState setting the index never runs
  // FormatChosen.
  connect(fontStyle_, &QComboBox::activated, this, &THTMLEdit::FormatChosen);
  connect(undo, &QAction::triggered, this, &THTMLEdit::Undo);
  connect(redo, &QAction::triggered, this, &THTMLEdit::Redo);
  connect(find, &QAction::triggered, this, &THTMLEdit::Find);
  connect(showAll_, &QAction::toggled, this, &THTMLEdit::ShowAllToggled);
  connect(table, &QAction::triggered, this, &THTMLEdit::Table_Edit);
  connect(insertRow_, &QAction::triggered, this, &THTMLEdit::InsertRow);
  connect(deleteRow_, &QAction::triggered, this, &THTMLEdit::DeleteRow);
  connect(insertCol_, &QAction::triggered, this, &THTMLEdit::InsertColumn);
  connect(deleteCol_, &QAction::triggered, this, &THTMLEdit::DeleteColumn);
  connect(editRow_, &QAction::triggered, this, &THTMLEdit::EditRow);
  connect(editCell_, &QAction::triggered, this, &THTMLEdit::EditCell);
}

void THTMLEdit::BuildToolPanel()
{
  toolPanel_ = new QWidget(this);
  toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
  auto* row = new QHBoxLayout(toolPanel_);
  row->setContentsMargins(2, 2, 2, 2);
  const auto button = [this, row](const char* name, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    auto* tool = new QToolButton(toolPanel_);
    tool->setObjectName(QLatin1String(name));
    tool->setDefaultAction(action);
    row->addWidget(tool);
    return action;
  };
  connect(button("btnNew", QStringLiteral("New")), &QAction::triggered, this,
          &THTMLEdit::ClearDocument);
  connect(button("btnOpen", QStringLiteral("Open")), &QAction::triggered, this,
          &THTMLEdit::OpenFile);
  connect(button("btnSave", QStringLiteral("Save")), &QAction::triggered, this,
          &THTMLEdit::SaveFile);
  connect(button("btnImage", QStringLiteral("Kuva")), &QAction::triggered, this,
          &THTMLEdit::InsertPicture);
  cut_ = button("btnCut", QStringLiteral("Leikkaa"));
  copy_ = button("btnCopy", QStringLiteral("Kopioi"));
  paste_ = button("btnPaste", QStringLiteral("Liitä"));
  connect(cut_, &QAction::triggered, this, &THTMLEdit::Cut);
  connect(copy_, &QAction::triggered, this, &THTMLEdit::Copy);
  connect(paste_, &QAction::triggered, this, &THTMLEdit::Paste);
  connect(button("btnDIV", QStringLiteral("DIV")), &QAction::triggered, this, [this] {
    // Ensures a ready document first; the answer of emptyBody is not used.
    if (EnsureReady()) Call(QStringLiteral("emptyBody"));
  });

  fontName_ = new QComboBox(toolPanel_);
  fontName_->setObjectName(QStringLiteral("cbFontName"));
  fontName_->addItems(QFontDatabase::families());
  fontSize_ = new QComboBox(toolPanel_);
  fontSize_->setObjectName(QStringLiteral("cbFontSize"));
  // Sizes "1" to "7" as text; the chosen text is sent as the FontSize value.
  for (int size = 1; size <= 7; ++size)
    fontSize_->addItem(QString::number(size));
  cssBox_ = new QComboBox(toolPanel_);
  cssBox_->setObjectName(QStringLiteral("CSSBox"));
  row->addWidget(fontName_);
  row->addWidget(fontSize_);
  row->addWidget(cssBox_);
  connect(button("btnBodyHTML", QStringLiteral("HTML")), &QAction::triggered, this,
          &THTMLEdit::ShowBody);
  row->addStretch(1);
  connect(fontName_, &QComboBox::activated, this,
          [this] { Named(QStringLiteral("FontName"), fontName_->currentText()); });
  connect(fontSize_, &QComboBox::activated, this,
          [this] { Named(QStringLiteral("FontSize"), fontSize_->currentText()); });
}

void THTMLEdit::BuildDebugPanel()
{
  debugPanel_ = new QWidget(this);
  debugPanel_->setObjectName(QStringLiteral("DebugPanel"));
  memo1_ = new QPlainTextEdit(debugPanel_);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  // Read-only view of the body markup, filled by ShowBody.
  memo1_->setReadOnly(true);
  auto* layout = new QVBoxLayout(debugPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo1_);
}

// --- Document
// -------------------------------------------------------------------------------------

bool THTMLEdit::LoadDocument()
{
  // Readiness, the given body and the style classes are dropped before loading, so no later call
  // reads the old document's state.
  ready_ = false;
  given_.reset();
  styleClasses_.clear();
  cssBox_->clear();
  // Each load gets a new id. Until loadFinished reports success for it, EnsureReady keeps waiting
  // and the bridge's signals of older loads are ignored.
  const int id = ++loadId_;
  page_->AllowNextLoad();
  // With no base the document loads against about:blank; otherwise relative addresses in the body
  // resolve against base_.
  view_->setHtml(kShell, base_.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl(base_));
  // When the wait for this load's id fails, the failure is reported and ready_ stays false.
  if (!script_->WaitFor([this, id] { return loadedId_ >= id; })) {
    Report();
    return false;
  }
  return Complete();
}

bool THTMLEdit::Complete()
{
  // init receives the load id that tags the bridge's later signals, the current show-all state,
  // the style sheets and whether the view has focus.
  const auto state =
      Call(QStringLiteral("init"), {QVariantMap{{QStringLiteral("load"), loadId_},
                                                {QStringLiteral("showAll"), showAll_->isChecked()},
                                                {QStringLiteral("sheets"), sheets_},
                                                {QStringLiteral("focus"), HasFocus()}}});
  if (!state) return false;
  ready_ = true;
  // The format box is filled once, at the first init that succeeds; BlockFormats is empty until
  // then.
  if (fontStyle_->count() == 0) {
    const QSignalBlocker quiet(fontStyle_);
    for (const auto& [name, tag] : kBlockFormats)
      fontStyle_->addItem(QString::fromUtf8(name), QString::fromLatin1(tag));
  }
  ApplyToolState(state->toMap());
  return true;
}

bool THTMLEdit::EnsureReady()
{
  // Three cases: a ready document returns at once; a page never loaded gets a full load; a load
  // still pending is waited for before init is run again.
  if (ready_) return true;
  if (loadId_ == 0) return LoadDocument();
  if (loadedId_ < loadId_) {
    const int id = loadId_;
    if (!script_->WaitFor([this, id] { return loadedId_ >= id; })) {
      Report();
      return false;
    }
  }
  // After a timeout loadedId_ already equals loadId_, so only init is repeated.
  return Complete();
}

std::optional<QVariant> THTMLEdit::Call(const QString& name, const QVariantList& args)
{
  auto value = script_->Call(name, args);
  if (!value) {
    // After a wait that ran out the document is asked again before it is trusted.
    if (script_->LastFailure() == HTMLEditScript::Failure::TimedOut) ready_ = false;
    Report();
  }
  return value;
}

bool THTMLEdit::HasFocus() const
{
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == view_ || view_->isAncestorOf(focused));
}

void THTMLEdit::Report()
{
  // Busy and None show no message; the caller's false or empty answer is all that follows.
  switch (script_->LastFailure()) {
  case HTMLEditScript::Failure::TimedOut:
    prompts_.Message(this, QStringLiteral("Asettelunäkymä ei vastannut ajoissa."));
    break;
  case HTMLEditScript::Failure::Script:
    prompts_.Message(this, QStringLiteral("Asettelunäkymän virhe: ") + script_->LastError());
    break;
  case HTMLEditScript::Failure::Busy:
    // Only an event handler running inside a wait calls in twice; a message box there would
    // open the user's input in the middle of the wait.
  case HTMLEditScript::Failure::None:
    break;
  }
}

bool THTMLEdit::SetBodyHTML(const QString& text)
{
  if (!EnsureReady()) return false;
  // given_ is cleared before the call, so a failed setBody leaves no stale text for GetBodyHTML to
  // return.
  given_.reset();
  // A new token makes bodyChanged reports about earlier bodies stale.
  const int token = ++token_;
  if (!Call(QStringLiteral("setBody"), {text, IsBlankText(text), token})) return false;
  // Kept so that an unedited body is handed back exactly as given.
  given_ = text;
  bodyLost_ = false;
  return true;
}

std::optional<QString> THTMLEdit::GetBodyHTML()
{
  // Set when the render process ended; only a new SetBodyHTML or a reset clears it.
  if (bodyLost_) {
    prompts_.Message(this, QStringLiteral("Asettelunäkymä pysähtyi, eikä sen sisältöä voi enää "
                                          "lukea. Hae sisältö uudelleen."));
    return std::nullopt;
  }
  if (!EnsureReady()) return std::nullopt;
  // Sends the current token and whether markup is needed, which is the case when no given text is
  // held.
  const auto body = Call(QStringLiteral("getBody"), {token_, !given_.has_value()});
  if (!body) return std::nullopt;
  const QVariantMap answer = body->toMap();
  // Example: SetBodyHTML("<P>x") left untouched returns "<P>x" itself, not the engine's markup of
  // it; after an edit the bridge's markup is returned.
  if (!answer.value(QStringLiteral("dirty")).toBool() && given_) return *given_;
  return answer.value(QStringLiteral("html")).toString();
}

std::optional<QString> THTMLEdit::DocumentBodyHTML()
{
  if (!EnsureReady()) return std::nullopt;
  const auto body = Call(QStringLiteral("bodyMarkup"));
  if (!body) return std::nullopt;
  return body->toString();
}

bool THTMLEdit::SetBaseURL(const QString& address)
{
  // An empty address keeps the old base and reloads nothing.
  if (address.isEmpty()) return true;
  base_ = address;
  return LoadDocument();
}

void THTMLEdit::AddStyleSheet(const QString& address)
{
  // Empty and repeated addresses are ignored. When not ready, the list goes to the document with
  // the next init.
  if (address.isEmpty() || sheets_.contains(address)) return;
  sheets_.append(address);
  if (ready_) Call(QStringLiteral("sheets"), {QVariant(sheets_)});
}

bool THTMLEdit::ClearDocument()
{
  sheets_.clear();
  bodyLost_ = false;
  // Unlike ResetDocument, style sheets are dropped as well.
  return LoadDocument();
}

bool THTMLEdit::ResetDocument()
{
  bodyLost_ = false;
  return LoadDocument();
}

// --- Selection and insertion
// ----------------------------------------------------------------------

QString THTMLEdit::SelectionType()
{
  // "None" also stands for a failed load or call.
  if (!EnsureReady()) return QStringLiteral("None");
  const auto kind = Call(QStringLiteral("selectionKind"));
  return kind ? kind->toString() : QStringLiteral("None");
}

bool THTMLEdit::InsertHTML(const QString& markup)
{
  if (!EnsureReady()) return false;
  const auto state = Call(QStringLiteral("insertHTML"), {markup});
  if (!state) return false;
  ApplyToolState(state->toMap());
  return true;
}

bool THTMLEdit::InsertImage(const THTMLImage& image)
{
  return InsertHTML(ImageMarkup(image));
}

bool THTMLEdit::GetImage(THTMLImage& image)
{
  // The result is cleared first; without a selected image only Alt is filled and false is
  // returned.
  image = THTMLImage{};
  if (!EnsureReady()) return false;
  const auto answer = Call(QStringLiteral("getImage"));
  if (!answer) return false;
  const QVariantMap found = answer->toMap();
  const auto text = [&found](const char* key) { return Field(found, key); };
  if (!found.value(QStringLiteral("image")).toBool()) {
    image.Alt = text("alt");
    return false;
  }
  // The picture's address goes through WithoutBase with base_, as a link's does.
  image.Src = WithoutBase(text("src"), base_);
  image.Width = text("width");
  image.Height = text("height");
  image.Border = text("border");
  image.Alt = text("alt");
  image.Align = text("align");
  return true;
}

bool THTMLEdit::InsertLink(const THTMLLink& link)
{
  return InsertHTML(LinkMarkup(link));
}

bool THTMLEdit::GetLink(THTMLLink& link)
{
  link = THTMLLink{};
  if (!EnsureReady()) return false;
  const auto answer = Call(QStringLiteral("getLink"));
  if (!answer) return false;
  const QVariantMap found = answer->toMap();
  if (!found.value(QStringLiteral("found")).toBool()) return false;
  // A link into the site stays relative, as a picture's address does.
  link.Href = WithoutBase(found.value(QStringLiteral("href")).toString(), base_);
  link.Target = found.value(QStringLiteral("target")).toString();
  link.Text = found.value(QStringLiteral("text")).toString();
  return true;
}

bool THTMLEdit::InsertTable(const THTMLTable& table)
{
  const QString markup = TableMarkup(table);
  // No markup from TableMarkup means nothing is inserted and false is returned.
  if (markup.isEmpty()) return false;
  return InsertHTML(markup);
}

// --- Tables
// ---------------------------------------------------------------------------------------

void THTMLEdit::SetTableDialogs(TDlgAddTable* addTable, TDlgEditCell* editCell)
{
  // Dialogs given here are used instead of building new ones; a null one is built on first use.
  addTableDialog_ = addTable;
  editCellDialog_ = editCell;
}

TDlgAddTable& THTMLEdit::AddTableDialog()
{
  if (!addTableDialog_) addTableDialog_ = new TDlgAddTable(prompts_, this);
  return *addTableDialog_;
}

TDlgEditCell& THTMLEdit::EditCellDialog()
{
  if (!editCellDialog_) editCellDialog_ = new TDlgEditCell(prompts_, this);
  return *editCellDialog_;
}

void THTMLEdit::Table_Edit()
{
  const QString kind = SelectionType();
  // SelectionType makes the document ready; if that failed, no dialog opens.
  if (!ready_) return;
  TDlgAddTable& dialog = AddTableDialog();
  // A "Control" selection edits that table; any other kind inserts a new one.
  if (kind != QStringLiteral("Control")) {
    dialog.SetInserting(true);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    THTMLTable table = dialog.Values();
    // Spacing and padding are set on an existing table only.
    table.CellPadding.clear();
    table.CellSpacing.clear();
    // The dialog has told the user what is wrong with a count.
    if (!dialog.Columns() || !dialog.Rows()) return;
    InsertTable(table);
    return;
  }
  const auto answer = Call(QStringLiteral("tableProperties"));
  if (!answer) return;
  const QVariantMap found = answer->toMap();
  // An empty answer means no table was found, and nothing opens.
  if (found.isEmpty()) return;
  const auto text = [&found](const char* key) { return Field(found, key); };
  THTMLTable table;
  table.Width = text("width");
  table.Height = text("height");
  table.Border = text("border");
  table.CellPadding = text("cellpadding");
  table.CellSpacing = text("cellspacing");
  table.BgColor = text("bgcolor");
  dialog.SetInserting(false);
  dialog.FillForEditing(table);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  table = dialog.Values();
  // Only these six properties are written back; caption, rows and columns are untouched when
  // editing.
  Call(QStringLiteral("setProperties"), {QVariant(Pairs({{"bgcolor", table.BgColor},
                                                         {"border", table.Border},
                                                         {"width", table.Width},
                                                         {"height", table.Height},
                                                         {"cellpadding", table.CellPadding},
                                                         {"cellspacing", table.CellSpacing}}))});
}

bool THTMLEdit::TableCommand(const QString& name)
{
  if (!EnsureReady()) return false;
  const auto done = Call(name);
  // The tool state is refreshed even when the command failed.
  UpdateToolState();
  // True only when the bridge answered true.
  return done && done->toBool();
}

bool THTMLEdit::InsertRow()
{
  return TableCommand(QStringLiteral("insertRow"));
}

bool THTMLEdit::DeleteRow()
{
  return TableCommand(QStringLiteral("deleteRow"));
}

bool THTMLEdit::InsertColumn()
{
  return TableCommand(QStringLiteral("insertColumn"));
}

bool THTMLEdit::DeleteColumn()
{
  return TableCommand(QStringLiteral("deleteColumn"));
}

bool THTMLEdit::EditRow()
{
  return EditTableElement(false);
}

bool THTMLEdit::EditCell()
{
  return EditTableElement(true);
}

bool THTMLEdit::EditTableElement(bool cell)
{
  if (!EnsureReady()) return false;
  const auto answer =
      Call(cell ? QStringLiteral("cellProperties") : QStringLiteral("rowProperties"));
  if (!answer) return false;
  const QVariantMap found = answer->toMap();
  if (found.isEmpty()) return false;
  const auto text = [&found](const char* key) { return Field(found, key); };
  TDlgEditCell& dialog = EditCellDialog();
  dialog.SetCellMode(cell);
  // Missing properties arrive as "" and are shown as empty fields.
  dialog.Fill(text("bgcolor"), text("align"), text("valign"), text("width"), text("height"));
  if (RunDialog(dialog) != QDialog::Accepted) return false;
  QVariantList pairs =
      Pairs({{"bgcolor", dialog.Color()}, {"align", dialog.Align()}, {"valign", dialog.VAlign()}});
  // Width and height are written for a cell only; a row gets colour and alignments.
  if (cell) pairs += Pairs({{"width", dialog.CellWidth()}, {"height", dialog.CellHeight()}});
  const auto done = Call(QStringLiteral("setProperties"), {QVariant(pairs)});
  return done && done->toBool();
}

// --- Commands
// -------------------------------------------------------------------------------------

bool THTMLEdit::ExecCommand(const QString& name, const QVariant& value)
{
  // No EnsureReady here: a command given before the document is ready does nothing.
  if (!ready_) return false;
  const auto state = Call(QStringLiteral("exec"), {name, value});
  if (!state) return false;
  ApplyToolState(state->toMap());
  return true;
}

std::optional<QVariant> THTMLEdit::QueryCommand(const QString& name)
{
  if (!ready_) return std::nullopt;
  return Call(QStringLiteral("query"), {name});
}

void THTMLEdit::Named(const QString& name, const QVariant& value)
{
  ExecCommand(name, value);
  // Focus goes back to the view, which through the focus handler puts it in the body, so typing
  // continues there.
  view_->setFocus();
}

void THTMLEdit::Command(const QString& name)
{
  if (!ready_) return;
  if (const auto state = Call(QStringLiteral("command"), {name})) ApplyToolState(state->toMap());
  view_->setFocus();
}

void THTMLEdit::Copy()
{
  // Nothing happens when there is no selection to copy or when the state query fails.
  if (CanCopy()) page_->triggerAction(QWebEnginePage::Copy);
}

void THTMLEdit::Cut()
{
  if (CanCut()) page_->triggerAction(QWebEnginePage::Cut);
}

void THTMLEdit::Paste()
{
  if (CanPaste()) page_->triggerAction(QWebEnginePage::Paste);
}

bool THTMLEdit::CanCopy()
{
  if (!ready_) return false;
  const auto state = Call(QStringLiteral("state"));
  return state && state->toMap().value(QStringLiteral("canCopy")).toBool();
}

bool THTMLEdit::CanCut()
{
  // Everything in the body is editable: what can be copied can be cut.
  return CanCopy();
}

bool THTMLEdit::CanPaste()
{
  if (!ready_) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Any text, HTML or image on the clipboard enables pasting, whatever the body would make of it.
  return data && (data->hasText() || data->hasHtml() || data->hasImage());
}

void THTMLEdit::Undo()
{
  Command(QStringLiteral("undo"));
}

void THTMLEdit::Redo()
{
  Command(QStringLiteral("redo"));
}

void THTMLEdit::UpdateToolState()
{
  if (!ready_) return;
  if (const auto state = Call(QStringLiteral("state"))) ApplyToolState(state->toMap());
}

void THTMLEdit::ApplyToolState(const QVariantMap& state)
{
  const auto on = [&state](const char* key) { return state.value(QLatin1String(key)).toBool(); };
  const auto text = [&state](const char* key) { return Field(state, key); };
  copy_->setEnabled(on("canCopy"));
  cut_->setEnabled(on("canCopy"));
  // Pasting follows the clipboard, not the bridge's state.
  paste_->setEnabled(CanPaste());
  bold_->setChecked(on("bold"));
  italic_->setChecked(on("italic"));
  underline_->setChecked(on("underline"));
  numList_->setChecked(on("orderedList"));
  bullet_->setChecked(on("bulletList"));
  // Exactly one alignment is down.
  const bool right = on("right");
  // Example: right and center both on leaves only right down; neither on puts left down.
  const bool center = !right && on("center");
  right_->setChecked(right);
  center_->setChecked(center);
  left_->setChecked(!right && !center);
  {
    const QSignalBlocker quietName(fontName_);
    const QSignalBlocker quietSize(fontSize_);
    const QSignalBlocker quietStyle(fontStyle_);
    // An unknown name or size gives index -1, which leaves the box showing no entry.
    fontName_->setCurrentIndex(fontName_->findText(text("fontName")));
    fontSize_->setCurrentIndex(fontSize_->findText(text("fontSize")));
    fontStyle_->setCurrentIndex(fontStyle_->findData(text("formatBlock")));
  }
  const bool cell = on("cell");
  // Row and column commands and cell editing need the caret in a cell; row editing follows "row"
  // alone.
  for (QAction* action : {insertRow_, deleteRow_, insertCol_, deleteCol_, editCell_})
    action->setEnabled(cell);
  editRow_->setEnabled(on("row"));
}

void THTMLEdit::ChooseForeColor()
{
  if (const auto colour = prompts_.ChooseColor(this, Qt::black))
    Named(QStringLiteral("ForeColor"), QLatin1Char('#') + HTMLColorField::ColorToHex(*colour));
}

void THTMLEdit::FormatChosen(int index)
{
  if (index < 0) return;
  // The item data holds the element, so "Otsikko 2" sends "h2".
  Named(QStringLiteral("FormatBlock"), fontStyle_->itemData(index).toString());
}

void THTMLEdit::ShowAllToggled(bool on)
{
  // When not ready, the state reaches the document with the next init.
  if (ready_) Call(QStringLiteral("showAll"), {on});
}

QStringList THTMLEdit::StyleClasses() const
{
  return QStringList(styleClasses_.begin(), styleClasses_.end());
}

QStringList THTMLEdit::BlockFormats() const
{
  QStringList names;
  for (int index = 0; index < fontStyle_->count(); ++index)
    names << fontStyle_->itemText(index);
  return names;
}

void THTMLEdit::SetWaitLimit(int milliseconds)
{
  script_->SetLimit(milliseconds);
}

// --- Find and print
// -------------------------------------------------------------------------------

void THTMLEdit::Find()
{
  if (!find_) {
    find_ = new FindDialog(this);
    find_->setObjectName(QStringLiteral("fdHtmlFind"));
    connect(find_, &FindDialog::findNext, this, &THTMLEdit::RunFind);
  }
  // Placed at the view's left edge, 50 pixels above its bottom, but never above the view's top.
  find_->move(view_->mapToGlobal(QPoint(0, std::max(0, view_->height() - 50))));
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void THTMLEdit::RunFind()
{
  const SearchOptions options = find_->Options();
  FindText(find_->FindText(), options.MatchCase, options.WholeWord);
  // The dialog closes after every search, found or not.
  find_->close();
}

bool THTMLEdit::FindText(const QString& text, bool matchCase, bool wholeWord)
{
  if (text.isEmpty() || !EnsureReady()) return false;
  // The bridge returns the body's text and a start offset; the search itself runs here in
  // FindNextMatch.
  const auto answer = Call(QStringLiteral("searchText"));
  if (!answer) return false;
  const QVariantMap found = answer->toMap();
  const QString body = found.value(QStringLiteral("text")).toString();
  const qsizetype at = FindNextMatch(body, text, found.value(QStringLiteral("from")).toInt(),
                                     SearchOptions{matchCase, wholeWord});
  // A negative position means no match anywhere in the text.
  if (at < 0) {
    prompts_.Message(this, QStringLiteral("Haku päättyi."), QStringLiteral("Lumora Orvex Manager"));
    return false;
  }
  // Selects the match's span. Example: a match at 10 for "abc" selects 10 to 13.
  const auto selected = Call(QStringLiteral("selectText"),
                             {static_cast<int>(at), static_cast<int>(at + text.size())});
  view_->setFocus();
  return selected && selected->toBool();
}

bool THTMLEdit::PrintDocument()
{
  // One print at a time: the printer goes when the engine has finished with it.
  if (printer_ || !EnsureReady()) return false;
  printer_ = std::make_unique<QPrinter>();
  // The job gets an empty document name.
  printer_->setDocName(QString());
  if (!prompts_.PrintSetup(this, printer_.get())) {
    printer_.reset();
    return false;
  }
  // print runs asynchronously; the printFinished handler releases the printer.
  view_->print(printer_.get());
  return true;
}

// --- Tool panel
// -----------------------------------------------------------------------------------

void THTMLEdit::OpenFile()
{
  const QString path = prompts_.OpenFileName(this, QStringLiteral("Open"), {},
                                             QStringLiteral("Web pages (*.htm *.html)"));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    prompts_.Message(this, QStringLiteral("Tiedostoa ei voi lukea: ") + path);
    return;
  }
  QString text = DecodePage(file.readAll());
  // Greedy and case-insensitive, across lines: it takes everything from the first body start tag
  // to the last "</body>". A file with no body tag is used whole.
  static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  if (const auto match = body.match(text); match.hasMatch()) text = match.captured(1);
  // The path is remembered only when both the reset and setting the body succeed.
  if (ResetDocument() && SetBodyHTML(text)) documentPath_ = path;
}

void THTMLEdit::SaveFile()
{
  QString path = documentPath_;
  // A file already opened or saved is written again without asking.
  if (path.isEmpty())
    path = prompts_.SaveFileName(this, QStringLiteral("Save"), {},
                                 QStringLiteral("Web pages (*.htm *.html)"));
  if (path.isEmpty()) return;
  const auto text = GetBodyHTML();
  if (!text) return;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    prompts_.Message(this, QStringLiteral("Tiedostoon ei voi kirjoittaa: ") + path);
    return;
  }
  // The body is wrapped in a UTF-8 shell, which DecodePage reads back as UTF-8.
  file.write("<html><head><meta charset=\"utf-8\"></head><body>\n");
  file.write(text->toUtf8());
  file.write("\n</body></html>\n");
  documentPath_ = path;
}

void THTMLEdit::InsertPicture()
{
  const auto address =
      prompts_.InputText(this, QStringLiteral("Kuva"), QStringLiteral("Kuvan osoite:"), {});
  // A cancelled prompt or a blank address inserts nothing.
  if (!address || address->trimmed().isEmpty()) return;
  THTMLImage image;
  image.Src = address->trimmed();
  InsertImage(image);
}

void THTMLEdit::ShowBody()
{
  if (const auto body = DocumentBodyHTML()) memo1_->setPlainText(*body);
  // The panel is shown even when reading failed, then with the text it held before.
  debugPanel_->show();
}

} // namespace orvex
