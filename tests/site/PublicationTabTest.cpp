// The publication-data tab against the real site server: the fill, the checks made on leaving a
// field, the type rule, storing with UpdateExecute and adding and cancelling new nodes.

#include "site/PublicationTab.h"
#include "MainWindowFixture.h"
#include "app/ServerText.h"
#include "shell/StructureTree.h"
#include "site/EditState.h"
#include "site/Session.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// These tests drive the publication tab of a real main window against the site server, opened as
// admin on one node added under the root. Each case fills the tab with ShowNode, acts on its
// controls as a user would, and checks the controls, the tree caption, the prompts recorded by
// prompts_ and the nodes row as the server now holds it. SetNode and Column write and read that
// row directly, so a check sees what was stored rather than what the form shows. Cases that edit
// the form usually end with CancelPubExecute, so the next fill starts from the stored values.
const QString DateMessage = QStringLiteral(
    "Päiväys virheellinen.\r\n Syötä päiväys muodossa D.M.YYYY ja mahdollinen kellonaika "
    "välilyönnillä erotettuna muodossa H:MM:SS");

// Each test starts from one node named "Kohta" under the site root, with the structure already
// opened as admin.
class PublicationTabTest : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    // The base setup runs first, so the fixture is ready before RootId and AddNode use it.
    MainWindowFixture::SetUp();
    root = RootId();
    node = AddNode(root, "fi", "Kohta", 90, 0);
    OpenAs("admin");
  }

  PublicationTab& tab() { return *publication(); }
  // Looks a control up by object name. A missing control records a failure that names it and
  // returns null.
  template <class T> T* Control(const char* name)
  {
    T* control = tab().findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QLineEdit* Edit(const char* name) { return Control<QLineEdit>(name); }
  // The text the tree shows for the selected node, which follows the label rather than the name.
  QString Caption() { return tree()->currentItem()->text(0); }

  // The user moves from field to the next control.
  static void Leave(QWidget* field)
  {
    // Sends the focus-out straight to the field, so its leave check runs even when the window is
    // not shown. The tests that need focus to really move show the window first.
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &event);
  }
  // The user picks a type from the drop-down.
  void ChooseType(int type)
  {
    auto* types = Control<QComboBox>("cbTypes");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the tab
    // react as it would to a pick from the list.
    types->setCurrentIndex(type);
    emit types->activated(type);
  }
  void SetNode(const std::string& assignments)
  {
    // The assignments are pasted into the SQL as they are, so the caller must write the quotes and
    // escaping the values need.
    site_->Exec("UPDATE nodes SET " + assignments + " WHERE no_id=" + std::to_string(node));
  }
  std::string Column(const std::string& column)
  {
    // Returns the single value as text, for example "1" for "no_unpublishdate IS NULL" when the
    // date is null.
    return Db("SELECT " + column + " FROM nodes WHERE no_id=" + std::to_string(node));
  }

  int root = 0;
  int node = 0;
};

TEST_F(PublicationTabTest, FillPutsTheRecordIntoTheControls)
{
  // The label is written as single-byte text. The fill is expected to show it as the UTF-8
  // "Näkyvä" below.
  SetNode(
      "no_type=1, no_url='http://x.fi', no_target='_top', no_label='N\xE4kyv\xE4', no_order=4,"
      " no_replace=1, no_restricted=1, no_usessl=1, no_canpublish=0, no_hascontent=1,"
      " no_unpublishdate='2004-06-01 00:00:00', no_template='t.html', no_menutemplate='m.html'");
  ASSERT_TRUE(ShowNode(node));

  // The publish date, changed-by and changed-on values come from the row AddNode stored, not from
  // SetNode. The unpublish value at midnight is shown as a date alone, while the others keep their
  // time.
  const std::vector<std::pair<const char*, QString>> texts = {
      {"edName", "Kohta"},
      {"edLabel", QString::fromUtf8("Näkyvä")},
      {"edOrder", "4"},
      {"edUrl", "http://x.fi"},
      {"edPublishDate", "17.5.2004 13:45:00"},
      {"edUnPublishDate", "1.6.2004"},
      {"edTemplate", "t.html"},
      {"edMenuTemplate", "m.html"},
      {"edChangedBy", "Testaaja"},
      {"edChangedOn", "17.5.2004 13:45:00"}};
  for (const auto& [name, text] : texts)
    EXPECT_EQ(Edit(name)->text(), text) << name;
  EXPECT_EQ(Control<QLabel>("stNode")->text(), QString::number(node));
  EXPECT_EQ(Control<QComboBox>("cbTypes")->currentText(), QStringLiteral("Verkko-osoite"));
  // A stored target of '_top' shows as the "Samaan ikkunaan" entry.
  EXPECT_EQ(Control<QComboBox>("cbTarget")->currentText(), QStringLiteral("Samaan ikkunaan"));
  for (const auto& [name, checked] :
       std::vector<std::pair<const char*, bool>>{{"cbReplace", true},
                                                 {"cbRestricted", true},
                                                 {"cbUseSSL", true},
                                                 {"cbPublish", false},
                                                 {"cbHasContent", true}})
    EXPECT_EQ(Control<QCheckBox>(name)->isChecked(), checked) << name;
  EXPECT_EQ(Caption(), QString::fromUtf8("Näkyvä"));
  // A fill alone leaves nothing marked as modified.
  EXPECT_FALSE(edits().Modified());
}

