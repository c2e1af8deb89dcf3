// The tags tab through the real main window against the real site server: the list and the box,
// the parameter lines, the checks and the publication period of a save, the INSERT and UPDATE
// texts, "Rajoita" cleared, removing, the loose lookup, the group lists and buttons of an
// administrator and of a domain user, leaving edited data, and putting a tag into the content.

#include "site/TagsTab.h"
#include "NodeDataFixture.h"
#include "app/Prompts.h"
#include "editors/SourceEditorPanel.h"
#include "shell/NodeTabHost.h"
#include "site/ContentTab.h"
#include "site/EditState.h"
#include "site/PublicationLogic.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Opens the tags tab through the real window and reads both its controls and the site database.
class TagsTabTest : public NodeDataFixture
{
protected:
  // Shows the tags of the node named node to user (a domain user in the domain named domain).
  void ShowTags(const std::string& node, const std::string& user = "admin",
                const QString& domain = {})
  {
    // The domain combo is changed with its signals blocked, so the change runs no handler by
    // itself before the structure is opened.
    SignIn(user);
    if (!domain.isEmpty()) {
      auto* domains = Find<QComboBox>("cbDomains");
      const QSignalBlocker quiet(domains);
      domains->setCurrentIndex(domains->findText(domain));
    }
    OpenStructure();
    ASSERT_TRUE(ShowNode(NodeId(node)));
    ShowTab("tsModulit");
  }
  TagsTab& tab() { return *dynamic_cast<TagsTab*>(window_->Tabs().Tab("tsModulit")); }
  // A missing control is reported as a non-fatal failure naming it, and null is returned.
  template <class T> T* Control(const char* name)
  {
    T* control = tab().findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QLineEdit* Edit(const char* name) { return Control<QLineEdit>(name); }
  QCheckBox* Box(const char* name) { return Control<QCheckBox>(name); }
  QTreeWidget* List(const char* name = "lbModules") { return Control<QTreeWidget>(name); }
  // First-column texts of the top-level entries, in list order.
  static QStringList Texts(QTreeWidget* list)
  {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      texts << list->topLevelItem(i)->text(0);
    return texts;
  }
  // Makes the first entry whose first column matches current. No match is a non-fatal failure
  // naming the text.
  void Choose(QTreeWidget* list, const QString& text)
  {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == text) {
        list->setCurrentItem(list->topLevelItem(i));
        return;
      }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }
  void Trigger(const char* action) { Control<QAction>(action)->trigger(); }
  // isVisibleTo the tab checks visibility relative to the tab page, so it holds even when the
  // window is not on screen.
  bool BoxShown() { return Control<QGroupBox>("gbModules")->isVisibleTo(&tab()); }
  // Sends a focus-out straight to the field, which is when the tab checks a date, without moving
  // real focus.
  static void Leave(QWidget* field)
  {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &event);
  }
  // The tag is placed between quotes as given, so a tag that holds a quote must be passed with the
  // quote doubled, as in "asiakkaan ''palaute''".
  std::string Column(const std::string& node, const std::string& tag, const std::string& column)
  {
    return Db("SELECT " + column + " FROM nodemodules WHERE nm_id=" + std::to_string(NodeId(node)) +
              " AND nm_tag='" + tag + "'");
  }
  // Ordered by group id so that vector comparisons are stable.
  std::vector<std::string> Groups(const std::string& node, const std::string& tag)
  {
    return Rows("SELECT mu_group FROM moduleusage WHERE mu_id=" + std::to_string(NodeId(node)) +
                " AND mu_tag='" + tag + "' ORDER BY mu_group");
  }
  std::string Id(const std::string& node) { return std::to_string(NodeId(node)); }
};

// Message expected when a save has moved a tag's start to its node's start.
const QString kAdjusted = QStringLiteral(
    "Modulin julkaisuaikaa muutettu vastaamaan kohdan julkaisuaikaa! Muuta tarvittaessa.");

