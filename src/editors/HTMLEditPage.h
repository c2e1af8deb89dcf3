#pragma once
// The visual editor's page: it goes only where the editor sends it. Any other navigation of the
// main frame (a refresh in the content, a dropped address, a reload) is refused, and the content
// opens no windows, so the edited document cannot be replaced behind the editor's back.

#include <QWebEnginePage>

namespace orvex {

class HTMLEditPage : public QWebEnginePage
{
  Q_OBJECT
public:
  HTMLEditPage(QWebEngineProfile* profile, QObject* parent);

  // The next main-frame navigation is the editor's own document.
  void AllowNextLoad() { allowed_ = true; }

signals:
  // A navigation of the document to url was refused.
  void navigationRefused(const QUrl& url);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

private:
  bool allowed_ = false;
};

} // namespace orvex
