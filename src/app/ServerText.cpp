#include "app/ServerText.h"

namespace orvex {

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
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::string ToServerText(const QString& text, Charset charset)
{
  const std::string bytes = ToServer(text, charset);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

} // namespace orvex
