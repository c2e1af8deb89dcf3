/*
 * Converts rows of a node query into node records and conversion error texts. ReadNodeRows walks
 * the answer's cursor and calls NodeFromRow once per row. NodeFromRow and RefreshNodeFields both
 * read through Integer and StrictDate, which fill the shared error text on failure and make the
 * caller stop at the first bad column. ReadTexts copies the text columns unchanged for both
 * readers. The two error builders word a value that did not convert and are also used outside
 * these readers.
 */
#include "site/NodeRow.h"

#include "protocol/TSiteResultSet.h"
#include "site/SiteValues.h"

#include <optional>

namespace orvex {

namespace {

bool Blank(const std::string& text)
{
  // Only space, tab, CR and LF count as blank. An empty text is blank too, since find_first_not_of
  // then finds nothing.
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Reads the row's column into target; false (and error set) when it is not a whole number.
bool Integer(const TSiteResultSet& row, const char* column, int& target, std::string& error)
{
  const std::string text = row.FieldValue(column);
  const auto value = ReadInteger(text);
  // On failure target keeps its old value.
  if (!value) {
    error = NotAnIntegerError(text);
    return false;
  }
  target = *value;
  return true;
}

bool StrictDate(const TSiteResultSet& row, const char* column, DateTime& target, std::string& error)
{
  const std::string text = row.FieldValue(column);
  const auto value = ReadDateTime(text);
  if (!value) {
    error = NotADateError(text);
    return false;
  }
  target = *value;
  return true;
}

void ReadTexts(const TSiteResultSet& row, TNode& node)
{
  node.Name = row.FieldValue("no_name");
  node.Label = row.FieldValue("no_label");
  node.Template = row.FieldValue("no_template");
  node.MenuTemplate = row.FieldValue("no_menutemplate");
  node.ChangedBy = row.FieldValue("no_changedby");
  node.ChangedOn = row.FieldValue("no_changedon");
  node.Url = row.FieldValue("no_url");
  node.Target = row.FieldValue("no_target");
  node.Metadata = row.FieldValue("no_metadata");
}

} // namespace

std::string NotAnIntegerError(const std::string& text)
{
  return "'" + text + "' ei ole kelvollinen kokonaisluku";
}

std::string NotADateError(const std::string& text)
{
  return "'" + text + "' ei ole kelvollinen ajankohta";
}

NodeRowRecord NodeFromRow(const TSiteResultSet& rows, const DateTime& now)
{
  NodeRowRecord out;
  TNode& node = out.Node;
  std::string& error = out.Error;
  // The columns are read in a fixed order and the first failure returns at once. Fields read
  // before it keep their values, and later ones stay as the default record has them. Example:
  // no_level "x" gives Error "'x' ei ole kelvollinen kokonaisluku", with Parent and Id already set
  // and Linked true.
  if (!Integer(rows, "no_parent", node.Parent, error)) return out;
  // Linked is set as soon as no_parent converts, so a row that fails on no_id or later still
  // counts as linked.
  out.Linked = true;
  if (!Integer(rows, "no_id", node.Id, error)) return out;

  const std::string publish = rows.FieldValue("no_publishdate");
  // Only the blank test uses this raw text; a text with content is read again by StrictDate. For
  // example, " " gives now and "abc" gives an error.
  if (Blank(publish)) {
    node.PublishDate = now;
  } else if (!StrictDate(rows, "no_publishdate", node.PublishDate, error)) {
    return out;
  }
  // The end date never fails the row; what an unreadable text becomes is left to ParseDateText.
  node.UnpublishDate = ParseDateText(rows.FieldValue("no_unpublishdate"));

  if (!Integer(rows, "no_level", node.Level, error) ||
      !Integer(rows, "no_version", node.Version, error) ||
      !Integer(rows, "no_lastversion", node.LastVersion, error) ||
      !Integer(rows, "no_firstversion", node.FirstVersion, error) ||
      !Integer(rows, "no_order", node.Order, error) ||
      !Integer(rows, "no_type", node.NodeType, error))
    return out;

  node.Restricted = ReadFlag(rows.FieldValue("no_restricted"));
  node.Replace = ReadFlag(rows.FieldValue("no_replace"));
  node.CanPublish = ReadFlag(rows.FieldValue("no_canpublish"));
  node.NotUseTemplate = ReadFlag(rows.FieldValue("no_notusetemplate"));
  node.HasContent = ReadFlag(rows.FieldValue("no_hascontent"));
  node.UseSsl = ReadFlag(rows.FieldValue("no_usessl"));
  ReadTexts(rows, node);
  node.IsNew = false;
  return out;
}

std::vector<NodeRowRecord> ReadNodeRows(TSiteResultSet& rows, const DateTime& now)
{
  std::vector<NodeRowRecord> records;
  records.reserve(rows.RowCount());
  // Resets the cursor so that a result already walked is read again from its first row.
  rows.SetBeforeFirst(true);
  rows.SetEof(false);
  while (rows.Next())
    records.push_back(NodeFromRow(rows, now));
  return records;
}

std::string RefreshNodeFields(TNode& node, const TSiteResultSet& row)
{
  std::string error;
  if (!StrictDate(row, "no_publishdate", node.PublishDate, error) ||
      !StrictDate(row, "no_unpublishdate", node.UnpublishDate, error) ||
      !Integer(row, "no_version", node.Version, error) ||
      !Integer(row, "no_lastversion", node.LastVersion, error) ||
      !Integer(row, "no_firstversion", node.FirstVersion, error) ||
      !Integer(row, "no_order", node.Order, error) ||
      !Integer(row, "no_type", node.NodeType, error))
    return error;
  // A yes/no column is yes when it is not 0; a column left empty (SQL null) is no.
  const auto flag = [&](const char* column) {
    // Examples: "1" and "-1" are yes, "0" is no, and a text that is not a whole number, such as
    // "x", is also no rather than an error.
    return ReadInteger(row.FieldValue(column)).value_or(0) != 0;
  };
  node.Restricted = flag("no_restricted");
  node.Replace = flag("no_replace");
  node.CanPublish = flag("no_canpublish");
  node.HasContent = flag("no_hascontent");
  node.UseSsl = flag("no_usessl");
  // Forced false here, as in ReadNodeForm, whatever the column holds.
  node.NotUseTemplate = false;
  ReadTexts(row, node);
  return {};
}

} // namespace orvex
