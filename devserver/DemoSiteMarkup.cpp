/*
 * Adds the demo's markup cases to a site whose nodes already exist. It adds a few small GIF and
 * PNG pictures, written to disk and registered as nodefiles rows in the same way as DemoSiteFiles.
 * It adds an HTML fragment without a description in each language's template folder. It also adds
 * one node per language whose two content versions hold pages pasted from word processors. Seed
 * does these steps in that order through DemoSiteFiles::WriteFile and SiteDatabase::Exec and stops
 * at the first failure.
 */
#include "devserver/DemoSiteMarkup.h"

#include "devserver/DemoSiteFiles.h"
#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"
#include "devserver/TinyPictures.h"

#include <vector>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// Separate from DemoSiteFiles::Picture: the bytes come from a generator instead of a size.
struct Picture
{
  const char* Node; // the node's Finnish name
  // Ends with '/', because it is joined directly to Name both for the disk path and for the stored
  // path.
  const char* Folder;
  const char* Name;
  const char* Description; // empty: none
  // Captureless lambdas convert to this pointer, and the bytes are made only when Seed calls it.
  std::string (*Bytes)();
};

// The Finnish node names must already exist in the nodes table, or the subquery in Seed yields no
// id.
const Picture kPictures[] = {
    {"Uutiset", "images/", "uutiskuva.gif", "Uutisen kuva",
     [] { return TinyPictures::Gif(80, 40, 0x3060A0, 0xE0E8F8); }},
    {"Intranet", "WEB-INF/files/asiakkaat/", "tiimi.gif", "Henkilöstön tiimikuva",
     [] { return TinyPictures::Gif(60, 40, 0xA04020, 0xFFE0C0); }},
    {"Intranet", "WEB-INF/files/asiakkaat/", "organisaatio.png", "",
     [] { return TinyPictures::Png(48, 32, 0x404040, 0xD0D0FF); }},
};

// One fragment file written below the language's template folder.
struct Fragment
{
  const char* Language;
  const char* Name;
  const char* Text;
};

// One without a description comment in each language.
const Fragment kFragments[] = {
    {"fi", "erotin.html", "<hr>\r\n<p>&nbsp;</p>\r\n"},
    {"en", "divider.html", "<hr>\r\n<p>&nbsp;</p>\r\n"},
};

// A press release saved as a web page by a word processor and pasted whole into the content.
const char* const kSavedPage = R"PAGE(<!DOCTYPE html>
<html>
<head>
	<meta http-equiv="content-type" content="text/html; charset=utf-8"/>
	<title>Tiedote</title>
	<meta name="generator" content="LibreOffice 7.4.7.2 (Linux)"/>
	<meta name="created" content="00:00:00"/>
	<meta name="changed" content="00:00:00"/>
	<meta name="" content=""/>
	<style type="text/css">
		@page { size: 8.27in 11.69in; margin-left: 0.79in; margin-right: 0.39in; margin-top: 0.39in; margin-bottom: 0.39in }
		p { line-height: 115%; margin-bottom: 0.1in; background: transparent }
		h2 { margin-top: 0.14in; margin-bottom: 0.08in; background: transparent; page-break-after: avoid }
		h2.western { font-family: "DejaVu Serif", serif; font-size: 18pt; font-weight: bold }
		h2.cjk { font-family: "DejaVu Sans"; font-size: 18pt; font-weight: bold }
		h2.ctl { font-family: "DejaVu Sans"; font-size: 18pt; font-weight: bold }
		td p { orphans: 0; widows: 0; background: transparent }
		th p { font-weight: bold; text-align: center; orphans: 0; widows: 0; background: transparent }
	</style>
</head>
<body lang="en-US" link="#000080" vlink="#800000" dir="ltr"><h2 class="western">
<font color="#204080"><font face="Arial">Lumora julkaisee Orvex Pro
3.12 -version</font></font></h2>
<p><i>Helsinki 15.3.2004</i></p>
<p><font face="Times New Roman">Lumora Oy on julkaissut
sisällönhallinnan <b>Orvex Pro</b> -ohjelmiston uuden version.
Uutta ovat muun muassa:</font></p>
<ul>
	<li><p style="margin-bottom: 0in">kuvien esikatselu 
	</p>
	<li><p style="margin-bottom: 0in">HTML-katkelmat sivupohjista 
	</p>
	<li><p><font color="#c00000">tekstinkäsittelyohjelmasta tuodun
	sisällön siistiminen</font> 
	</p>
