#pragma once
// TdlgHTMLFrag ("HTML-katkelmat"): picks a ready-made HTML fragment from the site's fragment folder
// of the current language. Clicking a fragment fetches it (into the program's private temporary
// folder, removed again at once) and shows its description, the text of its first comment, in the
// status bar; "Lisää" closes with OK and the caller inserts the fragment's lines.

#include "platform/Codec.h"

#include <QDialog>
#include <QStringList>
#include <string>

class QListWidget;
class QPushButton;
class QStatusBar;

namespace orvex {

class Prompts;
class TSiteManager;

class TdlgHTMLFrag : public QDialog
{
public:
  TdlgHTMLFrag(TSiteManager& engine, Prompts& prompts, QWidget* parent = nullptr);

  void SetCharset(Charset charset) { charset_ = charset; }
  // On showing: the list and the fragment are emptied, "Lisää" disabled, and the folder's
  // entries listed (not recursively) into lbHtmlFrags; a failed listing is told in the status
  // bar, which is otherwise emptied.
  void ListFragments(const std::string& folder);
  // The chosen fragment's lines (empty before a fragment was fetched).
  const QStringList& Fragment() const { return fragment_; }

private:
  void FragmentChosen();

  TSiteManager& engine_;
  Prompts& prompts_;
  Charset charset_ = Charset::Iso8859_15;
  std::string folder_;
  QStringList fragment_;

  QListWidget* lbHtmlFrags_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
};

} // namespace orvex