// Projekti Aalto has two tags. The first is shown in the box with its tag field disabled and its
// module, parameters, flags, dates and templates filled in.
TEST_F(TagsTabTest, TheListShowsTheNodesTagsAndTheBoxTheFirstOne)
{
  ShowTags("Projekti Aalto");
  EXPECT_EQ(Texts(List()), (QStringList{"aikataulu", "asiakkaan 'palaute'"}));
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(Edit("edTag")->text(), QStringLiteral("aikataulu"));
  EXPECT_FALSE(Edit("edTag")->isEnabled());
  EXPECT_EQ(Control<QComboBox>("cbModule")->currentText(),
            QStringLiteral("com.lumora.site.modules.ShowSubmenu"));
  EXPECT_EQ(Control<QComboBox>("cbModule")->count(), 12);
  // The stored a=1;b=2 is shown split after each separator, one line per parameter.
  EXPECT_EQ(Control<QPlainTextEdit>("meParams")->toPlainText(), QStringLiteral("a=1;\nb=2"));
  EXPECT_TRUE(Box("cbRun")->isChecked());
  // A stored start is shown year first, while the new-tag defaults further down show the node's
  // day-first text.
  EXPECT_EQ(Edit("edStartFromDate")->text(), QStringLiteral("2004-02-01 08:00:00"));
  EXPECT_EQ(Edit("edEndToDate")->text(), QString());
  EXPECT_EQ(Edit("edTplOnNotRun")->text(), QStringLiteral("eijulkaistu.html"));
  EXPECT_EQ(Edit("edTplOnNotUsg")->text(), QStringLiteral("eioikeuksia.html"));
  EXPECT_FALSE(Box("cbRunForGroups")->isChecked());
  EXPECT_FALSE(Control<QWidget>("pnlGroups")->isVisibleTo(&tab()));
  EXPECT_FALSE(Control<QPushButton>("btnRepairTag")->isVisibleTo(&tab()));
  EXPECT_FALSE(edits().Modified());

  // A restricted tag shows its groups; a node without tags hides the box.
  ASSERT_TRUE(ShowNode(NodeId("Työmaa")));
  // Työmaa's tag is restricted, so its group panel shows its one group. Projekti Ranta has no
  // tags, so the box is hidden.
  EXPECT_TRUE(Box("cbRunForGroups")->isChecked());
  EXPECT_TRUE(Control<QWidget>("pnlGroups")->isVisibleTo(&tab()));
  EXPECT_EQ(Texts(List("lvToGroups")), QStringList{QString::fromUtf8("Henkilöstö")});
  ASSERT_TRUE(ShowNode(NodeId("Projekti Ranta")));
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_FALSE(BoxShown());
}

