#pragma once
// "Lisää k&ohta": a new node under the selected one. It lives only in the client until the
// publication data are stored (UpdateExecute inserts it) or cancelled (CancelPubExecute removes
// it).

#include <string>

namespace orvex {

class ContentTab;
class SiteContext;
struct TNode;

// The record of a new node under parent: name "Uusi", versions 1, level parent's + 1, content
// allowed, publication from now, maintained by the signed-in user now.
TNode NewChildRecord(const TNode& parent, const std::string& userDisplayName);

// Adds a new node under the selected one, shows it on the publication-data tab and marks the data
// modified (InsertPending). While the shown data hold edits, only the edit guard runs: the user
// gives the command again. content (may be null) has its editor emptied.
void LisaaKohtaExecute(SiteContext& site, ContentTab* content);

} // namespace orvex
