#include "protocol/TMIME.h"

#include <string_view>
#include <utility>

namespace orvex {
namespace {

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view DispositionPrefix = "Content-Disposition: form-data; ";

// Header and text values end at their first NUL byte; file bytes are copied as they are.
std::string_view UpToNul(std::string_view text)
{
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

} // namespace

TMIME::TMIME()
    : boundary_("--Oyvpyc_OSAM_Lkyqxwv_Jjjulpow"),
      contentType_("multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow")
{
}

void TMIME::AddPart(std::string kind, std::string disposition, std::string value)
{
  parts_.push_back(TMIMEPart{std::move(kind), std::move(disposition), std::move(value)});
}

void TMIME::AddTextPart(const std::string& name, std::string value)
{
  AddPart("text", "name=\"" + name + "\"", std::move(value));
}

void TMIME::BuildBody()
{
  body_.Clear();
  if (parts_.empty()) return;
  for (const TMIMEPart& part : parts_) {
    body_.AppendText(boundary_);
    body_.AppendText(CrLf);
    body_.AppendText(DispositionPrefix);
    body_.AppendText(UpToNul(part.Disposition));
    if (part.Kind == "file") {
      body_.AppendText("; filename=\"");
      body_.AppendText(UpToNul(part.Value));
      body_.AppendText("\"\r\nContent-Type: application/octet-stream\r\n\r\n");
      // The file stays on disk and is read while the request is sent.
      body_.AppendFile(part.Value);
    } else {
      body_.AppendText("\r\n\r\n");
      body_.AppendText(UpToNul(part.Value));
    }
    body_.AppendText(CrLf);
  }
  // The server's reader expects the plain boundary line as the closing line.
  body_.AppendText(boundary_);
  body_.AppendText(CrLf);
}

} // namespace orvex
