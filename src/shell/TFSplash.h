#pragma once
// The splash window: borderless, white, centred on the screen and above other windows, with the
// program's picture, lblClientName (the client name the engine sends) and lblVersion. Shown for a
// moment at start-up, and modally with its "Sulje" button as the about box.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvex {

class TSiteManager;

class TFSplash : public QDialog
{
public:
  explicit TFSplash(QWidget* parent = nullptr);

  // Shows a splash window, lets it paint, waits 200 ms and closes it.
  static void ShowAtStartup();
  // The about box: the engine's client name and "Version " + ClientVersion + " (PV " +
  // ManagerVersion + ")", with "Sulje" visible; runs modally.
  void ShowAbout(const TSiteManager& engine);
  // Fills the labels and shows "Sulje" as ShowAbout does, without running (ShowAbout uses it).
  void PrepareAbout(const TSiteManager& engine);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLabel* picture_;
  QLabel* lblClientName_;
  QLabel* lblVersion_;
  QPushButton* Button1_;
};

} // namespace orvex
