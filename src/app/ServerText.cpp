/*
 * Converts between server bytes and QStrings by way of UTF-8, using the codec's ToUtf8 and
 * FromUtf8, and checks outgoing text against a charset. CharacterAt reads one code point at a time
 * from UTF-16, joining surrogate pairs; ToServerHtml and FirstUnheld both walk text with it,
 * asking CodePointToByte whether each non-ASCII character has a byte in the charset.
 * ShortFieldsFit ties FirstUnheld, UnheldMessage and FieldCaption together to refuse the first
 * field that will not fit.
 */
#include "app/ServerText.h"

#include "app/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace orvex {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The character at position of text: its code point and its length in UTF-16 units.
char32_t CharacterAt(const QString& text, qsizetype position, qsizetype& length)
{
  const QChar c = text[position];
  length = 1;
  // A high surrogate followed by a low one is one character: U+1F600 arrives as two units and
  // comes back with length 2.
  if (c.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate()) {
    length = 2;
    return QChar::surrogateToUcs4(c, text[position + 1]);
  }
  // A surrogate without its partner has no code point; it counts as U+FFFD with length 1.
  if (c.isSurrogate()) return ReplacementCharacter;
  return c.unicode();
}

// The charset's name as users know it.
QLatin1String DisplayName(Charset charset)
{
  // Every charset other than Windows-1251 is named as ISO-8859-15.
  return QLatin1String(charset == Charset::Windows1251 ? "Windows-1251" : "ISO-8859-15");
}

// The visible caption of a field: the text of the label whose buddy it is (mnemonic marks and a
// closing colon left out), else its hint, else its name.
QString FieldCaption(const QWidget& field)
{
  // Searches every label in the field's window; the first buddy label with a non-empty caption
  // wins.
  for (const QLabel* label : field.window()->findChildren<QLabel*>()) {
    if (label->buddy() != &field) continue;
    QString caption;
    const QString text = label->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
      // An '&' drops itself and keeps the next character: "&Nimi:" gives "Nimi:" and "&&" gives
      // "&".
      if (text[i] == u'&' && i + 1 < text.size()) ++i;
      caption += text[i];
    }
    caption = caption.trimmed();
    if (caption.endsWith(u':')) caption.chop(1);
    if (!caption.isEmpty()) return caption;
  }
  if (!field.toolTip().isEmpty()) return field.toolTip();
  return field.objectName();
}

} // namespace

QString FromServer(std::string_view bytes, Charset charset)
{
  const std::string utf8 = ToUtf8(bytes, charset);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToServer(const QString& text, Charset charset)
{
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                  charset);
}

QString FromServerText(std::string_view bytes, Charset charset)
{
  QString text = FromServer(bytes, charset);
  // CR LF goes first so it becomes one "\n"; the other order would turn each "\r\n" into two
  // breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::string ToServerHtml(const QString& text, Charset charset, std::string_view lineBreak)
{
  std::string out;
  // Room for the text plus about 3% for references.
  out.reserve(static_cast<std::size_t>(text.size()) + static_cast<std::size_t>(text.size()) / 32);
  for (qsizetype i = 0; i < text.size();) {
    const char16_t unit = text[i].unicode();
    // ASCII is written as is, without asking the charset.
    if (unit < 0x80) {
      if (unit == u'\n')
        out += lineBreak;
      else
        out += static_cast<char>(unit);
      ++i;
      continue;
    }
    qsizetype length = 1;
    const char32_t codePoint = CharacterAt(text, i, length);
    const int byte = CodePointToByte(codePoint, charset);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      // The reference uses the full code point: U+1F600 becomes "&#128512;", a lone surrogate
      // "&#65533;".
      out += "&#";
      out += std::to_string(static_cast<std::uint32_t>(codePoint));
      out += ';';
    }
    i += length;
  }
  return out;
}

std::optional<UnheldCharacter> FirstUnheld(const QString& text, Charset charset)
{
  for (qsizetype i = 0; i < text.size();) {
    if (text[i].unicode() < 0x80) {
      ++i;
      continue;
    }
    qsizetype length = 1;
    const char32_t codePoint = CharacterAt(text, i, length);
    // Position and Length are in UTF-16 units, as QLineEdit::setSelection takes them.
    if (CodePointToByte(codePoint, charset) < 0) return UnheldCharacter{i, length, codePoint};
    i += length;
  }
  return std::nullopt;
}

QString UnheldMessage(const QString& fieldCaption, const QString& text,
                      const UnheldCharacter& unheld, Charset charset)
{
  // At least four hex digits, uppercased below: U+E9 shows as "00E9", U+1F600 as "1F600".
  const QString code =
      QStringLiteral("%1").arg(static_cast<uint>(unheld.CodePoint), 4, 16, QLatin1Char('0'));
  return QStringLiteral("Kentässä \"") + fieldCaption + QStringLiteral("\" on merkki \"") +
         text.mid(unheld.Position, unheld.Length) + QStringLiteral("\" (U+") + code.toUpper() +
         QStringLiteral("), jota kentän merkistö (") + DisplayName(charset) +
         QStringLiteral(") ei tunne.");
}

bool ShortFieldsFit(Prompts& prompts, QWidget* dialogParent,
                    std::initializer_list<ShortField> fields)
{
  for (const ShortField& field : fields) {
    const QString text = field.Field->text();
    const auto unheld = FirstUnheld(text, field.FieldCharset);
    if (!unheld) continue;
    // The message is shown before the focus moves, and the loop stops at the first failing field,
    // so later fields are not checked.
    prompts.Message(dialogParent,
                    UnheldMessage(FieldCaption(*field.Field), text, *unheld, field.FieldCharset));
    field.Field->setFocus(Qt::OtherFocusReason);
    field.Field->setSelection(static_cast<int>(unheld->Position), static_cast<int>(unheld->Length));
    return false;
  }
  return true;
}

} // namespace orvex
