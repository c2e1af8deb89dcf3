#pragma once
// The edge between the server's 8-bit texts and the widgets: bytes in the charset of the current
// language become QStrings and back, and the server's CR LF line breaks become "\n" in editors and
// CR LF again when a text leaves them, so an unedited text compares equal to what was loaded.

#include "platform/Codec.h"

#include <QString>
#include <string>
#include <string_view>

namespace orvex {

// Server bytes as a QString (line breaks unchanged).
QString FromServer(std::string_view bytes, Charset charset = Charset::Iso8859_15);
// A QString as server bytes; characters the charset cannot hold become '?'.
std::string ToServer(const QString& text, Charset charset = Charset::Iso8859_15);

// Server text for an editor: as FromServer, with every CR LF (and a lone CR) turned into "\n".
QString FromServerText(std::string_view bytes, Charset charset = Charset::Iso8859_15);
// Editor text for the server: as ToServer, with every "\n" written as CR LF.
std::string ToServerText(const QString& text, Charset charset = Charset::Iso8859_15);

} // namespace orvex
