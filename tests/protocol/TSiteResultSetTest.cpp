/*
 * Exercises TSiteResultSet, which parses a result document into columns and rows read through a
 * cursor. The structure part supplies field ids and names, and the data part supplies rows of "f"
 * elements keyed by id. Document builds such text, and MustParse wraps Parse so that a failure
 * prints its reason beside the input. The tests pin down the BeforeFirst and Eof flags, how
 * FieldValue, Locate and FieldIndex match names, the decoding of values to ISO-8859-15 bytes, and
 * which documents Parse refuses.
 */
#include "protocol/TSiteResultSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvex {
namespace {

// A result document as the server writes it: one line, fields first, then the rows. Each row is
// the text of its "f" elements.
std::string Document(const std::vector<std::string>& names, const std::vector<std::string>& rows,
                     bool declaration = false)
{
  std::string text;
  if (declaration) text += "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";
  text += "<result><structure>";
  // Ids follow position, so names[i] becomes column i. Names go in unescaped, which lets a test
  // put a character reference inside a name.
  for (std::size_t i = 0; i < names.size(); ++i)
    text += "<field id=\"" + std::to_string(i) + "\" name=\"" + names[i] + "\"/>";
  text += "</structure><data>";
  // Each row string is placed inside row verbatim, so tests write the f elements, their ids and
  // any malformed content themselves.
  for (const std::string& row : rows)
    text += "<row>" + row + "</row>";
  text += "</data></result>";
  return text;
}

std::unique_ptr<TSiteResultSet> MustParse(const std::string& document)
{
  std::string error;
  auto set = TSiteResultSet::Parse(document, &error);
  // EXPECT is used because a helper that returns a value cannot use ASSERT. Callers follow with
  // ASSERT_TRUE(set) to stop on null.
  EXPECT_TRUE(set) << error << "\n" << document;
  return set;
}

// The nodes of a small tree: id, name, parent.
const std::vector<std::string> NodeRows = {
    R"(<f id="0">1</f><f id="1">Etusivu</f><f id="2">-1</f>)",
    R"(<f id="0">2</f><f id="1">Palvelut</f><f id="2">1</f>)",
    R"(<f id="0">3</f><f id="1">Yhteystiedot</f><f id="2">1</f>)",
    R"(<f id="0">4</f><f id="1">Palvelut</f><f id="2">2</f>)",
};

TEST(TSiteResultSetTest, ReadingLoopVisitsEveryRowInOrder)
{
  for (bool declaration : {false, true}) {
    // The names arrive in mixed case and ColumnNames gives them lower-cased; FieldValue below is
    // asked with other case mixes, so its lookup ignores case.
    auto set = MustParse(Document({"NO_ID", "No_Name", "no_parent"}, NodeRows, declaration));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->ColumnNames(), (std::vector<std::string>{"no_id", "no_name", "no_parent"}));
    EXPECT_EQ(set->RowCount(), 4u);
    EXPECT_TRUE(set->BeforeFirst());
    EXPECT_FALSE(set->Eof());
    EXPECT_EQ(set->FieldValue("no_id"), ""); // no current row yet

    std::vector<std::string> read;
    while (set->Next())
      read.push_back(set->FieldValue("no_id") + "/" + set->FieldValue("NO_NAME") + "/" +
                     set->FieldValue("No_Parent"));
    EXPECT_EQ(read, (std::vector<std::string>{"1/Etusivu/-1", "2/Palvelut/1", "3/Yhteystiedot/1",
                                              "4/Palvelut/2"}));
    // Eof turns true once Next runs past row 4, and a further Next keeps returning false.
    EXPECT_TRUE(set->Eof());
    EXPECT_FALSE(set->Next());
  }
}

TEST(TSiteResultSetTest, FieldsAreMatchedByTheTextOfTheirId)
{
  auto set = MustParse(Document(
      {"a", "b", "c", "d"},
      {// "01" is not column 1; the second "f" of column 0 is never seen; column 3 is missing.
       R"(<f id="01">wrong</f><f id="0">first</f><f id="2"/><f id="1">right</f><f id="0">later</f>)",
       R"(<f id="3">only d</f>)"}));
  ASSERT_TRUE(set);
  ASSERT_TRUE(set->Next());
  EXPECT_EQ(set->FieldValue("a"), "first");
  EXPECT_EQ(set->FieldValue("b"), "right");
  // An f with no content reads as the empty string, the same as a column absent from the row or a
  // name that is no column.
  EXPECT_EQ(set->FieldValue("c"), "");
  EXPECT_EQ(set->FieldValue("d"), "");
  EXPECT_EQ(set->FieldValue("e"), "");
  EXPECT_EQ(set->FieldValue(""), "");
  ASSERT_TRUE(set->Next());
  EXPECT_EQ(set->FieldValue("a"), "");
  EXPECT_EQ(set->FieldValue("d"), "only d");
}

