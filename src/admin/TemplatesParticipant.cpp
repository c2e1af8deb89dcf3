/*
 * Holds the templates window only through a guarded pointer, so deleting it in Free leaves the
 * pointer null and the next "Mallipohjat" builds a fresh window. Both this object and the window
 * are children of the main window.
 */
#include "admin/TemplatesParticipant.h"

#include "admin/TfTemplates.h"
#include "app/Prompts.h"
#include "site/SiteWorkspace.h"

#include <QWidget>

namespace orvex {

TemplatesParticipant::TemplatesParticipant(SiteWorkspace& workspace, QWidget* window,
                                           QWidget* pageArea)
    : QObject(window),
      workspace_(workspace),
      window_(window),
      pageArea_(pageArea)
{
  setObjectName(QStringLiteral("TemplatesParticipant"));
}

TemplatesParticipant::~TemplatesParticipant()
{
  Free();
}

void TemplatesParticipant::MallipohjatExecute()
{
  // Made once per site. A new window is placed over the node tabs' area while that area shows, 20
  // pixels lower and at least 200 tall. Example: an area at (100, 50) of 800 by 500 gives (100,
  // 70), 800 by 480; later shows keep wherever the window was moved.
  if (templates_ == nullptr) {
    templates_ = new TfTemplates(workspace_, window_);
    if (pageArea_ != nullptr && pageArea_->isVisible()) {
      const QRect area(pageArea_->mapToGlobal(QPoint(0, 0)), pageArea_->size());
      templates_->setGeometry(area.left(), area.top() + 20, area.width(),
                              std::max(area.height() - 20, 200));
    }
  }
  // Also brings an existing window to the front and gives it focus.
  templates_->show();
  templates_->raise();
  templates_->activateWindow();
}

void TemplatesParticipant::Free()
{
  // delete on a null pointer does nothing, so Free may run any number of times.
  delete templates_.data();
}

void TemplatesParticipant::SiteClosed()
{
  Free();
}

void TemplatesParticipant::LanguageChanged()
{
  Free();
}

bool TemplatesParticipant::MayLeave()
{
  // HasUnsavedTemplates also closes every unmodified tab. Each yes shows the window modally for
  // saving and then checks again; the loop ends once nothing unsaved is left or the user answers
  // no.
  while (templates_ != nullptr && templates_->HasUnsavedTemplates()) {
    if (!workspace_.UserPrompts().YesNo(
            workspace_.DialogParent(),
            QStringLiteral("Mallipohjiin tehtyjä muutoksia tallentamatta. Haluatko tallentaa?")))
      break;
    templates_->ShowModally();
  }
  // Leaving is never refused here, whatever the user answers.
  return true;
}

} // namespace orvex
