// The remote dataset against documents the site server never writes, served byte for byte by the
// scripted HTTP server: another version, a NULL element with text, a row short of a field,
// character references; and the update document as it goes on the wire.

#include "database/EDatabaseError.h"
#include "database/TNDBDataSet.h"
#include "protocol/ScriptedHttpServer.h"
#include "protocol/TSiteManager.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

// Declares ISO-8859-15, so single bytes in the scripted documents are read in that encoding.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

// version is spliced in as written, so callers supply its leading blank. It is empty when the
// attribute should be missing. The structure has three fields: the integer key id, then title and
// note.
std::string Document(const std::string& version, const std::string& rows)
{
  return kDeclaration + "<resultset" + version +
         "><structure><field id=\"0\" name=\"id\" type=\"4\" size=\"0\" key=\"1\"/><field "
         "id=\"1\" name=\"title\" type=\"12\" size=\"40\" key=\"0\"/><field id=\"2\" "
         "name=\"note\" type=\"12\" size=\"40\" key=\"0\"/></structure><data>" +
         rows + "</data></resultset>";
}

class ScriptedDocumentTest : public ::testing::Test
{
protected:
  ScriptedDocumentTest()
  {
    // Signed in already: no login exchange comes before the scripted answers.
    engine.SetConnected(true);
    engine.SetHost(server.BaseUrl());
    engine.InitSSL();
    set.setObjectName(QStringLiteral("ndsDataSet"));
    set.SetConnection(&engine);
    set.SetCommandType(TNDBDataSetCommand::cmdTable);
    set.SetCommandText("t");
  }
  // Gives the message of the database error that Open raises, or an empty string when Open
  // succeeds.
  QString OpenError()
  {
    try {
      set.Open();
    } catch (const EDatabaseError& error) {
      return error.Message();
    }
    return {};
  }

  // Members are destroyed in reverse order, so set goes before the engine it points to, and the
  // engine goes before the server.
  ScriptedHttpServer server;
  TSiteManager engine;
  TNDBDataSet set;
};

TEST_F(ScriptedDocumentTest, OnlyVersionOnePointOneIsRead)
{
  std::vector<bool> cursor;
  // Records each show (true) and hide (false) of the wait cursor.
  set.WaitCursor = [&cursor](bool show) { cursor.push_back(show); };
  // Each Script call queues the answer for the next request. Version 1.2 is refused, and the
  // message names both versions.
  server.Script(ScriptedHttpServer::Response(0, Document(" version=\"1.2\"", "")));
  EXPECT_EQ(OpenError(),
            QStringLiteral("ndsDataSet: Incompatible data versions. Server: 1.2, Client: 1.1"));
  EXPECT_FALSE(set.Active());
  // The wait cursor is put back before the error is raised.
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
  // A missing version attribute is refused too, with an empty server version in the message.
  server.Script(ScriptedHttpServer::Response(0, Document("", "")));
  EXPECT_EQ(OpenError(),
            QStringLiteral("ndsDataSet: Incompatible data versions. Server: , Client: 1.1"));
  // Without ChangeCursor nothing is shown.
  cursor.clear();
  set.SetChangeCursor(false);
  server.Script(ScriptedHttpServer::Response(0, Document(" version=\"1.1\"", "")));
  EXPECT_EQ(OpenError(), QString());
  EXPECT_TRUE(cursor.empty());
}

