#include "editors/HTMLEditPage.h"

namespace orvex {

HTMLEditPage::HTMLEditPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool HTMLEditPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
  (void)type;
  // Frames inside the content show what they show; the document itself stays the editor's.
  if (!isMainFrame) return true;
  const bool allowed = allowed_;
  allowed_ = false;
  if (!allowed) emit navigationRefused(url);
  return allowed;
}

QWebEnginePage* HTMLEditPage::createWindow(WebWindowType type)
{
  (void)type;
  return nullptr;
}

} // namespace orvex
