/*
 * Supplies the demo site's extra template and style sheet files as a fixed list of site-relative
 * paths and contents, for seeding code to write out. Nothing here touches the disk or the
 * database, and each call builds and returns a new vector. The Finnish entries sit under
 * templates/fi in the uutiset and tyylit subfolders. The English ones sit under templates/en in
 * news and styles.
 */
#include "devserver/DemoSiteTemplates.h"

namespace orvex::devserver {

std::vector<std::pair<std::string, std::string>> DemoTemplateFiles()
{
  // The texts use CRLF line endings and are UTF-8 here, as the ä in the date label shows. The page
  // templates mark fields with dollar-delimited names such as $otsikko$, which appears both in the
  // title and in the heading.
  return {
      {"WEB-INF/templates/fi/uutiset/uutinen.html",
       "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n"
       "<link rel=\"stylesheet\" href=\"uutiset.css\">\r\n<title>$otsikko$</title>\r\n</head>\r\n"
       "<body>\r\n<div class=\"uutinen\">\r\n<h1>$otsikko$</h1>\r\n"
       "<p class=\"paivays\">Päivämäärä: $paivays$</p>\r\n$sisalto$\r\n</div>\r\n</body>\r\n"
       "</html>\r\n"},
      {"WEB-INF/templates/fi/uutiset/arkisto.html",
       "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"uutiset.css\">\r\n"
       "<title>Uutisarkisto</title>\r\n</head>\r\n<body>\r\n<ul class=\"arkisto\">\r\n"
       "$uutiset$\r\n</ul>\r\n</body>\r\n</html>\r\n"},
      {"WEB-INF/templates/fi/uutiset/uutiset.css",
       "/* Uutissivujen tyylit */\r\n.uutinen { margin: 8px; }\r\n"
       ".uutinen h1 { color: #1F4E9A; font-size: 14pt; }\r\n"
       ".paivays { color: #808080; font-style: italic; }\r\n"
       ".arkisto li, .arkisto a { list-style: square; color: #204080; }\r\n"},
      {"WEB-INF/templates/fi/tyylit/tulostus.css",
       "/* Tulostettavan sivun tyylit */\r\nbody { font-family: \"Times New Roman\", serif; "
       "color: #000000; }\r\n.valikko, .nosto { display: none; }\r\n"
       ".sisalto { margin-left: 0; }\r\n<!-- vanhat selaimet -->\r\na { color: #000000; "
       "text-decoration: underline; }\r\n"},
      {"WEB-INF/templates/fi/tyylit/lomakkeet.css",
       "input, select { border: 1px solid #A0A0A0; }\r\n"
       ".virhe { color: #C00000; background: #FFF0F0; }\r\n"
       ".pakollinen:after { content: \" *\"; color: #C00000; }\r\n"},
      {"WEB-INF/templates/en/news/item.html",
       "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"style.css\">\r\n<title>$title$</title>"
       "\r\n</head>\r\n<body>\r\n<div class=\"item\">\r\n<h1>$title$</h1>\r\n"
       "<p class=\"date\">$date$</p>\r\n$content$\r\n</div>\r\n</body>\r\n</html>\r\n"},
      {"WEB-INF/templates/en/styles/print.css",
       "/* Printed pages */\r\nbody { font-family: Georgia, serif; color: #000000; }\r\n"
       ".menu { display: none; }\r\n.content { margin-left: 0; }\r\n"},
  };
}

} // namespace orvex::devserver
