// The statements and rules of the users window without widgets: the list statement and its
// filters, the checks of a save in their order, the save statements, the group and domain
// statements, the grant box rules and the e-mail suggestion.

#include "admin/UsersLogic.h"
#include "admin/DomainGrantsLogic.h"
#include "admin/GroupsLogic.h"
#include "protocol/ValueHelpers.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// True gives the unrestricted statements below, false the statements limited to what that signer
// owns.
const Signer kAdmin{"admin", true};
const Signer kAnna{"anna", false};

TEST(UsersLogic, ListStatementFollowsTheFiltersInTheirOrder)
{
  struct Case
  {
    Signer Who;
    UserListFilter Filter;
    std::string Sql;
  };
  // Each filter adds its part of WHERE in a fixed order: the signer restriction, count>0 from the
  // first field, the group join, the node join, then the text search over name and user name. The
  // default filter adds nothing.
  const Case cases[] = {
      {kAdmin, {}, "SELECT username, name FROM user ORDER BY name"},
      {kAnna,
       {true, {}, {}, ""},
       "SELECT username, name FROM user WHERE (username='anna' OR ownedbyuser='anna') AND count>0 "
       "ORDER BY name"},
      {kAdmin,
       {false, std::string("toimitus"), 12, "Ee"},
       "SELECT username, name FROM user, usergroups, nodedomains WHERE username = ug_user AND "
       "ug_group = 'toimitus' AND username = nd_username AND nd_node = 12 AND (name LIKE '%Ee%' OR "
       "username LIKE '%Ee%') ORDER BY name"},
      {kAdmin,
       {false, {}, 7, ""},
       "SELECT username, name FROM user, nodedomains WHERE username = nd_username AND nd_node = 7 "
       "ORDER BY name"},
      // A typed quote stays inside its literal.
      {kAdmin,
       {false, {}, {}, "O'Brien"},
       "SELECT username, name FROM user WHERE (name LIKE '%O''Brien%' OR username LIKE "
       "'%O''Brien%') ORDER BY name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsersLogic::ListSql(c.Who, c.Filter), c.Sql);
}

// A form that passes every check as an update of an existing record. A password and confirmation
// of "***" mean that no new password was typed, and the name's blanks are trimmed in the
// statement.
UserForm ValidForm()
{
  UserForm form;
  form.UserName = "eeva";
  form.Name = " Eeva Editori ";
  form.Password = "***";
  form.PassCheck = "***";
  form.Email = "eeva@example.com";
  form.IsAdmin = "0";
  form.Count = "0";
  form.Role = 1;
  form.Existing = true;
  form.SelectedUser = "eeva";
  return form;
}

TEST(UsersLogic, SaveChecksComeInOrderWithTheirFocus)
{
  struct Case
  {
    const char* Name;
    // A plain function pointer, so each case gives a lambda without captures.
    void (*Spoil)(UserForm&);
    Signer Who;
    const char* Message;
    UserField Focus;
  };
  // The role is checked first, so its refusal hides the name and count faults in the same form.
  const Case cases[] = {
      {"no role, and everything else wrong too",
       [](UserForm& f) {
         f.Role = -1;
         f.Name = "";
         f.Count = "x";
       },
       kAnna, "Valitse rooli.", UserField::Roles},
      {"restricted signer gives role 2", [](UserForm& f) { f.Role = 2; }, kAnna,
       "Rooli voi olla Ylläpitäjä tai Web-käyttäjä.", UserField::Roles},
      {"restricted signer gives role 4", [](UserForm& f) { f.Role = 4; }, kAnna,
       "Rooli voi olla Ylläpitäjä tai Web-käyttäjä.", UserField::Roles},
      {"blank name", [](UserForm& f) { f.Name = "  "; }, kAdmin,
       "Käyttäjätunnus ja nimi molemmat annettava.", UserField::Name},
      {"blank user name", [](UserForm& f) { f.UserName = " "; }, kAdmin,
       "Käyttäjätunnus ja nimi molemmat annettava.", UserField::Name},
      {"new user keeps ***",
       [](UserForm& f) {
         f.Existing = false;
         f.Password = f.PassCheck = " *** ";
       },
       kAdmin, "Salasanaa ei ole tai se ei ole kelvollinen.", UserField::Password},
      {"new user without password",
       [](UserForm& f) {
         f.Existing = false;
         f.Password = f.PassCheck = "";
       },
       kAdmin, "Salasanaa ei ole tai se ei ole kelvollinen.", UserField::Password},
      {"confirmation differs by a blank",
       [](UserForm& f) {
         f.Password = "salainen";
         f.PassCheck = "salainen ";
       },
       kAdmin, "Salasanan varmistus ei täsmää.", UserField::PassCheck},
      {"count", [](UserForm& f) { f.Count = "kolme"; }, kAdmin,
       "Virh. kirjautumisia on oltava luku.", UserField::Count},
      {"start", [](UserForm& f) { f.ValidFrom = "31.2.2024"; }, kAdmin,
       "Voimassa-ajan alkupäivä virheellinen.", UserField::ValidFrom},
      {"end", [](UserForm& f) { f.ValidTo = "huomenna"; }, kAdmin,
       "Voimassa-ajan loppupäivä virheellinen.", UserField::ValidTo},
  };
  // Each case starts from the valid form, so its single spoil decides which refusal comes back.
  for (const Case& c : cases) {
    UserForm form = ValidForm();
    c.Spoil(form);
    const auto result = UsersLogic::PrepareSave(form, c.Who);
    const auto* refusal = std::get_if<UserRefusal>(&result);
    // A null refusal means a save statement came back where a refusal was expected.
    ASSERT_NE(refusal, nullptr) << c.Name;
    EXPECT_EQ(refusal->Message, c.Message) << c.Name;
    EXPECT_EQ(refusal->Focus, c.Focus) << c.Name;
  }
  // On the signer's own record the role list is disabled and the role check skipped.
  UserForm own = ValidForm();
  // Role 2 would be refused for a restricted signer if the role box were enabled.
  own.Role = 2;
  own.RoleEnabled = false;
  EXPECT_TRUE(std::holds_alternative<UserSave>(UsersLogic::PrepareSave(own, kAnna)));
}

// Returns the refusal message instead of the statement, so a check that fails unexpectedly shows
// up in the mismatch text.
std::string SaveSql(const UserForm& form, const Signer& who = kAdmin)
{
  const auto result = UsersLogic::PrepareSave(form, who);
  const auto* save = std::get_if<UserSave>(&result);
  return save == nullptr ? std::get<UserRefusal>(result).Message : save->Sql;
}

TEST(UsersLogic, UpdateWritesThePasswordOnlyWhenANewOneWasTyped)
{
  UserForm form = ValidForm();
  form.ValidTo = "31.12.2030";
  form.Address = "Katu 1";
  // With "***" no password column is written, the empty start becomes null, and the end date moves
  // to 23:59:59 of its day.
  EXPECT_EQ(SaveSql(form),
            "UPDATE user SET name='Eeva Editori',email='eeva@example.com',count=0,address='Katu 1',"
            "postcode='',postoffice='',tel='',fax='',mobile='',role=1,department='',position='',"
            "validfrom=null,validto='2030-12-31 23:59:59' WHERE username='eeva'");
  // A typed password is trimmed, "uusi", and hashed with the user name; a start date gets
  // 00:00:00.
  form.Password = form.PassCheck = " uusi ";
  form.ValidFrom = "1.2.2024";
  form.ValidTo = "";
  EXPECT_EQ(SaveSql(form), "UPDATE user SET name='Eeva Editori',password='" +
                               PasswordHash("eeva", "uusi") +
                               "',email='eeva@example.com',count=0,address='Katu 1',postcode='',"
                               "postoffice='',tel='',fax='',mobile='',role=1,department='',"
                               "position='',validfrom='2024-02-01 00:00:00',validto=null WHERE "
                               "username='eeva'");
}

TEST(UsersLogic, InsertHashesTheStoredUserNameAndQuotesEveryTypedValue)
{
  UserForm form = ValidForm();
  form.Existing = false;
  form.UserName = " obrien ";
  form.Name = "Oona O'Brien";
  form.Password = form.PassCheck = "sala'sana";
  form.Email = "o'brien@example.com";
  // Count is trimmed to 2, the owner is the signer, and IsAdmin "0" is written unquoted.
  form.Count = " 2 ";
  form.Position = "Päällikkö";
  // The password is hashed with the user name as it is stored, so "obrien" can sign in.
  EXPECT_EQ(SaveSql(form, kAnna),
            "INSERT INTO user (username,name,password,email,isadmin,count,address,postcode,"
            "postoffice,tel,fax,mobile,role,department,position,validfrom,validto,ownedbyuser) "
            "VALUES('obrien','Oona O''Brien','" +
                PasswordHash("obrien", "sala'sana") +
                "','o''brien@example.com',0,2,'','','','','','',1,'','Päällikkö',null,null,"
                "'anna')");
}

TEST(UsersLogic, TruncationIsRecognisedInAnyLetterCase)
{
  // Recognition rests on the MysqlDataTruncation name in any letter case, not on the words "Data
  // truncation" alone.
  EXPECT_TRUE(UsersLogic::IsDataTruncation(
      "1: com.mysql.jdbc.MysqlDataTruncation: Data truncation: Data too long for column 'name'"));
  EXPECT_TRUE(UsersLogic::IsDataTruncation("1: MYSQLDATATRUNCATION"));
  EXPECT_FALSE(UsersLogic::IsDataTruncation("1: java.sql.SQLException: Data truncation"));
}

TEST(UsersLogic, StoredValidityIsShownAsAShortDate)
{
  // Only the date part is kept, written as d.m.yyyy without leading zeros; empty stays empty, and
  // text that is not a date comes back unchanged.
  EXPECT_EQ(UsersLogic::ValidityToDisplay("2004-01-01 00:00:00"), "1.1.2004");
  EXPECT_EQ(UsersLogic::ValidityToDisplay("2030-12-31"), "31.12.2030");
  EXPECT_EQ(UsersLogic::ValidityToDisplay(""), "");
  EXPECT_EQ(UsersLogic::ValidityToDisplay("ei päivää"), "ei päivää");
}

TEST(UsersLogic, EmailSuggestion)
{
  struct Case
  {
    QString Email;
    QString Name;
    QString Suggested;
  };
  // The result is trimmed and lowercased, and a dotted local part has its two parts swapped.
  // Without a domain the suggestion ends in "@". From a name the result is first.last with the
  // accents removed, and a single word is used alone.
  const Case cases[] = {
      {"Matti.Meikalainen@Example.com ", "", "meikalainen.matti@example.com"},
      {"matti.meikalainen", "", "meikalainen.matti@"},
      {"matti@example.com", "", "matti@example.com"},
      {"", "Matti Meikäläinen", "matti.meikalainen@"},
      {"", " ÅSA ÖBERG ", "asa.oberg@"},
      {"", "Cher", "cher@"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsersLogic::SuggestEmail(c.Email, c.Name), c.Suggested) << c.Email.toStdString();
}

TEST(GroupsLogic, OtherGroupsAndJoinAllOfferWhatTheSignerMayOffer)
{
  const std::vector<std::string> none;
  const std::vector<std::string> two{"a", "o'b"};
  // When there are no ids to exclude, the NOT IN clause is left out and only the restricted signer
  // gets a WHERE.
  EXPECT_EQ(GroupsLogic::OtherGroupsSql(kAdmin, none), "SELECT * FROM groups  ORDER BY gr_name");
  EXPECT_EQ(GroupsLogic::OtherGroupsSql(kAnna, none),
            "SELECT * FROM groups  WHERE  (gr_ownedbyuser='anna' OR gr_ownedbyuser='') ORDER BY "
            "gr_name");
  EXPECT_EQ(GroupsLogic::OtherGroupsSql(kAdmin, two),
            "SELECT * FROM groups WHERE gr_id NOT IN ('a','o''b') ORDER BY gr_name");
  const std::string restricted =
      "SELECT * FROM groups WHERE (gr_ownedbyuser='anna' OR gr_ownedbyuser='') AND gr_id NOT IN "
      "('a','o''b') ORDER BY gr_name";
  // Owned by the signer or by no one, and not already joined; "<<" draws from the same set.
  EXPECT_EQ(GroupsLogic::OtherGroupsSql(kAnna, two), restricted);
  EXPECT_EQ(GroupsLogic::JoinAllSourceSql(kAdmin, none), "SELECT * FROM groups ORDER BY gr_name");
  EXPECT_EQ(GroupsLogic::JoinAllSourceSql(kAdmin, two),
            "SELECT * FROM groups WHERE gr_id NOT IN ('a','o''b') ORDER BY gr_name");
  EXPECT_EQ(GroupsLogic::JoinAllSourceSql(kAnna, two), restricted);
}

TEST(GroupsLogic, MembershipAndGroupStatements)
{
  // The user name is quoted into each statement, and o'b shows the quote doubled.
  EXPECT_EQ(GroupsLogic::UserGroupsSql("eeva"),
            "SELECT * FROM usergroups, groups WHERE ug_user='eeva' AND ug_group=gr_id order by "
            "gr_name");
  EXPECT_EQ(GroupsLogic::JoinSql("eeva", "o'b"), "INSERT INTO usergroups VALUES('eeva','o''b')");
  EXPECT_EQ(GroupsLogic::LeaveSql("eeva", "a"),
            "DELETE FROM usergroups WHERE ug_user='eeva' and ug_group='a'");
  EXPECT_EQ(GroupsLogic::MembersSql("a"), "SELECT ug_user, name FROM usergroups, user WHERE "
                                          "ug_group = 'a'AND ug_user=username ORDER BY name");
  EXPECT_EQ(GroupsLogic::GroupListSql(kAnna),
            "SELECT * FROM groups WHERE gr_ownedbyuser='anna' ORDER BY gr_name");
  // The fields in order are id, name, description, administrative, existing and selected id. The
  // id and name are trimmed, while the description keeps its line break and has its quotes
  // doubled.
  GroupForm form{" o'b ", " Oon ryhmä ", "rivi 1\r\nrivi '2'", true, false, ""};
  EXPECT_EQ(GroupsLogic::SaveSql(form, kAnna),
            "INSERT INTO groups (gr_id, gr_name, gr_description, gr_administrative, "
            "gr_ownedbyuser) VALUES('o''b','Oon ryhmä','rivi 1\r\nrivi ''2''',1,'anna')");
  // The superuser creates groups with an empty owner.
  EXPECT_EQ(GroupsLogic::SaveSql(form, kAdmin),
            "INSERT INTO groups (gr_id, gr_name, gr_description, gr_administrative, "
            "gr_ownedbyuser) VALUES('o''b','Oon ryhmä','rivi 1\r\nrivi ''2''',1,'')");
  form.Existing = true;
  form.SelectedId = "o'b";
  form.Administrative = false;
  // An update keys on SelectedId and rewrites neither the id nor the owner.
  EXPECT_EQ(GroupsLogic::SaveSql(form, kAnna),
            "UPDATE groups SET gr_name='Oon ryhmä',gr_description='rivi 1\r\nrivi ''2''',"
            "gr_administrative=0  WHERE gr_id='o''b'");
}

TEST(DomainGrantsLogic, BoxRulesAndMask)
{
  using G = DomainGrants;
  struct Case
  {
    std::vector<G::Grant> Before; // ticked before the click
    G::Grant Clicked;             // its new state is the opposite of before
    int Mask;                     // after the rules
  };
  // From the traced masks: ticking Insert or Delete also ticks the bit-1 box, which UpdateSql
  // writes as publish. Unticking Publish clears Insert and Delete but keeps Files (32). OnlyNew
  // ticks 8, and unticking Content clears OnlyNew.
  const Case cases[] = {
      {{}, G::Insert, 1 | 2},
      {{}, G::Delete, 1 | 4},
      {{G::Publish, G::Insert, G::Delete, G::Files}, G::Publish, 32},
      {{}, G::OnlyNew, 8 | 16},
      {{G::Content, G::OnlyNew}, G::Content, 0},
      {{G::Insert}, G::Insert, 0},
      {{}, G::Templates, 256},
      {{}, G::Tags, 64},
  };
  for (const Case& c : cases) {
    G grants;
    for (G::Grant g : c.Before)
      grants.On[g] = true;
    // ApplyClick receives the state after the click, so the box is toggled first.
    grants.On[c.Clicked] = !grants.On[c.Clicked];
    EXPECT_EQ(DomainGrantsLogic::Mask(DomainGrantsLogic::ApplyClick(grants, c.Clicked)), c.Mask)
        << c.Clicked;
  }
  G grants;
  grants.On[G::Publish] = grants.On[G::Insert] = true;
  // Every flag is written as 0 or 1 and nd_rights gets the mask, 1|2 = 3 here; the user name has
  // its quote doubled.
  EXPECT_EQ(DomainGrantsLogic::UpdateSql("o'b", 7, grants),
            "UPDATE nodedomains SET nd_grantedpublish=1,nd_grantedinsert=1,nd_granteddelete=0,"
            "nd_grantedcontent=0,nd_grantedonlynew=0,nd_grantedfiles=0,nd_grantedtags=0,"
            "nd_grantedprivileges=0,nd_grantedtemplates=0,nd_rights=3 WHERE nd_username='o''b' "
            "AND nd_node=7");
}

} // namespace
} // namespace orvex::test
