#pragma once
// A table model over a TNDBDataSet for views: one row per held row (and the record being inserted
// after the last), one column per field. Cells show the values' text forms (line breaks as "\n"),
// NULL as a grey "NULL" apart from an empty text, and the cells set since the edit began marked
// until they are posted. Editing a cell edits its row: a pending edit of another row is posted
// first, and a value the user typed is read by the field's type (an empty text is NULL for every
// type but strings). A refusal is reported through OnRefused and the cell keeps its value.

#include <QAbstractTableModel>
#include <QString>
#include <functional>

namespace orvex {

class TNDBDataSet;

class DataSetModel : public QAbstractTableModel
{
public:
  enum Role
  {
    NullRole = Qt::UserRole + 1, // bool: the cell holds NULL
    ChangedRole,                 // bool: the cell was set and is not posted yet
  };

  explicit DataSetModel(TNDBDataSet& set, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // Sets the cell to NULL (as setData does with a value).
  bool SetNull(const QModelIndex& index);
  // Makes row the set's current row, posting a pending edit of another row first; false after a
  // refusal (reported).
  bool MoveToRow(int row);

  TNDBDataSet& DataSet() const { return set_; }
  // Shows a refusal (a value that does not convert, a refused post); unset: nothing is shown.
  std::function<void(const QString& message)> OnRefused;

  // The value the user typed, read by the field's type: an invalid QVariant for NULL; false with
  // a message when it does not convert.
  bool ReadInput(int field, const QString& text, QVariant& value, QString& message) const;

private:
  bool Assign(const QModelIndex& index, const QVariant& value);
  void Refuse(const QString& message) const;

  TNDBDataSet& set_;
};

} // namespace orvex