// PostTag first deletes the tag's group rows and then sends a single UPDATE. That UPDATE joins the
// parameter lines back together and writes the start in the dotted server form.
TEST_F(TagsTabTest, ParametersComeBackAsTheyWereAndTheUpdateIsSentAsWritten)
{
  ShowTags("Projekti Aalto");
  Edit("edTplOnNotRun")->setText(QStringLiteral("muu.html"));
  EXPECT_TRUE(edits().Modified());
  MarkLog();
  Trigger("PostTag");
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  EXPECT_FALSE(edits().Modified());
  const std::string id = Id("Projekti Aalto");
  // The moduleusage DELETE is sent even though this tag is not restricted.
  EXPECT_EQ(StatementsStartingWith("DELETE"),
            std::vector<std::string>{"DELETE FROM moduleusage WHERE mu_id = " + id +
                                     " AND mu_tag ='aikataulu'"});
  EXPECT_EQ(StatementsStartingWith("UPDATE"),
            std::vector<std::string>{
                "UPDATE nodemodules SET nm_param = 'a=1;b=2', nm_module = "
                "'com.lumora.site.modules.ShowSubmenu', nm_run = 1, nm_startdate = '2004.02.01 "
                "08.00.00', nm_enddate = null, nm_tplonnotrun = 'muu.html', nm_tplonnotusg = "
                "'eioikeuksia.html', nm_restricted = 0 WHERE nm_id = " +
                id + " AND nm_tag ='aikataulu'"});
  EXPECT_EQ(Column("Projekti Aalto", "aikataulu", "nm_param"), "a=1;b=2");

  // A new line needs the separator typed at the end of the line before it.
  Control<QPlainTextEdit>("meParams")->setPlainText(QStringLiteral("a=1;\nb=2;\nc='3'"));
  // Lines a=1; / b=2; / c='3' join to a=1;b=2;c='3', and reading that back splits after each ;
  // into the same three lines.
  Trigger("PostTag");
  EXPECT_EQ(Column("Projekti Aalto", "aikataulu", "nm_param"), "a=1;b=2;c='3'");
  EXPECT_EQ(Control<QPlainTextEdit>("meParams")->toPlainText(),
            QStringLiteral("a=1;\nb=2;\nc='3'"));

  // A tag whose text holds a quote is found, updated and removed like any other.
  Choose(List(), QStringLiteral("asiakkaan 'palaute'"));
  // Choosing the quoted tag finds it exactly, with no lookup warning.
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(Edit("edTag")->text(), QStringLiteral("asiakkaan 'palaute'"));
  Control<QComboBox>("cbModule")->setEditText(QStringLiteral("com.lumora.site.modules.Quiz"));
  Trigger("PostTag");
  // Column needs the quote doubled in its own SQL.
  EXPECT_EQ(Column("Projekti Aalto", "asiakkaan ''palaute''", "nm_module"),
            "com.lumora.site.modules.Quiz");
  prompts_.Answer(Prompts::AnswerYes);
  Trigger("RemoveTag");
  EXPECT_EQ(Column("Projekti Aalto", "asiakkaan ''palaute''", "nm_module"), "<none>");
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(TagsTabTest, ANewTagIsCheckedFollowsTheNodesPeriodAndIsListed)
{
  ShowTags("Asiakasprojektit");
  Trigger("NewTag");
  // The box is prefilled from the node's period, which for Asiakasprojektit runs from 1.2.2004
  // 8:00:00 to 31.12.2030. Prefilling does not mark edits.
  EXPECT_TRUE(tab().NewTagMode());
  EXPECT_TRUE(Edit("edTag")->isEnabled());
  EXPECT_TRUE(Edit("edTag")->text().isEmpty());
  EXPECT_TRUE(Box("cbRun")->isChecked());
  EXPECT_FALSE(Box("cbRunForGroups")->isChecked());
  EXPECT_EQ(Edit("edStartFromDate")->text(), QStringLiteral("1.2.2004 8:00:00"));
  EXPECT_EQ(Edit("edEndToDate")->text(), QStringLiteral("31.12.2030"));
  EXPECT_FALSE(edits().Modified());

  // Everything wrong at once is told at once.
  Edit("edStartFromDate")->setText(QStringLiteral("x"));
  // Only statements after the mark are checked. A save with a missing module, a missing tag and a
  // bad start sends none of them and reports all three in one CRLF-joined message.
  MarkLog();
  Trigger("PostTag");
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Modulin nimi annettava.\r\nTunniste "
                                                   "annettava.\r\nJulkaisun alkamisaika "
                                                   "virheellinen.")});
  EXPECT_TRUE(Statements().empty());
  EXPECT_TRUE(edits().Modified());

  struct Case
  {
    const char* tag;
    const char* start;
    const char* stored;
    bool adjusted;
  };
  // Traces: 1.1.2004 is before 1.2.2004 8:00, so the start becomes the node's start and the
  // message shows. 1.3.2004 is kept at midnight. 1.1.2031 is after the node's end of 31.12.2030,
  // so it also becomes the node's start.
  const Case cases[] = {
      {"ennen", "1.1.2004", "2004-02-01 08:00:00", true},   // before the node starts
      {"aikana", "1.3.2004", "2004-03-01 00:00:00", false}, // within the node's period
      {"jalkeen", "1.1.2031", "2004-02-01 08:00:00", true}, // after the node has ended
  };
  const std::string id = Id("Asiakasprojektit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Trigger("NewTag");
    Edit("edTag")->setText(QString::fromUtf8(c.tag));
    Control<QComboBox>("cbModule")->setEditText(QStringLiteral("com.lumora.site.modules.News"));
    Control<QPlainTextEdit>("meParams")->setPlainText(QStringLiteral("max=1;"));
    Edit("edStartFromDate")->setText(QString::fromUtf8(c.start));
    // An end text that does not read as a date is saved as null rather than refused.
    Edit("edEndToDate")->setText(QStringLiteral("ei päivä"));
    prompts_.ClearCalls();
    MarkLog();
    Trigger("PostTag");
    EXPECT_EQ(Messages(), c.adjusted ? QStringList{kAdjusted} : QStringList{});
    EXPECT_EQ(Column("Asiakasprojektit", c.tag, "nm_startdate"), c.stored);
    // An end date that is not a date is no end date.
    EXPECT_EQ(Column("Asiakasprojektit", c.tag, "nm_enddate"), "");
    // Adjusted cases send the node's start. The others send the month at midnight on day 01, so
    // 2004-03-01 00:00:00 gives '2004.03.01 00.00.00'. The fixed .01 matches the only unadjusted
    // case.
    const std::string start = c.adjusted ? "'2004.02.01 08.00.00'"
                                         : "'" + std::string(c.stored).substr(0, 4) + "." +
                                               std::string(c.stored).substr(5, 2) + ".01 00.00.00'";
    EXPECT_EQ(StatementsStartingWith("INSERT"),
              std::vector<std::string>{
                  "INSERT INTO nodemodules (nm_id, nm_module,nm_param,nm_tag,nm_run,nm_startdate,"
                  "nm_enddate,nm_tplonnotrun,nm_restricted,nm_tplonnotusg) VALUES(" +
                  id + ",'com.lumora.site.modules.News','max=1;','" + c.tag + "',1," + start +
                  ",null,'',0,'')"});
    // The new tag is listed, selected and read back from the server.
    EXPECT_FALSE(tab().NewTagMode());
    // After the INSERT, the new tag is current, its tag field is disabled again, and the start is
    // read back from the server.
    EXPECT_EQ(List()->currentItem()->text(0), QString::fromUtf8(c.tag));
    EXPECT_FALSE(Edit("edTag")->isEnabled());
    EXPECT_EQ(Edit("edStartFromDate")->text(), QString::fromStdString(c.stored));
    EXPECT_FALSE(edits().Modified());
  }
  // The list is sorted by tag text and includes the node's existing tag projektilista along with
  // the three new ones.
  EXPECT_EQ(Texts(List()), (QStringList{"aikana", "ennen", "jalkeen", "projektilista"}));
}

