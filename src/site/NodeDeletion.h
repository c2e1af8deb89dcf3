#pragma once
// "Poista kohta": a node and every row that belongs to it leave the server at once (its tags and
// their groups, its files, contents in every language and version, rights and domain grants), and
// its item leaves the tree. A node not yet stored only leaves the tree.

#include <functional>
#include <string>
#include <vector>

namespace orvex {

class SiteContext;

// The statements of a deletion, in the order they are sent.
class NodeDeletion
{
public:
  // The node's file rows.
  static std::string FilesSql(int node);
  // The tag rows: groups first, then the tags.
  static std::vector<std::string> TagRowsSql(int node);
  // The other rows, the node's own row last.
  static std::vector<std::string> NodeRowsSql(int node);
};

// Deletes the rows of node. First cancelPub drops unsaved publication data. When the node has
// files the user chooses whether they leave the server too ("&OK"), only their rows go ("&Ei") or
// nothing is deleted ("&Peruuta"). A refused statement stops the deletion with "Tietojen
// poistossa virheitä.\r\n" + LastError. True when every row went.
bool DeleteNodeRows(SiteContext& site, int node, const std::function<bool()>& cancelPub);

// The command on the selected node: a node with children is refused, the deletion is confirmed,
// and the item leaves the tree only when its rows went (cancelPub removes a node not yet stored).
void PoistaKohtaExecute(SiteContext& site, const std::function<bool()>& cancelPub);

} // namespace orvex
