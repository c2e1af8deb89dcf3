#pragma once
// The templates window as a part of the open site: created on the first "Mallipohjat" and shown
// again on every later one, freed when the site closes or changes or the language changes (its
// folders are the language's). Before the user leaves, unsaved templates are offered for saving:
// while the window holds modified templates and the user answers yes to "Mallipohjiin tehtyjä
// muutoksia tallentamatta. Haluatko tallentaa?", the window is shown modally.

#include "admin/TfTemplates.h"
#include "site/SiteParticipant.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvex {

class SiteWorkspace;

class TemplatesParticipant : public QObject, public SiteParticipant
{
  Q_OBJECT
public:
  // window: the main window (parent of the templates window); pageArea: the node tabs' area, over
  // which a new templates window is placed while it is shown.
  TemplatesParticipant(SiteWorkspace& workspace, QWidget* window, QWidget* pageArea);
  ~TemplatesParticipant() override;

  // "Mallipohjat": creates the window when there is none, and shows it.
  void MallipohjatExecute();
  // The window of the open site, null before the first use.
  TfTemplates* Window() const { return templates_; }

  void SiteClosed() override;
  void LanguageChanged() override;
  bool MayLeave() override;

private:
  void Free();

  SiteWorkspace& workspace_;
  QWidget* window_;
  QWidget* pageArea_;
  QPointer<TfTemplates> templates_;
};

} // namespace orvex