</ul>
<table width="207" cellpadding="3" cellspacing="1">
	<col width="58"/>

	<col width="131"/>

	<tr>
		<th width="58" style="border-top: 1px double #808080; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding: 0.03in"><p>
			Versio</p>
		</th>
		<th width="131" style="border-top: 1px double #808080; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding: 0.03in"><p>
			Julkaistu</p>
		</th>
	</tr>
	<tr>
		<td width="58" style="border-top: none; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding-top: 0in; padding-bottom: 0.03in; padding-left: 0.03in; padding-right: 0.03in"><p>
			3.11</p>
		</td>
		<td width="131" style="border-top: none; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding-top: 0in; padding-bottom: 0.03in; padding-left: 0.03in; padding-right: 0.03in"><p>
			syyskuu 2003</p>
		</td>
	</tr>
	<tr>
		<td width="58" style="border-top: none; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding-top: 0in; padding-bottom: 0.03in; padding-left: 0.03in; padding-right: 0.03in"><p>
			3.12</p>
		</td>
		<td width="131" style="border-top: none; border-bottom: 1px double #808080; border-left: 1px double #808080; border-right: 1px double #808080; padding-top: 0in; padding-bottom: 0.03in; padding-left: 0.03in; padding-right: 0.03in"><p>
			maaliskuu 2004</p>
		</td>
	</tr>
</table>
<p align="center"><font size="2" style="font-size: 10pt">Lisätietoja:
viestinta@example.com</font></p>
</body>
</html>)PAGE";

// Meeting notes as the other word processor writes a web page: conditional comments, Office
// namespaces, an XML island, class and style on every paragraph, spans and empty o:p elements.
const char* const kWordStylePage =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:w=\"urn:schemas-microsoft-com:office:word\">\r\n"
    "<head>\r\n<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-15\">\r\n"
    "<link rel=File-List href=\"muistio_files/filelist.xml\">\r\n"
    "<!--[if gte mso 9]><xml>\r\n <w:WordDocument>\r\n  <w:Zoom>90</w:Zoom>\r\n "
    "</w:WordDocument>\r\n</xml><![endif]-->\r\n"
    "<style>\r\n<!--\r\np.MsoNormal {margin:0cm; font-size:12.0pt;}\r\n-->\r\n</style>\r\n"
    "</head>\r\n<body lang=FI style='tab-interval:65.2pt'>\r\n<div class=Section1>\r\n"
    "<p class=MsoNormal><b><span style='font-size:14.0pt;font-family:Georgia'>Kokousmuistio "
    "12.3.2004<o:p></o:p></span></b></p>\r\n"
    "<p class=MsoNormal>Läsnä: Eeva Editori, Valtteri Valvoja, <span "
    "style='color:green'>Wilma Web</span><o:p></o:p></p>\r\n"
    "<p class=MsoListBullet style='margin-left:18pt;text-indent:-18pt;mso-list:l0 level1 "
    "lfo1'><![if !supportLists]><span style='font-family:Symbol'>·<span style='font:7.0pt "
    "\"Times New Roman\"'>&nbsp;&nbsp;&nbsp; </span></span><![endif]>Uusi sivurakenne "
    "otetaan käyttöön <u>huhtikuussa</u>.<o:p></o:p></p>\r\n"
    "<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 "
    "style='border-collapse:collapse'>\r\n <tr>\r\n  <td width=148 valign=top "
    "style='width:111pt;padding:0cm 5.4pt'>\r\n  <p class=MsoNormal><b>Tehtävä<o:p></o:p>"
    "</b></p>\r\n  </td>\r\n  <td width=148 valign=top style='width:111pt;padding:0cm "
    "5.4pt'>\r\n  <p class=MsoNormal><b>Vastuu<o:p></o:p></b></p>\r\n  </td>\r\n </tr>\r\n"
    " <tr>\r\n  <td width=148 valign=top style='width:111pt'>\r\n  <p "
    "class=MsoNormal>Sivupohjat</p>\r\n  </td>\r\n  <td width=148 valign=top "
    "style='width:111pt'>\r\n  <p class=MsoNormal>Eeva</p>\r\n  </td>\r\n </tr>\r\n"
    "</table>\r\n<p class=MsoNormal align=right style='text-align:right'><i>Muistion "
    "kirjoitti Eeva</i><o:p></o:p></p>\r\n</div>\r\n</body>\r\n</html>\r\n";