TEST_F(ScriptedDocumentTest, ValuesAreReadByPositionAndNullByItsMark)
{
  // Row 0 marks title NULL while it still holds text. Its note mixes character references with a
  // raw byte. Row 1 stops after two fields. Row 2 has a CDATA title and an empty note.
  server.Script(ScriptedHttpServer::Response(
      0, Document(" version=\"1.1\"",
                  "<row id=\"0\"><f id=\"0\">1</f><f id=\"1\" n=\"1\">stale</f><f id=\"2\">"
                  "P&#228;iv&#228; &#8364; \xa4 &lt;b&gt;</f></row>"
                  "<row id=\"1\"><f id=\"0\">2</f><f id=\"1\"/></row>"
                  "<row id=\"2\"><f id=\"0\">3</f><f id=\"1\"><![CDATA[a<b]]></f><f id=\"2\"/>"
                  "</row>")));
  ASSERT_EQ(OpenError(), QString());
  ASSERT_EQ(set.RecordCount(), 3);
  EXPECT_TRUE(set.IsNull(1)); // n="1" whatever the text
  // Value gives Unicode, while Text gives ISO-8859-15 bytes. So the euro reference and the raw
  // 0xA4 byte read the same, and 0xE4 is ä.
  EXPECT_EQ(set.Value(2), QVariant(QStringLiteral("Päivä € € <b>")));
  EXPECT_EQ(set.Text(2), "P\xe4iv\xe4 \xa4 \xa4 <b>");
  set.Next();
  // An empty element without the NULL mark reads as an empty string.
  EXPECT_EQ(set.Value(1), QVariant(QString()));
  // Row 1 has no third element, so reading field 2 raises an error instead of giving a value.
  try {
    set.Value(2);
    ADD_FAILURE() << "a missing field was read";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("ndsDataSet: Invalid field number 2!"));
  }
  set.Next();
  EXPECT_EQ(set.Value(1), QVariant(QStringLiteral("a<b")));
  // In Locate an element without content is NULL.
  EXPECT_TRUE(set.Locate("id;title", QVariantList{2, QVariant()}));
  EXPECT_EQ(set.RecNo(), 1);
}

TEST_F(ScriptedDocumentTest, TheUpdateDocumentGoesOnTheWireAsBuilt)
{
  server.Script(ScriptedHttpServer::Response(
      0,
      Document(" version=\"1.1\"",
               "<row id=\"0\"><f id=\"0\">7</f><f id=\"1\">Old</f><f id=\"2\" n=\"1\"/></row>")));
  ASSERT_EQ(OpenError(), QString());
  set.Edit();
  set.SetFieldValue(1, QStringLiteral("Uusi <é>"));
  // Keys give the key field with its index in value. The original lists every field, with a NULL
  // shown as n="1". Values hold only the changed field, with < and > escaped and é kept as the raw
  // byte 0xE9.
  const std::string document = set.UpdateDocument();
  EXPECT_EQ(document, kDeclaration + "<update><keys><id value=\"0\">7</id></keys><original><id>7"
                                     "</id><title>Old</title><note n=\"1\"/></original><values>"
                                     "<title>Uusi &lt;\xe9&gt;</title></values></update>");
  // The server's answer to the update returns the whole row, including a note the client never
  // set.
  server.Script(ScriptedHttpServer::Response(
      0, Document(" version=\"1.1\"", "<row id=\"0\"><f id=\"0\">7</f><f id=\"1\">Uusi &lt;"
                                      "\xe9&gt;</f><f id=\"2\">set by the server</f></row>")));
  set.Post();
  const std::vector<std::string> requests = server.Requests();
  // Two requests were made: the open and the update.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(ScriptedHttpServer::FirstLine(requests[1]).find("action=tableupdate"),
            std::string::npos);
  const std::string body = ScriptedHttpServer::Body(requests[1]);
  // The document is sent unchanged as the content of a form part, and the table name goes in a
  // part of its own.
  EXPECT_NE(body.find("\r\n\r\n" + document + "\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"table\"\r\n\r\nt\r\n"), std::string::npos) << body;
  // The server's row is merged into the held row.
  EXPECT_EQ(set.Value(1), QVariant(QStringLiteral("Uusi <é>")));
  // The note the server filled in replaces the NULL held before.
  EXPECT_EQ(set.Value(2), QVariant(QStringLiteral("set by the server")));
}

} // namespace
} // namespace orvex::test
