#pragma once
// The statements and rules of the structure tree, apart from its widgets: loading a language's
// structure for an administrator or a domain user, listing the user's domains, re-reading a shown
// node against other users' edits and the writes of a move. Messages go through the prompts;
// texts from the server are ISO-8859-15 bytes and are converted only when shown.

#include "site/TreeBuilder.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orvex {

class EditState;
class NodeRegistry;
class Prompts;
class TSiteManager;
struct Session;
struct TNode;

class StructureLogic
{
public:
  StructureLogic(TSiteManager& engine, Prompts& prompts, Session& session, EditState& edits,
                 NodeRegistry& registry);

  // Parent of the message boxes.
  void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
  // Text of the first status panel.
  std::function<void(const QString&)> OnStatus;
  // Writes a record to the server (the publication data's StoreNode): the node number, or -1
  // when the record fails the consistency check; a refusal is thrown as std::exception whose
  // what() is UTF-8 text.
  std::function<int(TNode&)> StoreNode;

  // A maintenance domain of the user in the current language.
  struct Domain
  {
    std::string Name; // no_name, ISO-8859-15
    int Node = 0;     // no_id
  };
  // The user's domains in CurrentLanguage; nothing (and error set to "Virhe: " + LastError) when
  // the query fails.
  std::optional<std::vector<Domain>> ListDomains(QString& error);

  // What a structure load built. Items[0] is the top item; the rest follow depth first.
  struct Loaded
  {
    bool Complete = false; // the load went through: tabs, selection and captions follow
    bool RootSelectable = false;
    std::vector<TreeItem> Items;
  };
  // Loads the structure of CurrentLanguage. Administrators get the language's root; other users
  // the chosen domain (domainNode) below its parent. releaseRecords runs where the old records
  // are released (after the top was found) and must empty the registry (unset: the registry is
  // emptied). siteName names a new root of an empty language. Loading is set while the tree is
  // rebuilt and is clear again on return. Grant flags are set from the domain row.
  Loaded LoadStructure(std::optional<int> domainNode, const std::string& siteName,
                       const std::function<void()>& releaseRecords);

  // Re-reads node from the server (the MultiUser check of ShowNodeData): a changed parent fails,
  // a wrong level is repaired against treeParent (the record of the item's parent item, null at
  // the top), every other field takes the server's value. Shows its messages; false on failure.
  bool RereadNode(TNode& node, const TNode* treeParent);

  // The move of a drop: writes dragged's new parent and level; on success sets its Parent and
  // Level. Shows "Virhe: " + LastError and changes nothing on failure.
  bool MoveNode(TNode& dragged, const TNode& target);
  // One step of RenumberLevels: Level := level and its UPDATE (answer not checked).
  void WriteLevel(TNode& node, int level);

private:
  void Message(const QString& text);
  void Status(const QString& text);
  QString ServerText(const std::string& bytes) const;
  void ReadGrants(const class TSiteResultSet& row);

  TSiteManager& engine_;
  Prompts& prompts_;
  Session& session_;
  EditState& edits_;
  NodeRegistry& registry_;
  QWidget* dialogParent_ = nullptr;
};

} // namespace orvex
