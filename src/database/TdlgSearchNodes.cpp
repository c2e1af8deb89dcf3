/*
 * Finds nodes either by one numeric id or by a set of conditions (name, content, publishing dates
 * and flags), builds the SQL with NodeSearch and runs it in a read-only cmdSQL data set. The
 * "no_id" of each row found is handed to the AddBookmark callback, and the number of ids it
 * accepted is reported. ClearBookmarks, when the box is checked, empties the list before a search.
 * found_ records whether any search during the current showing returned rows, and "Sulje" turns
 * that into Accepted or Rejected. The data set is opened only inside RunSearch.
 */
#include "database/TdlgSearchNodes.h"

#include "app/Prompts.h"
#include "app/ServerText.h"
#include "app/UserError.h"
#include "database/NodeSearch.h"
#include "database/TNDBDataSet.h"
#include "database/WindowParts.h"
#include "protocol/ValueHelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvex {

namespace {

// A named line edit with its hint as tooltip; the caller's layout then places it.
QLineEdit* Field(QWidget* parent, const char* name, const QString& hint)
{
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setToolTip(hint);
  return field;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setToolTip(hint);
  return box;
}

// A caption label for a field, its buddy.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* field)
{
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}

} // namespace

TdlgSearchNodes::TdlgSearchNodes(TSiteManager& engine, Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      prompts_(prompts)
{
  setObjectName(QStringLiteral("dlgSearchNodes"));
  setWindowTitle(QStringLiteral("Hae kohtia"));

  // The set is a child of the dialog and goes with it; it keeps only a pointer to engine, so
  // engine must outlive the dialog.
  ndsSearchNodes_ = new TNDBDataSet(this);
  ndsSearchNodes_->setObjectName(QStringLiteral("ndsSearchNodes"));
  ndsSearchNodes_->SetConnection(&engine);
  // With cmdSQL the CommandText set in RunSearch is sent as a whole query, and the set cannot be
  // modified.
  ndsSearchNodes_->SetCommandType(TNDBDataSetCommand::cmdSQL);

  auto* layout = new QVBoxLayout(this);

  auto* byNumber = new QGroupBox(QStringLiteral("Haku tunnuksella"), this);
  auto* numberLayout = new QHBoxLayout(byNumber);
  edNodeId_ = Field(byNumber, "edNodeId", QStringLiteral("Kohdan tunnus (numero)"));
  QPushButton* button1 = NamedButton(
      byNumber, {"Button1", QStringLiteral("Hae"), QStringLiteral("Hae kohdan tunnuksen mukaan")});
  numberLayout->addWidget(Caption(byNumber, QStringLiteral("Tunnus"), edNodeId_));
  numberLayout->addWidget(edNodeId_, 1);
  numberLayout->addWidget(button1);
  layout->addWidget(byNumber);

  auto* byConditions = new QGroupBox(QStringLiteral("Haku ehdoilla"), this);
  auto* grid = new QGridLayout(byConditions);
  edName_ = Field(byConditions, "edName",
                  QStringLiteral("Kohdan nimi tai näkyvä teksti tai *osa* niistä "));
  edContent_ = Field(byConditions, "edContent", QStringLiteral("Sisällössä oleva ilmaisu"));
  cbCurVersion_ = Check(byConditions, "cbCurVersion", QStringLiteral("Aktiivisesta versiosta"),
                        QStringLiteral("Hae vain aktiivisesta sisällöstä"));
  edPublishBegDate_ = Field(byConditions, "edPublishBegDate",
                            QStringLiteral("Julkaisun alkamisaika; tyhjä, jos ei merkitystä"));
  edPublishEndDate_ = Field(byConditions, "edPublishEndDate",
                            QStringLiteral("Julkaisun päättymisaika; tyhjä, jos ei merkitystä"));
  cbNotPublished_ = Check(byConditions, "cbNotPublished", QStringLiteral("Ei julkaisussa"),
                          QStringLiteral("Kohdat, joiden julkaisu ei ole sallittu"));
  cbRestricted_ = Check(byConditions, "cbRestricted", QStringLiteral("Ei-julkinen"),
                        QStringLiteral("Kohdat, joihin vaaditaan käyttöoikeus"));
  QPushButton* button2 =
      NamedButton(byConditions, {"Button2", QStringLiteral("Hae"),
                                 QStringLiteral("Hae annettuja hakuehtoja vastaavia kohtia")});
  grid->addWidget(Caption(byConditions, QStringLiteral("Nimi"), edName_), 0, 0);
  grid->addWidget(edName_, 0, 1, 1, 2);
  grid->addWidget(Caption(byConditions, QStringLiteral("Sisältö"), edContent_), 1, 0);
  grid->addWidget(edContent_, 1, 1, 1, 2);
  grid->addWidget(cbCurVersion_, 2, 1, 1, 2);
  grid->addWidget(Caption(byConditions, QStringLiteral("Julkaisu alkaa"), edPublishBegDate_), 3, 0);
  grid->addWidget(edPublishBegDate_, 3, 1, 1, 2);
  grid->addWidget(Caption(byConditions, QStringLiteral("Julkaisu päättyy"), edPublishEndDate_), 4,
                  0);
  grid->addWidget(edPublishEndDate_, 4, 1, 1, 2);
  grid->addWidget(cbNotPublished_, 5, 1);
  grid->addWidget(cbRestricted_, 5, 2);
  grid->addWidget(button2, 6, 2, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(byConditions);

  auto* bottom = new QHBoxLayout();
  cbClearBookmarks_ = Check(this, "cbClearBookmarks", QStringLiteral("Tyhjennä lista"),
                            QStringLiteral("Tyhjennä lista ennen hakua"));
  // Checked by default, so each search replaces the hits of the previous one.
  cbClearBookmarks_->setChecked(true);
  auto* okBtn = new QPushButton(QStringLiteral("Sulje"), this);
  okBtn->setObjectName(QStringLiteral("OKBtn"));
  okBtn->setDefault(true);
  bottom->addWidget(cbClearBookmarks_);
  bottom->addStretch(1);
  bottom->addWidget(okBtn);
  layout->addLayout(bottom);

  connect(button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(okBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

  // The width is fixed at 420 and the height is taken from the layout's size hint; the size is
  // then frozen so the dialog cannot be resized.
  resize(420, sizeHint().height());
  setFixedSize(size());
}

// The same charset serves the dialog's ToServer conversions of typed text and the data set's
// string values, so both read the server's bytes alike.
void TdlgSearchNodes::SetCharset(Charset charset)
{
  charset_ = charset;
  ndsSearchNodes_->SetTextCharset(charset);
}

void TdlgSearchNodes::showEvent(QShowEvent* event)
{
  // Each showing starts without hits: "Sulje" then answers for this search session only.
  found_ = false;
  QDialog::showEvent(event);
}

void TdlgSearchNodes::OKBtnClick()
{
  // Accepted only if some search during this showing returned rows, even if the callback added
  // none of them.
  done(found_ ? QDialog::Accepted : QDialog::Rejected);
}

// The set is closed before the new CommandText is set and opened, and closed again after a normal
// run or either caught error, so no rows stay held between searches.
void TdlgSearchNodes::RunSearch(const std::string& sql)
{
  try {
    ndsSearchNodes_->Close();
    ndsSearchNodes_->SetCommandText(sql);
    ndsSearchNodes_->Open();
    if (ndsSearchNodes_->RecordCount() == 0) {
      prompts_.Message(this, QStringLiteral("Hakuehtoihin soveltuvia kohtia ei löydy."));
    } else {
      int added = 0;
      // Next at the last row sets Eof and stays there. With 3 rows this visits rows 0, 1 and 2,
      // and the fourth test ends the loop.
      for (ndsSearchNodes_->First(); !ndsSearchNodes_->Eof(); ndsSearchNodes_->Next()) {
        // A NULL no_id gives an invalid QVariant, which toInt turns into 0.
        const int id = ndsSearchNodes_->FieldValue("no_id").toInt();
        // Without an AddBookmark callback nothing is counted, so the message may report fewer ids
        // than rows.
        if (AddBookmark && AddBookmark(id)) ++added;
      }
      prompts_.Message(this, QString::number(added) +
                                 QStringLiteral(" kohtaa löydetty. Lisätty listaan."));
      found_ = true;
    }
  } catch (const UserError& error) {
    prompts_.Message(this, QStringLiteral("Haussa tapahtui virhe.\r\n") + error.Message());
  } catch (const ConversionError& error) {
    prompts_.Message(this, QStringLiteral("Haussa tapahtui virhe.\r\n") +
                               QString::fromUtf8(error.what()));
  }
  ndsSearchNodes_->Close();
}

void TdlgSearchNodes::Button1Click()
{
  bool whole = false;
  // The text is trimmed, so " 42 " reads as 42, while "", "4a" or "4.2" leave whole false.
  const long long id = edNodeId_->text().trimmed().toLongLong(&whole);
  if (!whole) {
    prompts_.Message(this, QStringLiteral("Tunnuksen oltava kokonaisluku."));
    edNodeId_->setFocus();
    return;
  }
  // The list is cleared only after the id is known to be whole, so a mistyped id leaves it
  // untouched.
  if (cbClearBookmarks_->isChecked() && ClearBookmarks) ClearBookmarks();
  RunSearch(NodeSearch::ByNumberSql(id));
}

// Trims the field's text in place. An empty field is no condition: sqlDate stays empty and the
// result is true. Otherwise the display form is converted to the server's charset and then to SQL
// form. A ConversionError shows the begin or end message, focuses the field and returns false.
bool TdlgSearchNodes::ReadDate(QLineEdit* field, bool begin, std::string& sqlDate)
{
  field->setText(field->text().trimmed());
  sqlDate.clear();
  if (field->text().isEmpty()) return true;
  try {
    sqlDate = DisplayDateTimeToSql(ToServer(field->text(), charset_));
    return true;
  } catch (const ConversionError&) {
    prompts_.Message(this, NodeSearch::DateMessage(begin));
    field->setFocus();
    return false;
  }
}

void TdlgSearchNodes::Button2Click()
{
  NodeConditions conditions;
  // Both dates are checked before anything is cleared. Through the short-circuit, a bad begin date
  // stops the reading before the end date.
  if (!ReadDate(edPublishBegDate_, true, conditions.PublishBegin) ||
      !ReadDate(edPublishEndDate_, false, conditions.PublishEnd))
    return;
  if (cbClearBookmarks_->isChecked() && ClearBookmarks) ClearBookmarks();
  conditions.Name = ToServer(edName_->text(), charset_);
  conditions.Content = ToServer(edContent_->text(), charset_);
  conditions.ActiveVersionOnly = cbCurVersion_->isChecked();
  conditions.NotPublished = cbNotPublished_->isChecked();
  conditions.Restricted = cbRestricted_->isChecked();
  const std::string sql = NodeSearch::ByConditionsSql(conditions);
  // An empty statement from ByConditionsSql is reported as no conditions given, and no query is
  // sent.
  if (sql.empty()) {
    prompts_.Message(this, QStringLiteral("Hakuehtoja ei annettu."));
    return;
  }
  RunSearch(sql);
}

} // namespace orvex
