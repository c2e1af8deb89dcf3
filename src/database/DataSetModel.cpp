/*
 * Presents a TNDBDataSet as a Qt table model. The constructor forwards the data set's reset,
 * insert, remove, row and state signals to the matching model notifications, so views follow
 * changes made anywhere. Reading goes through RowText, with NULL and changed fields given their
 * own look; editing runs setData, ReadInput, Assign, then MoveToRow, so typed text is checked and
 * converted first and the previous row is posted or cancelled before another row is edited.
 * Failures do not throw out of the model: they reach OnRefused through Refuse.
 */
#include "database/DataSetModel.h"

#include "app/ServerText.h"
#include "database/EDatabaseError.h"
#include "database/TNDBDataSet.h"
#include "platform/Regional.h"
#include "protocol/ValueHelpers.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QTime>
#include <charconv>
#include <climits>

namespace orvex {

namespace {

const QColor kNullColour(128, 128, 128);
const QColor kChangedColour(255, 236, 179);

bool IsNumber(TFieldType type)
{
  return type == TFieldType::ftSmallint || type == TFieldType::ftInteger ||
         type == TFieldType::ftLargeint || type == TFieldType::ftFloat;
}

QDate DateOf(const DateTime& value)
{
  return QDate(value.Year, value.Month, value.Day);
}

QTime TimeOf(const DateTime& value)
{
  return QTime(value.Hour, value.Minute, value.Second, value.Millisecond);
}

} // namespace

DataSetModel::DataSetModel(TNDBDataSet& set, QObject* parent)
    : QAbstractTableModel(parent),
      set_(set)
{
  connect(&set, &TNDBDataSet::AboutToReset, this, [this] { beginResetModel(); });
  connect(&set, &TNDBDataSet::Reset, this, [this] { endResetModel(); });
  connect(&set, &TNDBDataSet::RowsAboutToBeInserted, this,
          [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
  connect(&set, &TNDBDataSet::RowsInserted, this, [this] { endInsertRows(); });
  connect(&set, &TNDBDataSet::RowsAboutToBeRemoved, this,
          [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
  connect(&set, &TNDBDataSet::RowsRemoved, this, [this] { endRemoveRows(); });
  connect(&set, &TNDBDataSet::RowChanged, this, [this](int row) {
    // A row outside the model, or a data set without fields, has no valid index range, so the
    // change is dropped.
    if (row < 0 || row >= rowCount() || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
  });
  connect(&set, &TNDBDataSet::StateChanged, this, [this] {
    // The vertical captions carry the insert and editing marks, which depend on the state.
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  });
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
  if (parent.isValid() || !set_.Active()) return 0;
  // While inserting, one row past the records is the new one: 5 records give 6 rows, the last
  // captioned "*".
  return set_.RecordCount() + (set_.State() == TDataSetState::dsInsert ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
  if (parent.isValid() || !set_.Active()) return 0;
  return set_.FieldCount();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const int row = index.row();
  const int field = index.column();
  std::optional<std::string> text;
  try {
    text = set_.RowText(row, field);
  } catch (const UserError&) {
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("?")) : QVariant();
  }
  const TFieldType type = set_.Field(field).Type;
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole: {
    // NULL reads as "NULL" in the view but as empty text for the editor, so editing starts from
    // nothing.
    if (!text) return role == Qt::DisplayRole ? QStringLiteral("NULL") : QString();
    QString shown = FromServerText(*text, set_.TextCharset());
    // One line per cell: a line break shows as a mark.
    if (role == Qt::DisplayRole) shown.replace(QLatin1Char('\n'), QStringLiteral(" \u21b5 "));
    return shown;
  }
  case Qt::ToolTipRole:
    return text ? QVariant() : QVariant(QStringLiteral("NULL: ei arvoa"));
  case Qt::ForegroundRole:
    return text ? QVariant() : QVariant(kNullColour);
  case Qt::FontRole: {
    if (text) return {};
    QFont font;
    font.setItalic(true);
    return font;
  }
  case Qt::BackgroundRole:
    // Only fields of the row being edited can be marked as changed.
    return row == set_.EditingRow() && set_.FieldChanged(field) ? QVariant(kChangedColour)
                                                                : QVariant();
  case Qt::TextAlignmentRole:
    // Numbers align right; other types keep the view's default.
    return IsNumber(type) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
  case NullRole:
    return !text.has_value();
  case ChangedRole:
    return row == set_.EditingRow() && set_.FieldChanged(field);
  default:
    return {};
  }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  // Editable only while the data set allows changes; otherwise the cells stay selectable.
  if (set_.CanModify()) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    const TFieldInfo& field = set_.Field(section);
    // Column captions are field names decoded in the data set's text charset.
    if (role == Qt::DisplayRole) return FromServer(field.Name, set_.TextCharset());
    if (role == Qt::ToolTipRole) {
      QString tip = QString::fromLatin1(FieldTypeName(field.Type));
      // The size is added only when positive, and key fields are marked.
      if (field.Size > 0) tip += QStringLiteral(" (%1)").arg(field.Size);
      if (field.Key) tip += QStringLiteral(", avain");
      return tip;
    }
    return {};
  }
  if (section < 0 || section >= rowCount() || role != Qt::DisplayRole) return {};
  if (set_.State() == TDataSetState::dsInsert && section == set_.RecordCount())
    return QStringLiteral("*");
  QString caption = QString::number(section + 1);
  // The editing row is marked: row index 2 is captioned "3 *".
  if (section == set_.EditingRow()) caption += QStringLiteral(" *");
  return caption;
}

void DataSetModel::Refuse(const QString& message) const
{
  // Without an OnRefused handler nothing is shown.
  if (OnRefused) OnRefused(message);
}

bool DataSetModel::ReadInput(int field, const QString& text, QVariant& value,
                             QString& message) const
{
  const TFieldInfo& info = set_.Field(field);
  if (IsStringField(info.Type)) {
    QString server = text;
    // String text is kept untrimmed and its line breaks go back to the server's CR LF.
    server.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    value = server;
    return true;
  }
  const QString trimmed = text.trimmed();
  // For every non-string type, blank input means NULL.
  if (trimmed.isEmpty()) {
    value = QVariant();
    return true;
  }
  const std::string bytes = trimmed.toStdString();
  switch (info.Type) {
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint: {
    // from_chars takes no leading '+', so it is skipped: "+42" reads as 42.
    const std::string_view digits =
        bytes.front() == '+' ? std::string_view(bytes).substr(1) : std::string_view(bytes);
    long long number = 0;
    const auto [end, failure] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    const bool wide = info.Type == TFieldType::ftLargeint;
    // The whole text must be read; for a non-large field the value must also fit an int, so
    // "3000000000" is refused there but accepted for ftLargeint.
    if (failure != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        (!wide && (number < INT_MIN || number > INT_MAX))) {
      message = QStringLiteral("Arvo \"%1\" ei ole kokonaisluku.").arg(trimmed);
      return false;
    }
    value = QVariant(static_cast<qlonglong>(number));
    return true;
  }
  case TFieldType::ftFloat: {
    std::string number = bytes;
    // A decimal comma is accepted: "3,5" reads as 3.5.
    for (char& c : number)
      if (c == ',') c = '.';
    double read = 0;
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), read);
    if (failure != std::errc() || end != number.data() + number.size()) {
      message = QStringLiteral("Arvo \"%1\" ei ole luku.").arg(trimmed);
      return false;
    }
    value = read;
    return true;
  }
  case TFieldType::ftBoolean: {
    const QString word = trimmed.toLower();
    // Case-insensitive: "Kyllä", "TRUE" and "1" all read as true.
    if (word == QLatin1String("1") || word == QLatin1String("true") ||
        word == QStringLiteral("kyllä")) {
      value = true;
      return true;
    }
    if (word == QLatin1String("0") || word == QLatin1String("false") ||
        word == QLatin1String("ei")) {
      value = false;
      return true;
    }
    message = QStringLiteral("Arvon \"%1\" pitää olla 1 tai 0.").arg(trimmed);
    return false;
  }
  case TFieldType::ftDate: {
    const std::optional<DateTime> read = ParseDate(bytes);
    // A date, time or date-time that does not parse breaks out of the switch to the shared message
    // below.
    if (!read) break;
    value = DateOf(*read);
    return true;
  }
  case TFieldType::ftTime: {
    const std::optional<DateTime> read = ParseTime(bytes);
    if (!read) break;
    value = TimeOf(*read);
    return true;
  }
  case TFieldType::ftDateTime: {
    const std::optional<DateTime> read = ParseDateTime(bytes);
    if (!read) break;
    // The parsed parts are taken as UTC, so no local time zone shifts them.
    value = QDateTime(DateOf(*read), TimeOf(*read), Qt::UTC);
    return true;
  }
  default:
    // Other types pass the untrimmed text on for the data set to convert.
    value = text;
    return true;
  }
  message = QStringLiteral("Ajankohta \"%1\" ei kelpaa.").arg(trimmed);
  return false;
}

bool DataSetModel::MoveToRow(int row)
{
  const int editing = set_.EditingRow();
  // Staying on the edited row keeps its edit open.
  if (editing == row) return true;
  try {
    if (editing >= 0) {
      // Leaving an edited row saves it when modified and drops the edit otherwise, before any
      // move.
      if (set_.Modified())
        set_.Post();
      else
        set_.Cancel();
    }
    // An index outside the records, such as the insert row, is not moved to.
    if (row >= 0 && row < set_.RecordCount()) set_.MoveTo(row);
  } catch (const EDatabaseError& error) {
    // A data set error names the failed save first, then its reason.
    Refuse(QStringLiteral("Rivin tallennus epäonnistui.\r\n") + error.Reason());
    return false;
  } catch (const UserError& error) {
    Refuse(error.Message());
    return false;
  }
  return true;
}

bool DataSetModel::Assign(const QModelIndex& index, const QVariant& value)
{
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  // A refused move leaves the cell unchanged.
  if (!MoveToRow(index.row())) return false;
  try {
    // Browsing starts an edit; an insert or a running edit keeps its state.
    if (set_.State() == TDataSetState::dsBrowse) set_.Edit();
    set_.SetFieldValue(index.column(), value);
  } catch (const EDatabaseError& error) {
    Refuse(error.Reason());
    return false;
  } catch (const UserError& error) {
    Refuse(error.Message());
    return false;
  } catch (const ConversionError& error) {
    Refuse(QString::fromUtf8(error.what()));
    return false;
  }
  return true;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole || !index.isValid()) return false;
  QVariant typed;
  QString message;
  // The value is read as text, whatever type the editor sent.
  if (!ReadInput(index.column(), value.toString(), typed, message)) {
    Refuse(message);
    return false;
  }
  return Assign(index, typed);
}

bool DataSetModel::SetNull(const QModelIndex& index)
{
  // A null QVariant goes straight to Assign, skipping ReadInput, so even a string field becomes
  // NULL.
  return Assign(index, QVariant());
}

} // namespace orvex