TEST_F(PublicationTabTest, TypeRuleShowsTheLinkAndTargetOnlyWhereTheyMatter)
{
  struct Case
  {
    int type;
    bool urlShown;
    bool targetShown;
    int targetIndex; // after choosing the type
  };
  // Only types 1 and 5 show the link, and only type 1 shows the target. Type 5 still gets target
  // index 2 while hidden. The hidden cases have no target selected.
  const Case cases[] = {{0, false, false, -1}, {1, true, true, 1},    {2, false, false, -1},
                        {3, false, false, -1}, {4, false, false, -1}, {5, true, false, 2}};
  // The link '12' gives type 5 a number to keep, and shows whether the other types clear the link
  // field.
  SetNode("no_target='_top', no_url='12'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(ShowNode(node));
    ChooseType(c.type);
    EXPECT_EQ(!Edit("edUrl")->isHidden(), c.urlShown);
    EXPECT_EQ(!Control<QLabel>("lblUrl")->isHidden(), c.urlShown);
    EXPECT_EQ(!Control<QComboBox>("cbTarget")->isHidden(), c.targetShown);
    EXPECT_EQ(!Control<QLabel>("lblTarget")->isHidden(), c.targetShown);
    EXPECT_EQ(Control<QComboBox>("cbTarget")->currentIndex(), c.targetIndex);
    // Types that hide the link also empty its field.
    EXPECT_EQ(Edit("edUrl")->text(), c.urlShown ? QStringLiteral("12") : QString());
    // Throws the chosen type away before the next case fills the node again.
    tab().CancelPubExecute();
  }
}

TEST_F(PublicationTabTest, LeavingAFieldChecksItAndKeepsTheFocusThere)
{
  struct Case
  {
    const char* field;
    int type;
    // For example, " @ " becomes the root's number with spaces around it, which type 5 accepts
    // after trimming.
    std::string text; // UTF-8; "@" stands for the number of an existing node
    QString message;  // empty: none
    bool focusBack;
  };
  // An empty publish date is refused, but a blank unpublish date passes. A link without http or
  // https only warns and lets focus go on. For type 5 the link must be the number of a node that
  // exists.
  const Case cases[] = {
      {"edOrder", 0, "12", {}, false},
      {"edOrder", 0, "abc", "Järjestys ei numeerinen. Syötä luku.", true},
      {"edPublishDate", 0, "7.3.2004 9:05:00", {}, false},
      {"edPublishDate", 0, "7.3.2004", {}, false},
      {"edPublishDate", 0, "", DateMessage, true},
      {"edPublishDate", 0, "32.1.2004", DateMessage, true},
      {"edUnPublishDate", 0, "  ", {}, false},
      {"edUnPublishDate", 0, "huomenna", DateMessage, true},
      {"edUrl", 1, "ftp://x.fi", "Linkkiosoitteen ehkä alettava 'http://' tai 'https://'!", false},
      {"edUrl", 1, "https://x.fi", {}, false},
      {"edUrl", 5, "abc", "Anna kohdan numero.", true},
      {"edUrl", 5, "999999", "Kohtaa ei löydy sivustosta.", true},
      {"edUrl", 5, " @ ", {}, false},
  };
  // Showing and activating the window lets setFocus really move focus, so the focus-out checks run
  // the way they do for a user.
  window_->show();
  window_->activateWindow();
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    ASSERT_TRUE(ShowNode(node));
    ChooseType(c.type);
    QLineEdit* field = Edit(c.field);
    QString text = QString::fromStdString(c.text);
    text.replace(QLatin1Char('@'), QString::number(root));
    field->setText(text);
    field->setFocus();
    // Clears the prompts after the field gets focus, so only messages caused by leaving it are
    // counted.
    prompts_.ClearCalls();
    Edit("edTemplate")->setFocus();
    EXPECT_EQ(prompts_.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (c.focusBack) {
      EXPECT_EQ(QApplication::focusWidget(), field);
    }
    // Only the type 5 node number is trimmed when the field is left. Every other field keeps
    // exactly what was typed, including the two blanks.
    EXPECT_EQ(field->text(), c.type == 5 ? text.trimmed() : text) << "the value is not changed";
    tab().CancelPubExecute();
  }
}