// Clearing the box deletes the group rows first. The refused UPDATE then leaves nm_restricted at 1
// on the server, while the box stays cleared and the edits stay marked.
TEST_F(TagsTabTest, ClearingRajoitaDeletesTheGroupsBeforeTheTagIsWritten)
{
  // The refusal is set before the tab opens, so the first save's UPDATE fails.
  const std::string refusal = Refuse("UPDATE", "nodemodules");
  ShowTags("Työmaa");
  Box("cbRunForGroups")->click();
  EXPECT_FALSE(Control<QWidget>("pnlGroups")->isVisibleTo(&tab()));
  MarkLog();
  Trigger("PostTag");
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Virhe (moduli): 1: ")));
  // The groups went first; the refused tag row keeps its values, and so does the box.
  EXPECT_TRUE(Groups("Työmaa", "kartta").empty());
  EXPECT_EQ(Column("Työmaa", "kartta", "nm_restricted"), "1");
  EXPECT_FALSE(Box("cbRunForGroups")->isChecked());
  EXPECT_TRUE(edits().Modified());
  const std::vector<std::string> statements = Statements();
  // Exactly the DELETE and then the refused UPDATE are sent; rfind with position 0 tests for the
  // prefix.
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0],
            "DELETE FROM moduleusage WHERE mu_id = " + Id("Työmaa") + " AND mu_tag ='kartta'");
  EXPECT_EQ(statements[1].rfind("UPDATE nodemodules SET", 0), 0u);

  // Once allowed, the second save writes nm_restricted 0 and clears the edits.
  Allow(refusal);
  Trigger("PostTag");
  EXPECT_EQ(Column("Työmaa", "kartta", "nm_restricted"), "0");
  EXPECT_FALSE(edits().Modified());
}

