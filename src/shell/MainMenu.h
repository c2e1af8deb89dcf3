#pragma once
// The main menu "Menu" of the main window and the tree's popup "PopUpTV". Every menu and item is
// created with its name as objectName; the window connects the actions.

class QAction;
class QMainWindow;
class QMenu;

namespace orvex {

struct MainMenu
{
  // Builds the menu bar of window and the popup; the window owns everything.
  explicit MainMenu(QMainWindow* window);

  QMenu* Ohjelma;
  QAction* Lopeta1;

  QMenu* Muokkaa1;
  QAction* Liskohta1;
  QAction* Poistakohta1;
  QAction* Lislistaan1;

  QMenu* Sivusto1;
  QAction* Suljesivusto1;
  QAction* Vaihdasivustoa1;
  QAction* Mallipohjat;
  QAction* Kayttajat1;
  QAction* mDatabase;
  QAction* mTables; // the table browser
  QAction* Asetukset1;

  QMenu* Nyt1;
  QAction* miShowText; // the label view (actShowLabel), checkable, also on the popup
  QAction* Nytlista1;
  QAction* Haekohtia1;

  QMenu* Ohje1;
  QAction* mnuHelp;
  QAction* ietojasivustosta1;
  QAction* Tietoja1;

  QMenu* PopUpTV;
  QAction* Liskohta2;
  QAction* Poistakohta2;
  QAction* Lislistaan2;

  // "Uudista tiedot": re-shows the selected node (the tabs' tool bars carry their own buttons).
  QAction* actRefresh;
};

} // namespace orvex
