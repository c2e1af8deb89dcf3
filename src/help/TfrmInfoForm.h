#pragma once
// The information window: a small tool window above the others, centred on its owner, whose
// caption names the action under way and whose one label (lblInfo) names the current step.

#include <QWidget>

class QLabel;

namespace orvex {

class TfrmInfoForm : public QWidget
{
public:
  // owner: the window it is centred on (may be null: the screen).
  explicit TfrmInfoForm(QWidget* owner = nullptr);

  void SetTitle(const QString& title);
  void SetMessage(const QString& message);
  QString Message() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* owner_;
  QLabel* lblInfo_;
};

} // namespace orvex
