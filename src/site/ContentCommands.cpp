/*
 * Connects the content tab's link, image, trim and fragment actions to commands that read the
 * current selection from the visual view when it is shown, or from the source editor otherwise,
 * run a dialog, and write the result back into that same view. Each dialog is made on first use
 * and held in a QPointer member. It is given the session's charset, and where it needs one the
 * structure tree copy, before it is shown. Every dialog is run through RunDialog, so a test can
 * replace exec(). All of them are deleted on destruction and whenever a site opens or closes.
 */
#include "site/ContentCommands.h"

#include "app/Prompts.h"
#include "editors/HTMLMarkup.h"
#include "editors/ReferenceLogic.h"
#include "editors/SourceEditorPanel.h"
#include "editors/THTMLImage.h"
#include "editors/THTMLLink.h"
#include "editors/TTrimDlg.h"
#include "editors/TdlgAddImg.h"
#include "editors/TdlgAddLink.h"
#include "editors/TdlgHTMLFrag.h"
#include "editors/VisualEditing.h"
#include "site/EditState.h"
#include "site/PublicationLogic.h"
#include "site/Session.h"
#include "site/SiteContext.h"

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QWidget>

namespace orvex {

namespace {

// Selections and dialog texts are trimmed by the source editor's own rule, so both views use the
// same trimming.
QString Trimmed(const QString& text)
{
  return SourceEditorPanel::TrimSpaces(text);
}

// Keeps a selection's trailing space outside the written markup: replacing "home " gives the
// markup followed by " ", so the next word stays apart.
bool EndsWithSpace(const QString& text)
{
  return text.endsWith(QLatin1Char(' '));
}

} // namespace

ContentCommands::ContentCommands(SiteContext& site, SourceEditorPanel& editor, QObject* parent)
    : QObject(parent),
      RunDialog([](QDialog& dialog) { return dialog.exec(); }),
      site_(site),
      editor_(editor)
{
  setObjectName(QStringLiteral("ContentCommands"));
}

ContentCommands::~ContentCommands()
{
  FreeDialogs();
}

void ContentCommands::Attach(QWidget& contentTab)
{
  // An action the tab does not have is skipped without a message; the member pointer is captured
  // by value because the lambda outlives this call.
  const auto bind = [&](const char* name, void (ContentCommands::*command)()) {
    if (auto* action = contentTab.findChild<QAction*>(QLatin1String(name)))
      connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
  };
  bind("Link", &ContentCommands::LinkExecute);
  bind("Image", &ContentCommands::ImageExecute);
  bind("TrimHTML", &ContentCommands::TrimHTMLExecute);
  bind("HtmlFrag", &ContentCommands::HtmlFragExecute);
}

bool ContentCommands::VisualShown() const
{
  // With no visual view attached, every command works on the source editor.
  return visual_ != nullptr && visual_->Shown();
}

int ContentCommands::Show(QDialog& dialog)
{
  // At the top-left corner of the editing area.
  dialog.move(editor_.Editor()->viewport()->mapToGlobal(QPoint(0, 0)));
  return RunDialog(dialog);
}

// QPointer becomes null once its dialog is destroyed, and deleting null does nothing, so this can
// run on every open, close and destruction without freeing anything twice.
void ContentCommands::FreeDialogs()
{
  delete link_.data();
  delete image_.data();
  delete trim_.data();
  delete fragment_.data();
}

TdlgAddLink& ContentCommands::LinkDialog()
{
  if (link_.isNull()) {
    const Session& session = site_.CurrentSession();
    TdlgAddLink::Targets targets;
    // Names and values are paired by index, so TargetValues must hold at least as many entries as
    // TargetNames.
    for (std::size_t i = 0; i < PublicationLogic::TargetNames.size(); ++i)
      targets.emplace_back(QString::fromUtf8(PublicationLogic::TargetNames[i]),
                           QString::fromUtf8(PublicationLogic::TargetValues[i]));
    link_ = new TdlgAddLink(site_.Engine(), site_.UserPrompts(), session.ServerFolders,
                            session.PublicFolderCount, targets, site_.DialogParent());
  }
  return *link_;
}

TdlgAddImg& ContentCommands::ImageDialog()
{
  if (image_.isNull()) {
    const Session& session = site_.CurrentSession();
    image_ = new TdlgAddImg(site_.Engine(), site_.UserPrompts(), session.ServerFolders,
                            session.PublicFolderCount, site_.DialogParent());
  }
  return *image_;
}

TTrimDlg& ContentCommands::TrimDialog()
{
  if (trim_.isNull()) trim_ = new TTrimDlg(site_.DialogParent());
  return *trim_;
}

TdlgHTMLFrag& ContentCommands::FragmentDialog()
{
  if (fragment_.isNull())
    fragment_ = new TdlgHTMLFrag(site_.Engine(), site_.UserPrompts(), site_.DialogParent());
  return *fragment_;
}

void ContentCommands::LinkExecute()
{
  // In the visual view the link under the caret is read; in the source view the trimmed selection
  // becomes the link text.
  const bool visual = VisualShown();
  const QString selected = visual ? QString() : editor_.SelectedText();
  THTMLLink link;
  if (visual) {
    visual_->GetLink(link);
    if (link.Text.isEmpty()) {
      // A selected picture becomes the link's content.
      THTMLImage image;
      visual_->GetImage(image);
      if (!image.Src.isEmpty()) link.Text = LinkedImageMarkup(image);
    }
  } else if (!selected.isEmpty()) {
    link.Text = Trimmed(selected);
  }

  TdlgAddLink& dialog = LinkDialog();
  dialog.SetCharset(site_.CurrentSession().LanguageCharset);
  dialog.SetTree(tree_);
  dialog.SetLink(link, !link.Text.isEmpty());
  // Any result other than Accepted leaves both views untouched.
  if (Show(dialog) != QDialog::Accepted) return;
  link = dialog.Link();

  if (visual) {
    // An empty address unlinks: the text replaces the link around the caret.
    if (!link.Href.isEmpty())
      visual_->InsertLink(link);
    else
      visual_->InsertHTML(link.Text);
    return;
  }
  // In the source view an empty address writes nothing, unlike the visual view, where the text
  // replaces the link.
  if (link.Href.isEmpty()) return;
  const QString markup = SourceLinkMarkup(link.Href, link.Target, Trimmed(link.Text));
  editor_.ReplaceSelection(
      !selected.isEmpty() && EndsWithSpace(selected) ? markup + QLatin1Char(' ') : markup);
}

void ContentCommands::ImageExecute()
{
  // Without a selected node the user is told to refresh, and no dialog is made or shown.
  if (site_.SelectedNode() == nullptr) {
    site_.UserPrompts().Message(site_.DialogParent(), QStringLiteral("Uudista näkymä."));
    return;
  }
  const bool visual = VisualShown();
  const QString selected = visual ? QString() : editor_.SelectedText();
  THTMLImage image;
  if (visual)
    visual_->GetImage(image);
  else if (!selected.isEmpty())
    image.Src = Trimmed(selected);

  TdlgAddImg& dialog = ImageDialog();
  dialog.SetCharset(site_.CurrentSession().LanguageCharset);
  dialog.SetTree(tree_);
  dialog.SetImage(image);
  if (Show(dialog) != QDialog::Accepted) return;
  image = dialog.Image();

  if (visual) {
    visual_->InsertImage(image);
    return;
  }
  // An accepted dialog with no address writes nothing into the source view.
  if (image.Src.isEmpty()) return;
  // The source view writes the address and the text only.
  const QString markup = SourceImageMarkup(image.Src, Trimmed(image.Alt));
  editor_.ReplaceSelection(EndsWithSpace(selected) ? markup + QLatin1Char(' ') : markup);
}

void ContentCommands::TrimHTMLExecute()
{
  const bool visual = VisualShown();
  // A visual view that cannot be read is not trimmed: its page would be replaced by nothing.
  const std::optional<QString> text = visual ? visual_->GetBodyHTML() : editor_.Text();
  if (!text) return;
  TTrimDlg& dialog = TrimDialog();
  // The bar may be null, in which case the dialog is given no progress bar.
  dialog.SetProgressBar(progressBar_);
  dialog.SetText(*text);
  if (Show(dialog) != QDialog::Accepted) return;
  if (visual) {
    // The page is replaced whole, which the view does not count as the user's edit.
    visual_->SetBodyHTML(dialog.Text());
    site_.Edits().NotifyChange(true);
    return;
  }
  // The whole source text is replaced, then coloured again so the new tags are highlighted.
  editor_.SetText(dialog.Text());
  editor_.SyntaxHigLigth();
}

void ContentCommands::HtmlFragExecute()
{
  const Session& session = site_.CurrentSession();
  TdlgHTMLFrag& dialog = FragmentDialog();
  dialog.SetCharset(session.LanguageCharset);
  // The fragment list is read from the folder of the session's current language each time the
  // command runs.
  dialog.ListFragments(ReferenceLogic::FragmentFolder(session.CurrentLanguage));
  if (Show(dialog) != QDialog::Accepted) return;
  // The view is checked only after the dialog closes, so the line breaks suit the view that takes
  // the markup. For example, lines "<b>" and "x" give "<b>\nx\n" in the source view.
  const bool visual = VisualShown();
  // Each line ends with a line break: CR LF in the document, "\n" in the source editor.
  QString markup;
  for (const QString& line : dialog.Fragment())
    markup += line + (visual ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  if (visual) {
    visual_->InsertHTML(markup);
    return;
  }
  editor_.ReplaceSelection(markup);
  // The fragment's tags are coloured at once, not only once a "<" or ">" is typed.
  editor_.SyntaxHigLigth();
}

} // namespace orvex
