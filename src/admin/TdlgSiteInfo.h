#pragma once
// The site statistics dialog "Tietoja sivustosta": a read-only text of the open site's name and
// address, its module usage and its counts of nodes, files and groups, rebuilt each time it is
// shown; "OK" closes it. It lives as long as the main window.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace orvex {

class TSiteManager;
struct Session;

class TdlgSiteInfo : public QDialog
{
public:
  explicit TdlgSiteInfo(QWidget* parent = nullptr);

  // Empties the text and fills it again for the open site (run before each showing).
  void FormShow(TSiteManager& engine, const Session& session);
  QString Text() const;

private:
  QPlainTextEdit* Memo1_ = nullptr;
  QPushButton* OKBtn_ = nullptr;
};

} // namespace orvex