TEST_F(PublicationTabTest, LeavingTheNameGivesABlankLabelTheName)
{
  // Only a leading ASCII lowercase letter is raised: "etusivu" becomes "Etusivu", while "äiti" and
  // "9 kohta" stay as typed.
  const std::vector<std::pair<QString, QString>> cases = {
      {"etusivu", "Etusivu"},
      {QString::fromUtf8("äiti"), QString::fromUtf8("äiti")},
      {"Koti", "Koti"},
      {"9 kohta", "9 kohta"}};
  for (const auto& [name, label] : cases) {
    ASSERT_TRUE(ShowNode(node));
    // The label must be blank for the name to be copied into it.
    Edit("edLabel")->clear();
    Edit("edName")->setText(name);
    Leave(Edit("edName"));
    EXPECT_EQ(Edit("edLabel")->text(), label);
  }
  // A label that is already filled in is left alone when the name changes.
  Edit("edLabel")->setText("Oma");
  Edit("edName")->setText("etusivu");
  Leave(Edit("edName"));
  EXPECT_EQ(Edit("edLabel")->text(), QStringLiteral("Oma"));
}

TEST_F(PublicationTabTest, LinkTypeWithAnEmptyLinkGetsTheSchemeWhenTheTypeIsLeft)
{
  ASSERT_TRUE(ShowNode(node));
  ChooseType(1);
  // Choosing the link type sets the target to "Uuteen ikkunaan".
  EXPECT_EQ(Control<QComboBox>("cbTarget")->currentText(), QStringLiteral("Uuteen ikkunaan"));
  Leave(Control<QComboBox>("cbTypes"));
  // The scheme is put in when the type box is left, not when the type is chosen, and that counts
  // as an edit.
  EXPECT_EQ(Edit("edUrl")->text(), QStringLiteral("http://"));
  EXPECT_TRUE(edits().Modified());
}

