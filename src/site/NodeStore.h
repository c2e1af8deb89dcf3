#pragma once
// Writing a node record to table nodes: one INSERT for a record that exists only in the client,
// one UPDATE for the rest. Every text value goes between double quotes with any double quote in it
// doubled, dates as SqlDateLiteral, flags as 1/0. Texts are the record's server bytes.

#include "app/UserError.h"

#include <string>

namespace orvex {

class SiteContext;
struct TNode;

// A server refusal while storing a node ("Julkaisutietojen päivitys epäonnistui." + LastError, or
// "Lisäyksessä virhe. Uudista näkymä.\r\n" + LastError). The command that stored catches it at its
// end and shows Message(); the user's edits stay in the controls.
class NodeStoreError : public UserError
{
public:
  using UserError::UserError;
};

// The INSERT statement of a new record in language (no_id is left to the server).
std::string NodeInsertSql(const TNode& node, const std::string& language);
// The UPDATE statement of an existing record (no_parent and no_lang are never written).
std::string NodeUpdateSql(const TNode& node);

// Writes node to the server and answers its number.
// - A new record (IsNew) needs InsertPending and an existing one needs it clear; otherwise the
//   user is told, the structure is loaded again and the answer is -1.
// - A new record is inserted, learns its number from "SELECT MAX(no_id) as no_id FROM nodes"
//   (IsNew := false) and gets its first content "&nbsp;" for version 1 in the current language.
// - InsertPending is cleared.
// Throws NodeStoreError when the server refuses the statement or no number can be read.
int StoreNode(SiteContext& site, TNode& node);

} // namespace orvex
