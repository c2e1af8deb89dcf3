// The command table: rules decide visibility and enabled state at each evaluation, and the one
// wrapper shows the program's own refusals while every other error goes on to the application
// error handler.
#include "shell/CommandTable.h"

#include "ScriptedPrompts.h"
#include "app/UserError.h"
#include "shell/CommandRules.h"
#include "site/Session.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <stdexcept>

namespace orvex::test {
namespace {

TEST(CommandTableTest, RulesDecideAtEachEvaluation)
{
  ScriptedPrompts prompts;
  CommandTable commands(prompts, nullptr);
  QMenu menu;
  QAction* remove = menu.addAction(QStringLiteral("Poista kohta"));
  QAction* users = menu.addAction(QStringLiteral("Käyttäjät"));
  QAction* always = menu.addAction(QStringLiteral("Lopeta"));
  // Add takes the action, its handler, a visibility rule and an enabled rule, and an empty rule
  // puts no limit on that state. The cases show Granted also enabling an admin who lacks the
  // grant.
  commands.Add(
      remove, [] {}, {}, rules::Granted(&Session::GrantDelete));
  commands.Add(
      users, [] {}, rules::Role({4, 2}), rules::StructureShown);
  // Added with no rules, this action stays visible and enabled in every case.
  commands.Add(always, [] {});
  // AddRules attaches rules to an action without a handler; here it is the menu's own action,
  // whose enabled state the menu then follows.
  commands.AddRules(menu.menuAction(), {}, rules::StructureShown);

  struct Case
  {
    bool admin;
    int role;
    bool grantDelete;
    bool shown;
    bool removeEnabled, usersVisible, usersEnabled;
  };
  const Case cases[] = {{true, 4, false, true, true, true, true},
                        {false, 2, true, false, true, true, false},
                        {false, 1, false, true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    Session session;
    session.IsAdmin = c.admin;
    session.UserRole = c.role;
    session.GrantDelete = c.grantDelete;
    // Rules are applied again from the session and the shown flag passed in each time, so each
    // case depends only on its own values.
    commands.Evaluate({session, c.shown});
    EXPECT_EQ(remove->isEnabled(), c.removeEnabled);
    EXPECT_EQ(users->isVisible(), c.usersVisible);
    // An action out of sight reports itself disabled whatever its rule says.
    if (c.usersVisible) {
      EXPECT_EQ(users->isEnabled(), c.usersEnabled);
    }
    EXPECT_TRUE(always->isVisible() && always->isEnabled());
    EXPECT_EQ(menu.isEnabled(), c.shown) << "a menu follows its action";
  }
  EXPECT_TRUE(commands.Has(remove));
  EXPECT_FALSE(commands.Has(menu.addAction(QStringLiteral("Muu"))));
}

TEST(CommandTableTest, OwnRefusalsAreShownAndOtherErrorsGoOn)
{
  ScriptedPrompts prompts;
  CommandTable commands(prompts, nullptr);
  QAction refuse;
  commands.Add(&refuse,
               [] { throw UserError(QStringLiteral("Julkaisutietojen päivitys epäonnistui.")); });
  // The UserError is shown through the prompts as a message instead of leaving trigger().
  refuse.trigger();
  EXPECT_EQ(prompts.Messages(), QStringList{"Julkaisutietojen päivitys epäonnistui."});

  // Run passes any other exception on to the caller without adding a message.
  EXPECT_THROW(commands.Run([] { throw std::runtime_error("levy täynnä"); }), std::runtime_error);
  EXPECT_EQ(prompts.Messages().size(), 1) << "an unforeseen error is not shown as a refusal";
}

} // namespace
} // namespace orvex::test