TEST_F(PublicationTabTest, UpdateStoresTheFormAsShown)
{
  struct Case
  {
    std::string row;                 // assignments of the stored row before the fill
    int chosenType;                  // -1: the type is left as filled
    std::vector<std::string> stored; // no_type, no_url, no_target, no_unpublishdate IS NULL
  };
  // Case one: changing the type away from a link stores an empty link and target. Case two:
  // keeping type 1 keeps the link, but the '_parent' target is stored empty. Case three: a set
  // unpublish date stays set, so IS NULL reads "0".
  const Case cases[] = {
      {"no_type=1, no_url='http://x.fi', no_target='_blank'", 2, {"2", "", "", "1"}},
      {"no_type=1, no_url='http://x.fi', no_target='_parent'", -1, {"1", "http://x.fi", "", "1"}},
      {"no_type=0, no_url='', no_unpublishdate='2004-06-01 00:00:00'", -1, {"0", "", "", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SetNode(c.row);
    ASSERT_TRUE(ShowNode(node));
    if (c.chosenType >= 0) ChooseType(c.chosenType);
    tab().UpdateExecute();
    EXPECT_EQ(prompts_.Messages(), QStringList());
    // The fourth column is "1" when no_unpublishdate is NULL.
    EXPECT_EQ(site_->Query("SELECT no_type, no_url, no_target, no_unpublishdate IS NULL "
                           "FROM nodes WHERE no_id=" +
                           std::to_string(node))[0],
              c.stored);
    EXPECT_FALSE(edits().Modified());
  }

  ASSERT_TRUE(ShowNode(node));
  // Clearing the unpublish field stores NULL. The name with double quotes and "ä" must come back
  // unchanged on the next fill.
  Edit("edUnPublishDate")->clear();
  Edit("edName")->setText(QString::fromUtf8("Tuote \"X\" ä"));
  tab().UpdateExecute();
  EXPECT_EQ(Column("no_unpublishdate IS NULL"), "1");
  EXPECT_EQ(Column("no_changedby"), "Testaaja") << "storing does not stamp the maintainer";
  ASSERT_TRUE(ShowNode(node));
  EXPECT_EQ(Edit("edName")->text(), QString::fromUtf8("Tuote \"X\" ä"));
  // The node object keeps the name as single-byte text, while the edit shows it as UTF-8.
  EXPECT_EQ(window_->SelectedNode()->Name, "Tuote \"X\" \xE4");
}

TEST_F(PublicationTabTest, ShortFieldWithACharacterItsCharsetLacksRefusesTheSave)
{
  struct Case
  {
    const char* field;
    int type;
    QString text;
    int position; // of the refused character
    QString message;
  };
  const QString lacks = QStringLiteral(", jota kentän merkistö (ISO-8859-15) ei tunne.");
  const Case cases[] = {
      {"edName", 0, QString::fromUtf8("Uutiset — arkisto"), 8,
       QString::fromUtf8("Kentässä \"Nimi\" on merkki \"—\" (U+2014)") + lacks},
      {"edLabel", 0, QString::fromUtf8("“Etusivu”"), 0,
       QString::fromUtf8("Kentässä \"Näkyvä teksi\" on merkki \"“\" (U+201C)") + lacks},
      {"edUrl", 1, QString::fromUtf8("http://x.fi/ä…"), 13,
       QString::fromUtf8("Kentässä \"Linkkiosoite\" on merkki \"…\" (U+2026)") + lacks},
      {"edTemplate", 0, QString::fromUtf8("sivu✓.html"), 4,
       QString::fromUtf8("Kentässä \"Mallipohja\" on merkki \"✓\" (U+2713)") + lacks},
      {"edMenuTemplate", 0, QString::fromUtf8("v😀.html"), 1,
       QString::fromUtf8("Kentässä \"Valikkopohja\" on merkki \"😀\" (U+1F600)") + lacks},
  };
  // The window must be shown so the refusal can put focus back into the field.
  window_->show();
  window_->activateWindow();
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(ShowNode(node));
    ChooseType(c.type);
    QLineEdit* field = Edit(c.field);
    field->setText(c.text);
    prompts_.ClearCalls();
    EXPECT_FALSE(tab().UpdateExecute());
    EXPECT_EQ(prompts_.Messages(), QStringList{c.message});
    // The name, the empty label and type 0 are still as AddNode stored them, so nothing was
    // written.
    EXPECT_EQ(Column("no_name") + " " + Column("no_label") + " " + Column("no_type"), "Kohta  0")
        << "nothing was sent";
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The selection starts at the refused character, so the user sees which one it is.
    EXPECT_EQ(field->selectionStart(), c.position);
    EXPECT_TRUE(edits().Modified());
    tab().CancelPubExecute();
  }
}

TEST_F(PublicationTabTest, RussianCharsetHoldsTheLabelOnly)
{
  AddLanguage("ru");
  // Adds a root for the language directly as single-byte text, so the fill has to decode stored
  // bytes.
  site_->Exec("INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_order, "
              "no_level, no_version, no_lastversion, no_firstversion, no_canpublish, "
              "no_publishdate, no_template) VALUES (-1, 'ru', '\xCC\xE8\xF0', '', 0, 0, -1, 1, "
              "1, 1, 1, '2004-01-01 08:00:00', '\xE4.html')");
  node = RootId("ru");
  // A new window is opened in the new language.
  NewWindow();
  OpenAs("admin", "ru");
  ASSERT_TRUE(ShowNode(node));
  // The name and template fields decode the bytes as ISO-8859-15, the charset named in the refusal
  // message below.
  EXPECT_EQ(Edit("edName")->text(), QString::fromUtf8("Ìèð"));
  EXPECT_EQ(Edit("edTemplate")->text(), QString::fromUtf8("ä.html"));
  // The tree shows the name's bytes in the language's charset, as it did when it was built.
  EXPECT_EQ(Caption(), QString::fromUtf8("Мир"));

  Edit("edLabel")->setText(QString::fromUtf8("Привет"));
  // The caption follows the label as it is typed, before anything is stored.
  EXPECT_EQ(Caption(), QString::fromUtf8("Привет"));
  prompts_.ClearCalls();
  tab().UpdateExecute();
  EXPECT_EQ(prompts_.Messages(), QStringList());
  // The label is stored in the language's charset. The name and template bytes are sent back
  // unchanged.
  EXPECT_EQ(Column("no_label"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(Column("no_name"), "\xCC\xE8\xF0");
  EXPECT_EQ(Column("no_template"), "\xE4.html");

  // The name field holds only ISO-8859-15, so a Cyrillic name is refused and the stored name
  // stays.
  Edit("edName")->setText(QString::fromUtf8("Мир"));
  tab().UpdateExecute();
  EXPECT_EQ(prompts_.Messages(),
            QStringList{QString::fromUtf8("Kentässä \"Nimi\" on merkki \"М\" (U+041C), jota kentän "
                                          "merkistö (ISO-8859-15) ei tunne.")});
  EXPECT_EQ(Column("no_name"), "\xCC\xE8\xF0");
}

TEST_F(PublicationTabTest, MaintainerButtonsStampTheUserAndTheTime)
{
  ASSERT_TRUE(ShowNode(node));
  // One button puts in the user's display name and the other the current time. Only the year is
  // compared, because the exact time cannot be known in advance.
  Control<QToolButton>("SpeedButton1")->click();
  Control<QToolButton>("SpeedButton2")->click();
  EXPECT_EQ(Edit("edChangedBy")->text(), FromServer(session().UserDisplayName));
  const auto stamped = ReadDateTime(Edit("edChangedOn")->text().toStdString());
  ASSERT_TRUE(stamped.has_value());
  EXPECT_EQ(stamped->Year, Now().Year);
  tab().UpdateExecute();
  // The stored maintainer is the display name in its server form. The time is stored exactly as
  // the field shows it.
  EXPECT_EQ(Column("no_changedby"), session().UserDisplayName);
  EXPECT_EQ(Column("no_changedon"), Edit("edChangedOn")->text().toStdString());
}

TEST_F(PublicationTabTest, RestrictedBoxFollowsThePrivilegeGrantAndRemindsOfRights)
{
  struct Case
  {
    bool admin;
    bool privileges;
    bool enabled;
  };
  for (const Case& c :
       {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    session().IsAdmin = c.admin;
    session().GrantPrivileges = c.privileges;
    ASSERT_TRUE(ShowNode(node));
    EXPECT_EQ(Control<QCheckBox>("cbRestricted")->isEnabled(), c.enabled);
  }
  // An admin is set again so the box can be clicked for the reminder.
  session().IsAdmin = true;
  ASSERT_TRUE(ShowNode(node));
  prompts_.ClearCalls();
  Control<QCheckBox>("cbRestricted")->click();
  EXPECT_EQ(prompts_.Messages(), QStringList{"Muista määritellä oikeudet."});
}

TEST_F(PublicationTabTest, UnreadableOrderIsReportedAndNothingIsSent)
{
  ASSERT_TRUE(ShowNode(node));
  Edit("edName")->setText("Muutettu");
  Edit("edOrder")->setText("x");
  // The order is not checked on leaving here, because focus never moves. The update itself reports
  // it and sends nothing, so the name change is not stored either.
  tab().UpdateExecute();
  EXPECT_EQ(prompts_.Messages(),
            QStringList{"Tiedoissa virheitä.\r\n'x' ei ole kelvollinen kokonaisluku"});
  EXPECT_EQ(Column("no_name"), "Kohta");
}

TEST_F(PublicationTabTest, RefusedUpdateIsShownAndTheEditsStay)
{
  ASSERT_TRUE(ShowNode(node));
  Edit("edName")->setText("Muutettu");
  // With the table renamed the server statement fails, and the message carries the server's
  // exception text after the fixed prefix.
  site_->Exec("ALTER TABLE nodes RENAME TO nodes_gone");
  tab().UpdateExecute();
  ASSERT_EQ(prompts_.Messages().size(), 1);
  EXPECT_TRUE(prompts_.Messages()[0].startsWith(
      QStringLiteral("Julkaisutietojen päivitys epäonnistui.1: java.sql.SQLException: ")));
  EXPECT_EQ(Edit("edName")->text(), QStringLiteral("Muutettu"));
  EXPECT_TRUE(edits().Modified());
}

TEST_F(PublicationTabTest, NewNodeIsStoredByUpdateOrRemovedByCancel)
{
  // A level-1 child, so the new node lands at level 2.
  const int level1 = AddNode(node, "fi", "Taso1", 0, 1);
  // Answers yes to the prompt that OpenStructure asks.
  prompts_.Answer(true); // "Uudistetaanko näkymä?"
  OpenStructure();
  auto* pages = Find<QTabWidget>("pcSite");
  // The same node is added twice. The first pass stores it and the second cancels it.
  for (const bool store : {true, false}) {
    SCOPED_TRACE(store);
    ASSERT_TRUE(ShowNode(level1));
    // Starts on the content tab, to show that adding switches to the publication tab.
    ShowTab("tsContent");
    const std::string count = Db("SELECT COUNT(*) FROM nodes");

    Find<QAction>("Liskohta1")->trigger();

    TNode* added = window_->SelectedNode();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsNew);
    EXPECT_EQ(added->Name, "Uusi");
    EXPECT_EQ(added->Level, 2);
    EXPECT_EQ(added->Parent, level1);
    EXPECT_EQ(std::vector<int>({added->Version, added->FirstVersion, added->LastVersion}),
              std::vector<int>({1, 1, 1}));
    EXPECT_TRUE(added->HasContent);
    EXPECT_EQ(tree()->currentItem()->parent(), ItemNamed("Taso1"));
    EXPECT_EQ(pages->currentWidget(), &tab());
    EXPECT_EQ(Caption(), QStringLiteral("Uusi"));
    EXPECT_EQ(Edit("edName")->text(), QStringLiteral("Uusi"));
    // The new node exists only in the tree and the form until it is stored or cancelled.
    EXPECT_TRUE(edits().InsertPending());
    EXPECT_TRUE(edits().Modified());
    EXPECT_TRUE(Control<QToolButton>("tbUpdate")->isEnabled());

    if (store) {
      EXPECT_TRUE(tab().UpdateExecute());
      added = window_->SelectedNode();
      EXPECT_FALSE(added->IsNew);
      const std::string id = std::to_string(added->Id);
      EXPECT_EQ(site_->Query("SELECT no_parent, no_level, no_name, no_hascontent FROM nodes "
                             "WHERE no_id=" +
                             id)[0],
                (std::vector<std::string>{std::to_string(level1), "2", "Uusi", "1"}));
      // Storing a new node also writes its starting content.
      EXPECT_EQ(Db("SELECT nc_content FROM nodecontents WHERE nc_id=" + id), "&nbsp;");
    } else {
      EXPECT_TRUE(tab().CancelPubExecute());
      EXPECT_FALSE(window_->SelectedNode()->IsNew);
      // The single child is the one stored in the first pass. The cancelled node is gone from the
      // tree and the table.
      EXPECT_EQ(ItemNamed("Taso1")->childCount(), 1) << "only the one stored before";
      EXPECT_EQ(Db("SELECT COUNT(*) FROM nodes"), count);
    }
    EXPECT_FALSE(edits().InsertPending());
    EXPECT_FALSE(edits().Modified());
  }
}

TEST_F(PublicationTabTest, AddingWhileEditedOnlyRunsTheEditGuard)
{
  ASSERT_TRUE(ShowNode(node));
  Edit("edName")->setText("Muutettu");
  // With confirmation on, the edit guard asks before anything is added.
  edits().SetConfirmUpdate(true);
  // Cancel keeps the edits and stops the add, so the tree, the selection and the typed name stay
  // unchanged.
  prompts_.Answer(Prompts::AnswerCancel);
  prompts_.ClearCalls();
  const int items = static_cast<int>(tree()->ItemsInOrder().size());

  Find<QAction>("Liskohta1")->trigger();

  ASSERT_EQ(prompts_.Calls().size(), 1u);
  EXPECT_EQ(prompts_.Calls()[0].Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));
  EXPECT_EQ(static_cast<int>(tree()->ItemsInOrder().size()), items);
  EXPECT_EQ(window_->SelectedNode()->Id, node);
  EXPECT_EQ(Edit("edName")->text(), QStringLiteral("Muutettu"));
}

} // namespace
} // namespace orvex::test
