#pragma once
// The edge between the server's 8-bit texts and the widgets: bytes in the charset of the current
// language become QStrings and back. Nothing is changed silently on the way out: page content
// (HTML) writes a character its charset cannot hold as a numeric character reference, and a short
// field holding one is refused before a save (ShortFieldsFit), naming the field and the character.

#include "platform/Codec.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QWidget;

namespace orvex {

class Prompts;

// Server bytes as a QString (line breaks unchanged).
QString FromServer(std::string_view bytes, Charset charset = Charset::Iso8859_15);
// A QString as server bytes; characters the charset cannot hold become '?'. Only for texts that
// are looked up, never stored: stored texts go through ToServerHtml or ShortFieldsFit.
std::string ToServer(const QString& text, Charset charset = Charset::Iso8859_15);

// Server text for an editor: as FromServer, with every CR LF (and a lone CR) turned into "\n".
QString FromServerText(std::string_view bytes, Charset charset = Charset::Iso8859_15);

// HTML as server bytes: every "\n" written as lineBreak and every character the charset cannot
// hold as a decimal numeric character reference ("—" -> "&#8212;"), so the page means the same.
std::string ToServerHtml(const QString& text, Charset charset = Charset::Iso8859_15,
                         std::string_view lineBreak = "\r\n");

// A character of a text that a charset cannot hold.
struct UnheldCharacter
{
  qsizetype Position = 0; // index of its first UTF-16 unit in the text
  qsizetype Length = 1;   // 2 for a character outside the BMP
  char32_t CodePoint = 0; // a lone surrogate counts as U+FFFD
};
// The first character of text that charset cannot hold; nothing when all of it fits.
std::optional<UnheldCharacter> FirstUnheld(const QString& text,
                                           Charset charset = Charset::Iso8859_15);
// The refusal of a field: "Kentässä "<caption>" on merkki "<c>" (U+XXXX), jota kentän merkistö
// (<charset>) ei tunne."
QString UnheldMessage(const QString& fieldCaption, const QString& text,
                      const UnheldCharacter& unheld, Charset charset);

// A short field about to be written to the server and the charset it is written in.
struct ShortField
{
  QLineEdit* Field = nullptr;
  Charset FieldCharset = Charset::Iso8859_15;
};
// The check before a save of short fields: at the first field holding a character its charset
// cannot hold, shows UnheldMessage through prompts (the caption is the field's buddy label, or
// its hint without one), gives the field the focus with that character selected and answers
// false. True when every field fits.
bool ShortFieldsFit(Prompts& prompts, QWidget* dialogParent,
                    std::initializer_list<ShortField> fields);

} // namespace orvex
