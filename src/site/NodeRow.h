#pragma once
// Node records from rows of table nodes. Texts stay ISO-8859-15 bytes; a value that does not
// convert gives an error text (also in ISO-8859-15) instead of a record.

#include "site/TNode.h"

#include <string>
#include <vector>

namespace orvex {

class TSiteResultSet;
struct DateTime;

// One row read into a record. Error is empty when every value converted; Linked says whether
// no_parent was a whole number (a row without one can hang under no node).
struct NodeRowRecord
{
  TNode Node;
  std::string Error;
  bool Linked = false;
};

// The record of the current row: no_publishdate by the strict date-time reading (now when its
// trimmed text is empty), no_unpublishdate leniently, the numbers strictly, the six yes/no
// columns as greater than 0, the texts as they are. IsNew is false; no version clamp here
// (NewNodeRecord applies it).
NodeRowRecord NodeFromRow(const TSiteResultSet& rows, const DateTime& now);

// Every row of the answer, from the first, in the answer's order (the cursor ends past the last).
std::vector<NodeRowRecord> ReadNodeRows(TSiteResultSet& rows, const DateTime& now);

// The re-read of a shown node: every field but Id, Parent and Level replaced from the current
// row (empty dates give no date, others by the strict reading; yes/no columns count as yes when
// not 0; NotUseTemplate false; no version clamp). Returns the conversion error, empty on
// success; fields read before the error keep their new values.
std::string RefreshNodeFields(TNode& node, const TSiteResultSet& row);

// The conversion error text of a value that is not a whole number.
std::string NotAnIntegerError(const std::string& text);
// The conversion error text of a value that is not a date-time.
std::string NotADateError(const std::string& text);

} // namespace orvex
