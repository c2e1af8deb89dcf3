#pragma once
// The server bytes a text was loaded from, kept so that the editor's text goes back as it came:
// an unedited text byte for byte, an edited one with its untouched beginning and end byte for byte
// and its own line-break form (CR LF, LF or CR) in the changed part. The text is HTML, so a
// character the charset cannot hold is written as a numeric character reference.

#include "platform/Codec.h"

#include <QString>
#include <string>
#include <string_view>

namespace orvex {

class LoadedServerText
{
public:
  // Remembers bytes in charset and returns the editor form (each CR LF, lone CR and LF as "\n").
  QString Load(std::string_view bytes, Charset charset);
  // Forgets the loaded bytes: a text is then written whole, with CR LF line breaks.
  void Clear();

  // The editor text as server bytes. The beginning and end it shares with the loaded text are the
  // loaded bytes; line breaks in between take the form most line breaks of the loaded text have
  // (CR LF when it had none), and a lone CR is never written next to a lone LF, where the two
  // would read back as one CR LF. A charset other than the loaded one writes the text whole.
  std::string ToServer(const QString& text, Charset charset) const;

private:
  bool loaded_ = false;
  Charset charset_ = Charset::Iso8859_15;
  std::string bytes_;
  QString text_;
  std::string lineBreak_ = "\r\n";
};

} // namespace orvex
