/*
 * Builds a frameless, always-on-top white dialog holding a painted picture, the client name and
 * the version, with a "Sulje" button that stays hidden until the about box needs it. ShowAtStartup
 * shows a temporary instance for 200 ms while only non-input events run, then closes it. ShowAbout
 * fills the labels from the engine through PrepareAbout, reveals the button, centres the dialog
 * and runs it modally. The modal dialog ends through accept(), either when the button is clicked
 * or when the keyboard focus is tabbed away from it.
 */
#include "shell/TFSplash.h"

#include "app/AppInfo.h"
#include "app/ServerText.h"
#include "protocol/TSiteManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace orvex {

namespace {

// The program's picture: a deep blue band with a ring and the program's name.
QPixmap SplashPicture()
{
  const QSize size(380, 150);
  // The pixmap is filled white first, so the corners outside the rounded band match the dialog's
  // white background.
  QPixmap picture(size);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient band(0, 0, size.width(), size.height());
  band.setColorAt(0, QColor(18, 52, 96));
  band.setColorAt(1, QColor(40, 110, 160));
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 10, 10);
  p.fillPath(rounded, band);

  // Ring with a bright arc: the "O" of the name.
  const QRectF ring(26, 30, 90, 90);
  p.setPen(QPen(QColor(255, 255, 255, 90), 12));
  p.drawEllipse(ring);
  p.setPen(QPen(QColor(255, 196, 64), 12, Qt::SolidLine, Qt::RoundCap));
  // QPainter angles are in sixteenths of a degree: the arc starts at 40 degrees and sweeps 250
  // degrees counter-clockwise.
  p.drawArc(ring, 40 * 16, 250 * 16);

  p.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
  p.setFont(title);
  p.drawText(QRectF(135, 34, 240, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvex"));
  QFont sub(QStringLiteral("DejaVu Sans"), 12);
  p.setFont(sub);
  p.setPen(QColor(220, 232, 245));
  p.drawText(QRectF(137, 80, 240, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Lumora · Manager"));
  return picture;
}

} // namespace

TFSplash::TFSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(new QLabel(this)),
      lblClientName_(new QLabel(ClientName(), this)),
      lblVersion_(new QLabel(ProgramVersion(), this)),
      Button1_(new QPushButton(QStringLiteral("Sulje"), this))
{
  setObjectName(QStringLiteral("FSplash"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);

  picture_->setObjectName(QStringLiteral("Image1"));
  picture_->setPixmap(SplashPicture());
  lblClientName_->setObjectName(QStringLiteral("lblClientName"));
  lblVersion_->setObjectName(QStringLiteral("lblVersion"));
  QFont nameFont = lblClientName_->font();
  nameFont.setBold(true);
  lblClientName_->setFont(nameFont);
  Button1_->setObjectName(QStringLiteral("Button1"));
  // The button is hidden for the start-up splash; PrepareAbout makes it visible for the about box.
  Button1_->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 14);
  layout->addWidget(picture_, 0, Qt::AlignHCenter);
  layout->addWidget(lblClientName_, 0, Qt::AlignHCenter);
  layout->addWidget(lblVersion_, 0, Qt::AlignHCenter);
  layout->addWidget(Button1_, 0, Qt::AlignHCenter);

  connect(Button1_, &QPushButton::clicked, this, [this] { accept(); });
  // The filter lets eventFilter close the dialog when the focus leaves the button by Tab or
  // Shift+Tab.
  Button1_->installEventFilter(this);
}

void TFSplash::ShowAtStartup()
{
  TFSplash splash;
  // Sizing comes first because the centring below uses rect(). For example, a 400 by 250 window
  // has rect() centre (199, 124), so on a screen area centred at (960, 520) it moves to (761,
  // 396).
  splash.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    splash.move(screen->availableGeometry().center() - splash.rect().center());
  splash.show();
  // repaint() paints at once instead of waiting for the event loop, so the picture is already
  // visible when the wait starts.
  splash.repaint();
  // Paint and wait, keeping the window painted.
  QEventLoop wait;
  QTimer::singleShot(200, &wait, &QEventLoop::quit);
  // Excluding user input keeps clicks and keys from being handled during the 200 ms, while paint
  // and timer events still run. The local dialog is destroyed when the function returns.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  splash.close();
}

void TFSplash::PrepareAbout(const TSiteManager& engine)
{
  lblClientName_->setText(FromServer(engine.ClientName()));
  // For a client version "2.1" and a manager version "5", the label reads "Version 2.1 (PV 5)".
  lblVersion_->setText(QStringLiteral("Version ") + FromServer(engine.ClientVersion()) +
                       QStringLiteral(" (PV ") + FromServer(engine.ManagerVersion()) +
                       QLatin1Char(')'));
  Button1_->setVisible(true);
  Button1_->setDefault(true);
  // The newly visible button and the longer texts change the size hint, so the dialog is resized
  // to fit them before ShowAbout centres it.
  adjustSize();
}

void TFSplash::ShowAbout(const TSiteManager& engine)
{
  PrepareAbout(engine);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // With the focus and the default role both on the button, Enter closes the about box.
  Button1_->setFocus();
  exec();
}

bool TFSplash::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == Button1_ && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a focus loss by Tab or Backtab closes the dialog; other focus changes, such as
    // switching windows, leave it open.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) accept();
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace orvex
