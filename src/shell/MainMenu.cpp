/*
 * Creates the main window's menu bar, its menus and items, the structure tree's pop-up menu and
 * the refresh action, and gives each one an object name equal to its member name. Items whose
 * commands are registered elsewhere start hidden, and they appear only when the command table's
 * Evaluate makes them visible.
 */
#include "shell/MainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace orvex {

namespace {

// The object name lets the menu be found by name among the window's children.
QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption)
{
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

// Adds the item to the end of menu, so the order of calls sets the order of the items.
QAction* Item(QMenu* menu, const char* name, const QString& caption)
{
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

} // namespace

MainMenu::MainMenu(QMainWindow* window)
{
  QMenuBar* bar = window->menuBar();
  bar->setObjectName(QStringLiteral("Menu"));

  Ohjelma = Menu(bar, "Ohjelma", QStringLiteral("&Ohjelma"));
  Lopeta1 = Item(Ohjelma, "Lopeta1", QStringLiteral("&Lopeta (Alt+F4)"));

  Muokkaa1 = Menu(bar, "Muokkaa1", QStringLiteral("Kohta"));
  Liskohta1 = Item(Muokkaa1, "Liskohta1", QStringLiteral("Lisää k&ohta"));
  Poistakohta1 = Item(Muokkaa1, "Poistakohta1", QStringLiteral("Poista kohta"));
  Lislistaan1 = Item(Muokkaa1, "Lislistaan1", QStringLiteral("Lisää listaan"));

  Sivusto1 = Menu(bar, "Sivusto1", QStringLiteral("Sivusto"));
  Suljesivusto1 = Item(Sivusto1, "Suljesivusto1", QStringLiteral("Sulje sivusto"));
  // Only these two items get shortcuts here.
  Suljesivusto1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  Vaihdasivustoa1 = Item(Sivusto1, "Vaihdasivustoa1", QStringLiteral("Vaihda sivustoa"));
  Vaihdasivustoa1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  Mallipohjat = Item(Sivusto1, "Mallipohjat", QStringLiteral("Mallipohjat"));
  Kayttajat1 = Item(Sivusto1, "Kayttajat1", QStringLiteral("Käyttäjät"));
  mDatabase = Item(Sivusto1, "mDatabase", QStringLiteral("Tietokanta"));
  mTables = Item(Sivusto1, "mTables", QStringLiteral("Taulut"));
  Asetukset1 = Item(Sivusto1, "Asetukset1", QStringLiteral("Asetukset"));

  Nyt1 = Menu(bar, "Nyt1", QStringLiteral("Näytä"));
  miShowText = Item(Nyt1, "miShowText", QStringLiteral("Näytä teksti"));
  // The item is checkable and starts checked. The same action is placed in the pop-up menu below,
  // so both places share one check state.
  miShowText->setCheckable(true);
  miShowText->setChecked(true);
  Nytlista1 = Item(Nyt1, "Nytlista1", QStringLiteral("Näytä lista"));
  Haekohtia1 = Item(Nyt1, "Haekohtia1", QStringLiteral("Hae kohtia"));

  Ohje1 = Menu(bar, "Ohje1", QStringLiteral("Ohje"));
  mnuHelp = Item(Ohje1, "mnuHelp", QStringLiteral("Ohje (online)"));
  ietojasivustosta1 = Item(Ohje1, "ietojasivustosta1", QStringLiteral("Tietoja sivustosta"));
  Tietoja1 = Item(Ohje1, "Tietoja1", QStringLiteral("Tietoja Orvexstä"));

  // The pop-up menu is parented to the window and is not part of the menu bar.
  PopUpTV = new QMenu(window);
  PopUpTV->setObjectName(QStringLiteral("PopUpTV"));
  Liskohta2 = Item(PopUpTV, "Liskohta2", QStringLiteral("Lisää k&ohta"));
  Poistakohta2 = Item(PopUpTV, "Poistakohta2", QStringLiteral("Poista kohta"));
  Lislistaan2 = Item(PopUpTV, "Lislistaan2", QStringLiteral("Lisää listaan"));
  // The action is reused rather than copied, so toggling it in either menu changes the same state.
  PopUpTV->addAction(miShowText);

  // Items whose commands other windows provide stay out of sight until one is registered.
  for (QAction* item :
       {Liskohta1, Poistakohta1, Lislistaan1, Mallipohjat, Kayttajat1, mDatabase, mTables,
        Nytlista1, Haekohtia1, ietojasivustosta1, Liskohta2, Poistakohta2, Lislistaan2})
    item->setVisible(false);

  // The refresh action has no menu item. It belongs to the window's action list, and the node tabs
  // trigger it through their refresh requests.
  actRefresh = new QAction(QStringLiteral("Uudista tiedot"), window);
  actRefresh->setObjectName(QStringLiteral("actRefresh"));
  window->addAction(actRefresh);
}

} // namespace orvex
