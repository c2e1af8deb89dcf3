#include "shell/TdlgLogin.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/WaitCursor.h"
#include "protocol/TSiteManager.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvex {

TdlgLogin::TdlgLogin(TSiteManager& engine, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      prompts_(prompts),
      stSite_(new QLabel(this)),
      edServer_(new QLineEdit(this)),
      edUser_(new QLineEdit(this)),
      edPass_(new QLineEdit(this)),
      OKBtn_(new QPushButton(QStringLiteral("Kirjaudu"), this)),
      CancelBtn_(new QPushButton(QStringLiteral("Peruuta"), this))
{
  setWindowTitle(QStringLiteral("Kirjaudu palvelimelle"));
  stSite_->setObjectName(QStringLiteral("stSite"));
  edServer_->setObjectName(QStringLiteral("edServer"));
  edUser_->setObjectName(QStringLiteral("edUser"));
  edPass_->setObjectName(QStringLiteral("edPass"));
  edPass_->setEchoMode(QLineEdit::Password);
  edServer_->setMinimumWidth(260);
  OKBtn_->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  OKBtn_->setDefault(true);
  // Only "Kirjaudu" reacts to Enter; "Peruuta" does not become the default button even when it has
  // the focus.
  CancelBtn_->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Sivusto"), this), 0, 0);
  fields->addWidget(stSite_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Palvelin"), this), 1, 0);
  fields->addWidget(edServer_, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Tunnus"), this), 2, 0);
  fields->addWidget(edUser_, 2, 1);
  fields->addWidget(new QLabel(QStringLiteral("Salasana"), this), 3, 0);
  fields->addWidget(edPass_, 3, 1);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn_);
  buttons->addWidget(CancelBtn_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  edServer_->installEventFilter(this);
  connect(OKBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TdlgLogin::SetSiteLabel(const QString& label)
{
  siteLabel_ = label;
  stSite_->setText(label);
}

void TdlgLogin::SetServerEditable(bool editable)
{
  serverEditable_ = editable;
}

void TdlgLogin::SetProxy(const ProxySettings& proxy)
{
  proxy_ = proxy;
}

void TdlgLogin::Activate()
{
  stSite_->setText(siteLabel_);
  edServer_->setText(FromServer(engine_.Host()));
  edServer_->setReadOnly(!serverEditable_);
  QPalette palette = edServer_->palette();
  // A read-only server field gets a grey base and an editable one a white base, so the user can
  // see whether the host can be changed.
  palette.setColor(QPalette::Base, serverEditable_ ? QColor(Qt::white) : QColor(192, 192, 192));
  edServer_->setPalette(palette);
  edUser_->setText(FromServer(engine_.UserName()));
  // The password is never refilled, so every activation starts with it empty.
  edPass_->clear();
  // The focus goes to the first field that still needs typing: the server when it may be changed,
  // otherwise the password when a user name is known, otherwise the user name.
  if (serverEditable_)
    edServer_->setFocus(Qt::OtherFocusReason);
  else if (!edUser_->text().isEmpty())
    edPass_->setFocus(Qt::OtherFocusReason);
  else
    edUser_->setFocus(Qt::OtherFocusReason);
}

void TdlgLogin::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Only a real showing starts from the engine: coming back from another program (a spontaneous
  // show or a mere activation) keeps what the user typed.
  if (event->spontaneous()) return;
  // A fresh showing makes the dialog closable again only through a successful sign-in or a cancel.
  mayClose_ = false;
  Activate();
}

bool TdlgLogin::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == edServer_ && !edServer_->isReadOnly()) {
    if (event->type() == QEvent::FocusIn && edServer_->text().trimmed().isEmpty()) {
      edServer_->setText(QStringLiteral("http://"));
      edServer_->setCursorPosition(edServer_->text().size());
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
               !edServer_->text().endsWith(QLatin1Char('/'))) {
      edServer_->setText(edServer_->text() + QLatin1Char('/'));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TdlgLogin::OKBtnClick()
{
  // The results are cleared first, so a refused or failed attempt leaves nothing from an earlier
  // sign-in.
  isAdmin_ = false;
  userRole_ = 0;
  displayName_.clear();
  // The engine sends nothing without both, and would leave the previous error to be shown.
  if (edUser_->text().isEmpty()) return Refuse(QStringLiteral("Tunnus annettava."), edUser_);
  if (edPass_->text().isEmpty()) return Refuse(QStringLiteral("Salasana annettava."), edPass_);
  LoginOutcome outcome;
  {
    // The wait cursor lives only for the host change and the sign-in, so it is gone before any
    // message appears.
    const WaitCursor wait;
    // A fixed server keeps the engine's own host; only a typed server is handed to the engine.
    if (serverEditable_) engine_.SetHost(ToServer(edServer_->text()));
    outcome =
        SiteLogin::SignIn(engine_, ToServer(edUser_->text()), ToServer(edPass_->text()), proxy_);
  }
  if (!outcome.Ok) {
    // After a failure the password has to be typed again.
    edPass_->clear();
    prompts_.Message(this, outcome.Error);
    // The window is active again once the message has closed.
    Activate();
    return;
  }
  isAdmin_ = outcome.IsAdmin;
  userRole_ = outcome.Role;
  displayName_ = outcome.DisplayName;
  // mayClose_ is set before accept(), so closeEvent does not refuse the closing.
  mayClose_ = true;
  accept();
}

void TdlgLogin::Refuse(const QString& message, QLineEdit* field)
{
  prompts_.Message(this, message);
  // Refuse returns void, so OKBtnClick can return its call directly; the focus lands on the field
  // that was empty.
  field->setFocus(Qt::OtherFocusReason);
}

void TdlgLogin::CancelBtnClick()
{
  mayClose_ = true;
  // mayClose_ is set first, so closeEvent lets the dialog close while it ends as rejected.
  QDialog::reject();
}

void TdlgLogin::reject()
{
  // Escape and any other reject() request take the same path as "Peruuta".
  CancelBtnClick();
}

void TdlgLogin::closeEvent(QCloseEvent* event)
{
  // A close request before a successful sign-in or a cancel is ignored, which keeps the dialog
  // open.
  if (!mayClose_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

} // namespace orvex
