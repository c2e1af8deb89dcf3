#pragma once
// The help window: the online help in an embedded web view wbHelp, with "Sulje" in the bottom
// panel. Each show rebuilds the caption ("Lumora Orvex Manager Ohje" + " " + address) and
// navigates to the address again.

#include <QWidget>

class QPushButton;
class QWebEngineView;

namespace orvex {

class THelpForm : public QWidget
{
public:
  explicit THelpForm(QWidget* parent = nullptr);

  // The address shown at the next show (the default help address at creation).
  QString HelpUrl() const { return helpUrl_; }
  void SetHelpUrl(const QString& address) { helpUrl_ = address; }
  // Keeps the window above the others; set before showing.
  void SetFloat(bool onTop);
  // Shows the window at the help address (navigating again when it is already shown) and brings
  // it to the front.
  void ShowHelp();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Navigate();

  QString designedCaption_;
  QString helpUrl_;
  QWebEngineView* wbHelp_;
  QWidget* pnlBottom_;
  QPushButton* btnClose_;
};

} // namespace orvex