// The pasted pages' node: the last child of parent, with the press release as version 1 and the
// other word processor's notes as version 2, the active one.
bool AddPastedPage(SiteDatabase& database, const char* language, const char* parent,
                   const char* name, std::string& error)
{
  // The insert copies the parent row chosen by language and name, and takes its template, menu
  // template, language and level + 1. no_order is the parent's current child count, so with three
  // children the new node gets 3. Versions are set to 2 (current and last) and 1 (first), matching
  // the two nodecontents rows added next.
  if (!database.Exec(
          "INSERT INTO nodes (no_parent, no_lang, no_name, no_label, no_type, no_restricted, "
          "no_replace, no_canpublish, no_publishdate, no_notusetemplate, no_template, "
          "no_menutemplate, no_url, no_target, no_order, no_hascontent, no_level, no_version, "
          "no_lastversion, no_firstversion, no_changedby, no_changedon, no_metadata, no_usessl) "
          "SELECT p.no_id, p.no_lang, ?, '', 2, 0, 0, 1, '2004-03-12 10:00:00', 0, p.no_template, "
          "p.no_menutemplate, '', '', (SELECT COUNT(*) FROM nodes c WHERE c.no_parent = p.no_id), "
          "1, p.no_level + 1, 2, 2, 1, ?, '12.3.2004 10:00:00', '', 0 FROM nodes p WHERE "
          "p.no_lang = ? AND p.no_name = ?",
          error, {Latin9(name), Latin9("Eeva Editori"), language, Latin9(parent)}))
    return false;
  // Read before the nodecontents inserts, which would otherwise replace the last row id.
  const std::string id = std::to_string(database.LastInsertRowId());
  // && stops after the first failed insert, so version 2 is only added once version 1 is in place,
  // and error holds the first message.
  return database.Exec("INSERT INTO nodecontents VALUES (?, ?, 1, ?)", error,
                       {id, language, Latin9(kSavedPage)}) &&
         database.Exec("INSERT INTO nodecontents VALUES (?, ?, 2, ?)", error,
                       {id, language, Latin9(kWordStylePage)});
}

} // namespace

bool DemoSiteMarkup::Seed(const fs::path& root, SiteDatabase& database, std::string& error)
{
  // Each picture goes to disk and then gets its row; a failure leaves the earlier pictures in
  // place.
  for (const Picture& picture : kPictures) {
    const std::string folder = Latin9(picture.Folder);
    const std::string bytes = picture.Bytes();
    // Unlike DemoSiteFiles::Seed, the size stored below is taken from the generated bytes, not
    // read back from disk.
    if (!DemoSiteFiles::WriteFile(root / (folder + picture.Name), bytes, error)) return false;
    // An empty Description becomes an empty column value rather than a null.
    if (!database.Exec("INSERT INTO nodefiles VALUES ((SELECT no_id FROM nodes WHERE no_lang = "
                       "'fi' AND no_name = ?), ?, ?, ?, ?, ?, '2004-03-15 10:30:00', ?)",
                       error,
                       {Latin9(picture.Node), picture.Name, folder,
                        Latin9("C:\\Omat kuvat\\") + picture.Name, Latin9(picture.Description),
                        std::to_string(bytes.size()), folder + picture.Name}))
      return false;
  }
  // Lands at WEB-INF/templates/<language>/htmlkatkelmat/<name>, with the text converted to Latin9
  // first.
  for (const Fragment& fragment : kFragments)
    if (!DemoSiteFiles::WriteFile(root / "WEB-INF/templates" / fragment.Language / "htmlkatkelmat" /
                                      fragment.Name,
                                  Latin9(fragment.Text), error))
      return false;
  // The Finnish page goes first, and the English one is added only if the Finnish one succeeded;
  // each needs its parent node to exist in that language.
  return AddPastedPage(database, "fi", "Uutiset", "Tekstinkäsittelystä", error) &&
         AddPastedPage(database, "en", "News", "From a word processor", error);
}

} // namespace orvex::devserver