TEST(TSiteResultSetTest, ValuesComeBackAsIsoBytesWithReferencesDecoded)
{
  const struct
  {
    std::string xml;
    std::string value;
  } cases[] = {
      {"&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &quot;x&quot; &apos;y&apos;",
       "<b>Tom & Jerry</b> \"x\" 'y'"},
      {"P&#228;iv&#xE4;&#228;", "P\xE4iv\xE4\xE4"},
      {"&#8364; 5", "\xA4 5"},
      {"\xA4 \xE4\xF6\xC5 \xBD", "\xA4 \xE4\xF6\xC5 \xBD"}, // raw ISO-8859-15 bytes pass unchanged
      {"&#164;&#1046;&#x1F600;", "???"},                    // no byte in the charset
      {"rivi 1\r\nrivi 2", "rivi 1\r\nrivi 2"},             // line ends kept byte for byte
      {"<![CDATA[<p>a & b</p>]]>", "<p>a & b</p>"},
      {"alku <b>keski</b><![CDATA[ loppu]]><!-- huom -->", "alku keski loppu"},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto set = MustParse(Document({"v"}, {"<f id=\"0\">" + c.xml + "</f>"}));
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->Next());
    // Decimal and hexadecimal references give the same byte, and references with no byte in the
    // charset become "?". CDATA is kept literally, while child tags and comments are dropped but
    // their text stays.
    EXPECT_EQ(set->FieldValue("v"), c.value) << c.xml;
  }
  // Column names are read the same way.
  auto set = MustParse(Document({"NIMI_&#196;"}, {}));
  ASSERT_TRUE(set);
  // Lower-casing leaves the decoded non-ASCII byte unchanged.
  EXPECT_EQ(set->ColumnNames().at(0), "nimi_\xC4");
}

TEST(TSiteResultSetTest, AnEmptyDataElementIsAtItsEndFromTheStart)
{
  for (const std::string& data :
       {std::string("<data/>"), std::string("<data></data>"), std::string("<data> </data>")}) {
    // The root element may be named "r", and whitespace-only data counts as no rows.
    auto set = MustParse("<r><structure><field id=\"0\" name=\"x\"/></structure>" + data + "</r>");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->Eof()) << data;
    EXPECT_FALSE(set->Next());
    EXPECT_FALSE(set->FirstRow());
    // Locate finds nothing here, even for the empty value.
    EXPECT_FALSE(set->Locate("x", ""));
    EXPECT_EQ(set->RowCount(), 0u);
  }
}

TEST(TSiteResultSetTest, LocateScansForwardFromTheRowAfterTheCurrentOne)
{
  auto set = MustParse(Document({"no_id", "no_name", "no_parent"}, NodeRows));
  ASSERT_TRUE(set);
  // The name is taken as passed: upper case is no column.
  EXPECT_FALSE(set->Locate("NO_NAME", "Palvelut"));
  // A Locate that finds nothing sets Eof, so SetBeforeFirst and SetEof must reset the cursor
  // before scanning again.
  EXPECT_TRUE(set->Eof());

  set->SetBeforeFirst(true);
  set->SetEof(false);
  ASSERT_TRUE(set->Locate("no_name", "Palvelut"));
  EXPECT_EQ(set->FieldValue("no_id"), "2");
  // A successful Locate makes the found row current and clears BeforeFirst, so the next Locate
  // starts after row 2 and reaches row 4.
  EXPECT_FALSE(set->BeforeFirst());
  // The same value again: only later rows are looked at.
  ASSERT_TRUE(set->Locate("no_name", "Palvelut"));
  EXPECT_EQ(set->FieldValue("no_id"), "4");
  EXPECT_FALSE(set->Locate("no_name", "Palvelut"));
  EXPECT_TRUE(set->Eof());
  EXPECT_FALSE(set->Next());
  EXPECT_EQ(set->FieldValue("no_id"), "");

  // Scanning again from the top, with exact case-sensitive comparison.
  set->SetBeforeFirst(true);
  set->SetEof(false);
  EXPECT_FALSE(set->Locate("no_name", "palvelut"));
  set->SetBeforeFirst(true);
  set->SetEof(false);
  // Rows 2 and 3 both have parent 1, and the scan stops at the first of them.
  ASSERT_TRUE(set->Locate("no_parent", "1"));
  EXPECT_EQ(set->FieldValue("no_name"), "Palvelut");
  // Next goes on from the located row.
  ASSERT_TRUE(set->Next());
  EXPECT_EQ(set->FieldValue("no_name"), "Yhteystiedot");
}