// Both No and Cancel leave the tag and its one group row. The question names the tag with its
// module in parentheses and offers Ok and No.
TEST_F(TagsTabTest, OnlyOkRemovesATagAndRemovingTheLastHidesTheBox)
{
  ShowTags("Työmaa");
  for (const int answer : {Prompts::AnswerNo, Prompts::AnswerCancel}) {
    prompts_.ClearCalls();
    prompts_.Answer(answer);
    Trigger("RemoveTag");
    ASSERT_EQ(prompts_.Calls().size(), 1u);
    EXPECT_EQ(prompts_.Calls()[0].Text,
              QStringLiteral("Poistetanko moduli kartta(com.lumora.site.modules.EmbedPage)?"));
    EXPECT_EQ(prompts_.Calls()[0].Buttons, Prompts::Ok | Prompts::No);
    EXPECT_EQ(Column("Työmaa", "kartta", "nm_tag"), "kartta") << answer;
    EXPECT_EQ(Groups("Työmaa", "kartta").size(), 1u);
  }
  // Removing while edited only cancels the edits.
  Edit("edTplOnNotRun")->setText(QStringLiteral("muutettu.html"));
  // While edits are pending, RemoveTag restores the stored values and removes nothing.
  Trigger("RemoveTag");
  EXPECT_EQ(Edit("edTplOnNotRun")->text(), QStringLiteral("eijulkaistu.html"));
  EXPECT_FALSE(edits().Modified());
  EXPECT_EQ(Column("Työmaa", "kartta", "nm_tag"), "kartta");

  // Yes removes the tag row and its groups, empties the list and hides the box.
  prompts_.Answer(Prompts::AnswerYes);
  Trigger("RemoveTag");
  EXPECT_EQ(Column("Työmaa", "kartta", "nm_tag"), "<none>");
  EXPECT_TRUE(Groups("Työmaa", "kartta").empty());
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_FALSE(BoxShown());
}

TEST_F(TagsTabTest, ATagTheExactLookupMissesIsFoundLooselyWithAWarning)
{
  ShowTags("Projekti Aalto");
  // Another user renames the tag after the list was read.
  site_->Exec("UPDATE nodemodules SET nm_tag='aikataulu 2005' WHERE nm_tag='aikataulu'");
  // The other tag still matches exactly, so the repair button stays hidden.
  Choose(List(), QStringLiteral("asiakkaan 'palaute'"));
  EXPECT_FALSE(Control<QPushButton>("btnRepairTag")->isVisibleTo(&tab()));
  // aikataulu no longer matches exactly. The loose lookup finds "aikataulu 2005", warns once,
  // shows the repair button and fills the box with the found name.
  Choose(List(), QStringLiteral("aikataulu"));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                            "Ei löytynyt, ehkä <-ongelma Tunnisteen arvossa. Kokeillaan "
                            "epämääräistä hakua. Ole tarkkana mahdollisen päivityksen tai poiston "
                            "kanssa.")});
  EXPECT_TRUE(Control<QPushButton>("btnRepairTag")->isVisibleTo(&tab()));
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(Edit("edTag")->text(), QStringLiteral("aikataulu 2005"));
  // An update writes the tag that was found.
  Edit("edTplOnNotRun")->setText(QStringLiteral("korjattu.html"));
  // The update is written under the name that was found, not the listed one.
  Trigger("PostTag");
  EXPECT_EQ(Column("Projekti Aalto", "aikataulu 2005", "nm_tplonnotrun"), "korjattu.html");
  // Choosing a tag found exactly hides the repair button again.
  Choose(List(), QStringLiteral("asiakkaan 'palaute'"));
  EXPECT_FALSE(Control<QPushButton>("btnRepairTag")->isVisibleTo(&tab()));
}

