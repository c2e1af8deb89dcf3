/*
 * Keeps the actions in the order they are registered, each with optional visible and enabled
 * rules, and wires triggered actions to their handlers through Run, which shows a UserError's
 * message through Prompts.
 */
#include "shell/CommandTable.h"

#include "app/Prompts.h"
#include "app/UserError.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace orvex {

CommandTable::CommandTable(Prompts& prompts, QWidget* dialogParent)
    : prompts_(prompts),
      dialogParent_(dialogParent)
{
}

void CommandTable::Add(QAction* action, std::function<void()> handler, CommandRule visible,
                       CommandRule enabled)
{
  AddRules(action, std::move(visible), std::move(enabled));
  // The action is the connection's context object, so the connection ends with the action. The
  // lambda captures this, so the table must outlive every trigger.
  QObject::connect(action, &QAction::triggered, action,
                   [this, handler = std::move(handler)] { Run(handler); });
}

void CommandTable::AddRules(QAction* action, CommandRule visible, CommandRule enabled)
{
  entries_.push_back({action, std::move(visible), std::move(enabled)});
}

bool CommandTable::Has(const QAction* action) const
{
  return std::any_of(entries_.begin(), entries_.end(),
                     [action](const Entry& entry) { return entry.Action == action; });
}

void CommandTable::Evaluate(const CommandState& state) const
{
  for (const Entry& entry : entries_) {
    // An empty rule counts as true: an action added with no rules ends up visible and enabled.
    const bool enabled = !entry.Enabled || entry.Enabled(state);
    entry.Action->setVisible(!entry.Visible || entry.Visible(state));
    entry.Action->setEnabled(enabled);
    // A menu's own widget keeps an enabled state apart from its action.
    if (QMenu* menu = entry.Action->menu<QMenu*>()) menu->setEnabled(enabled);
  }
}

void CommandTable::Run(const std::function<void()>& handler) const
{
  try {
    handler();
  } catch (const UserError& error) {
    // Only UserError is caught here; any other exception leaves Run for the caller.
    prompts_.Message(dialogParent_, error.Message());
  }
}

} // namespace orvex
