#pragma once
// The help window: the online help in an embedded web view wbHelp, with "Sulje" in the bottom
// panel. Every ShowHelp rebuilds the caption ("Lumora Orvex Manager Ohje" + " " + address) and
// navigates to the address, whether the window was shown already or not.

#include <QWidget>

class QPushButton;
class QWebEngineView;

namespace orvex {

class THelpForm : public QWidget
{
public:
  // parent owns the window; the window floats above it only when ShowHelp is told to.
  explicit THelpForm(QWidget* parent = nullptr);

  // Shows the window at address (navigating again when it is already shown) and brings it to
  // the front. floatOnTop (the setting HelpOnFloat) keeps it above the other windows; otherwise
  // it is a window of its own, which the main window may cover.
  void ShowHelp(const QString& address, bool floatOnTop);

  // The address shown last (the default help address before the first show).
  QString HelpUrl() const { return helpUrl_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The two halves of ShowHelp: a plain show() navigates to HelpUrl.
  void SetHelpUrl(const QString& address) { helpUrl_ = address; }
  void SetFloat(bool onTop);
  void Navigate();

  QString designedCaption_;
  QString helpUrl_;
  QWebEngineView* wbHelp_;
  QWidget* pnlBottom_;
  QPushButton* btnClose_;
};

} // namespace orvex