TEST_F(TagsTabTest, ADomainUserIsOfferedTheCommonGroupsAndHisOwn)
{
  ShowTags("Asiakasprojektit", "valvoja", QStringLiteral("Asiakkaat"));
  // The domain user valvoja sees the groups already attached to projektilista. The offer holds the
  // groups with no owner plus his own, sorted by name and without those already attached; the
  // administrator's Johtoryhmä and Lukupiiri are absent.
  EXPECT_EQ(Texts(List("lvToGroups")), (QStringList{"Kumppanit", "Toimitus"}));
  EXPECT_EQ(Texts(List("lvGroups")),
            (QStringList{"Aluevalvojat", "Asiakkaat", QString::fromUtf8("Henkilöstö"), "Vieraat",
                         QString::fromUtf8("Ylläpitäjät")}));
  // His own group, once removed from the tag, is offered again; another user's never.
  Choose(List("lvToGroups"), QStringLiteral("Kumppanit"));
  MarkLog();
  // Removing sends the DELETE and then re-reads both lists. The offer query keeps ' ' in its NOT
  // IN list next to the one group still attached.
  Control<QPushButton>("btnRemoveFromGroup")->click();
  EXPECT_EQ(Groups("Asiakasprojektit", "projektilista"), std::vector<std::string>{"toimitus"});
  EXPECT_EQ(Texts(List("lvGroups")),
            (QStringList{"Aluevalvojat", "Asiakkaat", QString::fromUtf8("Henkilöstö"), "Kumppanit",
                         "Vieraat", QString::fromUtf8("Ylläpitäjät")}));
  const std::string id = Id("Asiakasprojektit");
  EXPECT_EQ(Statements(),
            (std::vector<std::string>{
                "DELETE FROM moduleusage WHERE mu_id=" + id +
                    " AND mu_tag='projektilista' AND mu_group='kumppanit'",
                "SELECT mu_group, gr_name FROM moduleusage, groups WHERE mu_id=" + id +
                    " AND mu_tag='projektilista' AND mu_group= gr_id ORDER BY gr_name",
                "SELECT gr_id, gr_name FROM groups WHERE (gr_ownedbyuser='' OR "
                "gr_ownedbyuser='valvoja') AND  gr_id NOT IN (' ','toimitus') ORDER BY gr_name"}));
}

TEST_F(TagsTabTest, TheGroupButtonsActOnTheServerAtOnce)
{
  ShowTags("Työmaa");
  // An administrator is offered every group.
  EXPECT_EQ(Texts(List("lvGroups")),
            (QStringList{"Aluevalvojat", "Asiakkaat", QString::fromUtf8("Johtoryhmä"), "Kumppanit",
                         "Lukupiiri", "Toimitus", "Vieraat", QString::fromUtf8("Ylläpitäjät")}));
  Choose(List("lvGroups"), QStringLiteral("Toimitus"));
  // Inserting writes at once: henkilosto was already attached and toimitus is added, with no edits
  // marked.
  Control<QPushButton>("btnInsIntoGroup")->click();
  EXPECT_EQ(Groups("Työmaa", "kartta"), (std::vector<std::string>{"henkilosto", "toimitus"}));
  EXPECT_EQ(Texts(List("lvToGroups")), (QStringList{QString::fromUtf8("Henkilöstö"), "Toimitus"}));
  // Insert all attaches nine groups, the eight offered plus henkilosto, and leaves none offered.
  // Remove all puts the nine back on offer and deletes every row.
  Control<QPushButton>("btnInsertAll")->click();
  EXPECT_EQ(Groups("Työmaa", "kartta").size(), 9u);
  EXPECT_EQ(List("lvGroups")->topLevelItemCount(), 0);
  Control<QPushButton>("btnRemoveAll")->click();
  EXPECT_TRUE(Groups("Työmaa", "kartta").empty());
  EXPECT_EQ(List("lvGroups")->topLevelItemCount(), 9);
  EXPECT_FALSE(edits().Modified());

  // A refused group is told by its name.
  Refuse("INSERT", "moduleusage");
  // A refused group insert is reported once, with the group's display name at the start of the
  // message.
  Choose(List("lvGroups"), QStringLiteral("Toimitus"));
  Control<QPushButton>("btnInsIntoGroup")->click();
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(
      messages[0].startsWith(QStringLiteral("Ei julkaistu ryhmälle Toimitus.\r\nVirhe: 1: ")));
}

