#pragma once
// The commands of the main window's menus and tool bars: each action with its handler and the
// rules that make it visible and enabled, evaluated after sign-in, after a language change and
// after each structure load. Every handler runs through one wrapper: a refusal the program
// anticipated (UserError) is shown with its text and the command ends; any other error goes on to
// the application error handler.

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace orvex {

class Prompts;
struct Session;

// What the rules look at.
struct CommandState
{
  const Session& Site;
  // A structure is loaded and shown.
  bool StructureShown = false;
};
using CommandRule = std::function<bool(const CommandState&)>;

class CommandTable
{
public:
  CommandTable(Prompts& prompts, QWidget* dialogParent);
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  // Connects the action to handler (through Run); visible and enabled follow their rules at each
  // Evaluate, an empty rule meaning always. An action may be added once.
  void Add(QAction* action, std::function<void()> handler, CommandRule visible = {},
           CommandRule enabled = {});
  // Rules for an action whose triggering is handled elsewhere (a menu, a checkable view item).
  void AddRules(QAction* action, CommandRule visible, CommandRule enabled);
  // Whether the action has a command.
  bool Has(const QAction* action) const;
  // Sets every registered action's visibility and enabled state by its rules.
  void Evaluate(const CommandState& state) const;
  // Runs a handler: a UserError is shown with its message; every other error propagates.
  void Run(const std::function<void()>& handler) const;

private:
  struct Entry
  {
    QAction* Action;
    CommandRule Visible;
    CommandRule Enabled;
  };
  Prompts& prompts_;
  QWidget* dialogParent_;
  std::vector<Entry> entries_;
};

} // namespace orvex
