/*
 * Builds the site statistics dialog in code. Each call to FormShow fills its read-only text from
 * SiteInfoLogic, using the session's site name, base URL and language charset. OK accepts the
 * dialog, and Text returns what is shown.
 */
#include "admin/TdlgSiteInfo.h"

#include "admin/SiteInfoLogic.h"
#include "app/WaitCursor.h"
#include "site/Session.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

TdlgSiteInfo::TdlgSiteInfo(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("dlgSiteInfo"));
  setWindowTitle(QStringLiteral("Tietoja sivustosta"));
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setReadOnly(true);
  // With wrapping off and both scroll bars always shown, each statistics line stays on one row.
  Memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  OKBtn_ = new QPushButton(QStringLiteral("OK"), this);
  OKBtn_->setObjectName(QStringLiteral("OKBtn"));
  // As the default button, OK is pressed by Enter.
  OKBtn_->setDefault(true);
  connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  // The stretch factor of 1 gives the text all the extra height when the dialog is resized.
  layout->addWidget(Memo1_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn_);
  layout->addLayout(buttons);
  resize(420, 300);
}

void TdlgSiteInfo::FormShow(TSiteManager& engine, const Session& session)
{
  // The wait cursor lives for this whole scope, which covers the four queries.
  WaitCursor wait;
  Memo1_->clear();
  // The lines are joined with line feeds; the session's std::string fields are converted with
  // QString::fromStdString.
  Memo1_->setPlainText(SiteInfoLogic::Lines(engine, QString::fromStdString(session.SiteName),
                                            QString::fromStdString(session.BaseUrl),
                                            session.LanguageCharset)
                           .join(QLatin1Char('\n')));
}

QString TdlgSiteInfo::Text() const
{
  return Memo1_->toPlainText();
}

} // namespace orvex