TEST_F(TagsTabTest, DatesAreCheckedWhenTheirFieldIsLeft)
{
  ShowTags("Projekti Aalto");
  const QString message = QString::fromStdString(PublicationLogic::DateMessage());
  struct Case
  {
    const char* field;
    const char* text;
    bool refused;
  };
  // A start of 32.1.2004 or an empty start is refused with the date message. An end made only of
  // blanks counts as no end and passes, while x is refused.
  const Case cases[] = {{"edStartFromDate", "32.1.2004", true}, {"edStartFromDate", "", true},
                        {"edStartFromDate", "1.2.2004", false}, {"edEndToDate", "x", true},
                        {"edEndToDate", "  ", false},           {"edEndToDate", "2.2.2004", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    prompts_.ClearCalls();
    Edit(c.field)->setText(QString::fromUtf8(c.text));
    Leave(Edit(c.field));
    EXPECT_EQ(Messages(), c.refused ? QStringList{message} : QStringList{});
  }
}

TEST_F(TagsTabTest, LeavingAnEditedTagAsksFirst)
{
  ShowTags("Projekti Aalto");
  edits().SetConfirmUpdate(true);
  Edit("edTplOnNotRun")->setText(QStringLiteral("uusi.html"));
  // Another entry, the tab and the node all ask; "&Peruuta" keeps the tag on show.
  prompts_.Answer(Prompts::AnswerCancel);
  // Another entry, another tab and another node each ask, and Cancel keeps the tag, the tab, the
  // node and the edited text.
  Choose(List(), QStringLiteral("asiakkaan 'palaute'"));
  prompts_.Answer(Prompts::AnswerCancel);
  ShowTab("tsData");
  prompts_.Answer(Prompts::AnswerCancel);
  Select(QStringLiteral("Palvelut"));
  EXPECT_EQ(Find<QTabWidget>("pcSite")->currentWidget(), &tab());
  EXPECT_EQ(List()->currentItem()->text(0), QStringLiteral("aikataulu"));
  EXPECT_EQ(Edit("edTplOnNotRun")->text(), QStringLiteral("uusi.html"));
  EXPECT_TRUE(edits().Modified());
  // Every question asked here uses the same update text.
  for (const auto& call : prompts_.Calls())
    EXPECT_EQ(call.Text, QStringLiteral("Tietoja muutettu. Pävitetäänkö?"));

  // "&OK" saves the tag and moves on; "&Ei" drops the edits.
  prompts_.Answer(Prompts::AnswerYes);
  // Yes saves the edit and then moves on to the chosen tag.
  Choose(List(), QStringLiteral("asiakkaan 'palaute'"));
  EXPECT_EQ(Column("Projekti Aalto", "aikataulu", "nm_tplonnotrun"), "uusi.html");
  EXPECT_EQ(Edit("edTag")->text(), QStringLiteral("asiakkaan 'palaute'"));
  Edit("edTplOnNotRun")->setText(QStringLiteral("hylatty.html"));
  // No drops the edit and leaves for the data tab, so the stored value stays as it was and nothing
  // remains marked.
  prompts_.Answer(Prompts::AnswerNo);
  ShowTab("tsData");
  EXPECT_EQ(Column("Projekti Aalto", "asiakkaan ''palaute''", "nm_tplonnotrun"),
            "eijulkaistu.html");
  EXPECT_FALSE(edits().Modified());
}

// A tag saved on a node without tags becomes the single entry in the content editor's tag list.
// Adding it with all text selected leaves exactly the tag text and marks the content as edited.
TEST_F(TagsTabTest, ANewTagCanBePutIntoTheContent)
{
  ShowTags("Projekti Ranta");
  Trigger("NewTag");
  Edit("edTag")->setText(QStringLiteral("$piirustukset$"));
  Control<QComboBox>("cbModule")->setEditText(QStringLiteral("com.lumora.site.modules.FileArea"));
  Trigger("PostTag");
  ShowTab("tsContent");
  SourceEditorPanel* editor = content()->Editor();
  EXPECT_EQ(editor->TagList()->count(), 1);
  editor->TagList()->setCurrentIndex(0);
  editor->Editor()->selectAll();
  content()->AddTagExecute();
  EXPECT_EQ(editor->Text(), QStringLiteral("$piirustukset$"));
  EXPECT_TRUE(edits().Modified());
}

} // namespace
} // namespace orvex::test