TEST(TSiteResultSetTest, LocateComparesDecodedValues)
{
  auto set = MustParse(Document(
      {"k"}, {R"(<f id="0">a&amp;b</f>)", R"(<f id="0">P&#228;&#228;</f>)", R"(<f id="0"/>)"}));
  ASSERT_TRUE(set);
  // A fresh set starts before the first row, so no reset is needed. The search value is compared
  // with decoded text.
  EXPECT_TRUE(set->Locate("k", "a&b"));
  // Only BeforeFirst is reset, because Eof stayed false after the successful Locate.
  set->SetBeforeFirst(true);
  EXPECT_TRUE(set->Locate("k", "P\xE4\xE4"));
  // Scanning on from row 2, the empty value matches row 3, whose f has no content.
  EXPECT_TRUE(set->Locate("k", ""));
  EXPECT_TRUE(set->FirstRow());
  EXPECT_EQ(set->FieldValue("k"), "a&b");
}

TEST(TSiteResultSetTest, FirstRowAndFieldIndexLeaveTheFlagsAlone)
{
  auto set = MustParse(Document({"no_id", "no_name"}, NodeRows));
  ASSERT_TRUE(set);
  ASSERT_TRUE(set->FirstRow());
  // FirstRow makes row 1 current without clearing BeforeFirst, so the following Next lands on row
  // 1 again.
  EXPECT_TRUE(set->BeforeFirst());
  EXPECT_EQ(set->FieldValue("no_name"), "Etusivu");
  // Still before the first row as far as Next knows.
  ASSERT_TRUE(set->Next());
  EXPECT_EQ(set->FieldValue("no_id"), "1");
  ASSERT_TRUE(set->Next());
  ASSERT_TRUE(set->FirstRow());
  EXPECT_EQ(set->FieldValue("no_id"), "1");

  // FieldIndex returns the column's id as text and matches the name exactly, so an upper-case or
  // unknown name gives "".
  EXPECT_EQ(set->FieldIndex("no_id"), "0");
  EXPECT_EQ(set->FieldIndex("no_name"), "1");
  EXPECT_EQ(set->FieldIndex("NO_NAME"), "");
  EXPECT_EQ(set->FieldIndex("no_parent"), "");
}

TEST(TSiteResultSetTest, DocumentsThatAreNoResultSetsAreRejectedWithAReason)
{
  const std::string fields = R"(<field id="0" name="a"/><field id="1" name="b"/>)";
  // In order, the cases are: empty text, non-XML, an unclosed row, no structure, no data, an id
  // that is not a number, a negative id, a missing id, a gap after id 1, and an id too large for
  // an integer.
  const std::string cases[] = {
      "",
      "not xml at all",
      "<result><structure>" + fields + "</structure><data><row></data></result>",
      "<result><data/></result>",
      "<result><structure>" + fields + "</structure></result>",
      "<result><structure><field id=\"x\" name=\"a\"/></structure><data/></result>",
      "<result><structure><field id=\"-1\" name=\"a\"/></structure><data/></result>",
      "<result><structure><field name=\"a\"/></structure><data/></result>",
      "<result><structure>" + fields + R"(<field id="3" name="c"/>)" +
          "</structure><data/></result>",
      "<result><structure><field id=\"99999999999999999999999\" name=\"a\"/></structure>"
      "<data/></result>",
  };
  for (const std::string& document : cases) {
    std::string error;
    EXPECT_EQ(TSiteResultSet::Parse(document, &error), nullptr) << document;
    EXPECT_FALSE(error.empty()) << document;
    // Without an error pointer, Parse still returns null for the same inputs.
    EXPECT_EQ(TSiteResultSet::Parse(document), nullptr) << document;
  }
}

TEST(TSiteResultSetTest, OfTwoColumnsWithOneNameTheFirstAnswersWhateverTheReadingOrder)
{
  auto set =
      MustParse(Document({"nimi", "NIMI", "muu"}, {R"(<f id="0">eka</f><f id="1">toka</f>)"}));
  ASSERT_TRUE(set);
  ASSERT_TRUE(set->Next());
  for (const char* name : {"nimi", "NIMI", "Nimi"})
    EXPECT_EQ(set->FieldValue(name), "eka") << name;
  EXPECT_EQ(set->FieldValue("muu"), "");
  EXPECT_EQ(set->FieldIndex("nimi"), "0");
}

TEST(TSiteResultSetTest, FieldIdsMayComeInAnyOrder)
{
  auto set = MustParse("<r><structure><field id=\"1\" name=\"B\"/><field id=\"0\" name=\"A\"/>"
                       "</structure><data><row><f id=\"1\">bee</f><f id=\"0\">aa</f></row>"
                       "</data></r>");
  ASSERT_TRUE(set);
  // ColumnNames follows id order, not declaration order, and row values are matched by id whatever
  // their order.
  EXPECT_EQ(set->ColumnNames(), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(set->Next());
  EXPECT_EQ(set->FieldValue("a"), "aa");
  EXPECT_EQ(set->FieldValue("b"), "bee");
}

} // namespace
} // namespace orvex
