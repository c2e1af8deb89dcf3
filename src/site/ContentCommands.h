#pragma once
// The content tab's commands that go through a dialog: "Linkki" (Link), "Kuva" (Image),
// "Trimmaa" (TrimHTML) and "Lisää HTML" (HtmlFrag). Each acts on the visual view while one is
// attached and shown (VisualEditing), and on the source view otherwise, where the markup it
// writes replaces the editor's selection. The dialogs are made on first use, placed at the
// editing area's top-left corner each time they are shown, and freed when the site changes.

#include "editors/SiteTreeCopy.h"
#include "site/SiteParticipant.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QProgressBar;
class QWidget;

namespace orvex {

class SiteContext;
class SourceEditorPanel;
class TTrimDlg;
class TdlgAddImg;
class TdlgAddLink;
class TdlgHTMLFrag;
class VisualEditing;

class ContentCommands : public QObject, public SiteParticipant
{
  Q_OBJECT

public:
  ContentCommands(SiteContext& site, SourceEditorPanel& editor, QObject* parent = nullptr);
  ~ContentCommands() override;

  // The visual view (not owned); while it is null or not shown the commands act on the source
  // view.
  void SetVisual(VisualEditing* visual) { visual_ = visual; }
  // Where the dialogs copy the structure tree from.
  void SetTreeSource(const SiteTreeSource& source) { tree_ = source; }
  // The window's progress bar, which the trim shows while it runs (not owned).
  void SetProgressBar(QProgressBar* bar) { progressBar_ = bar; }
  // Connects the actions Link, Image, TrimHTML and HtmlFrag of the content tab's tool bar.
  void Attach(QWidget& contentTab);
  // Runs a modal dialog (default: exec()). Tests drive the real dialogs through it.
  std::function<int(QDialog&)> RunDialog;

  void LinkExecute();
  // Needs a selected node: "Uudista näkymä." otherwise.
  void ImageExecute();
  void TrimHTMLExecute();
  void HtmlFragExecute();

  // SiteParticipant: the dialogs belong to the open site.
  void SiteOpened() override { FreeDialogs(); }
  void SiteClosed() override { FreeDialogs(); }

private:
  bool VisualShown() const;
  int Show(QDialog& dialog);
  void FreeDialogs();
  TdlgAddLink& LinkDialog();
  TdlgAddImg& ImageDialog();
  TTrimDlg& TrimDialog();
  TdlgHTMLFrag& FragmentDialog();

  SiteContext& site_;
  SourceEditorPanel& editor_;
  VisualEditing* visual_ = nullptr;
  SiteTreeSource tree_;
  QProgressBar* progressBar_ = nullptr;
  QPointer<TdlgAddLink> link_;
  QPointer<TdlgAddImg> image_;
  QPointer<TTrimDlg> trim_;
  QPointer<TdlgHTMLFrag> fragment_;
};

} // namespace orvex
