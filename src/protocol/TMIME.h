#pragma once

#include "protocol/TBodyStream.h"

#include <string>
#include <vector>

namespace orvex {

// One part of a multipart form body.
struct TMIMEPart
{
  std::string Kind;        // "text" for a form value, "file" for a local file
  std::string Disposition; // what follows "Content-Disposition: form-data; ", e.g. name="query"
  std::string Value;       // the value, or for a file part the local path
};

// Builds the multipart body of every POST but the login. The boundary is fixed and the body ends
// with the plain boundary line (the server's reader expects exactly that).
class TMIME
{
public:
  TMIME();

  // Appends one part.
  void AddPart(std::string kind, std::string disposition, std::string value);
  // Adds a text part named name: disposition name="<name>".
  void AddTextPart(const std::string& name, std::string value);
  // Writes all parts into the body stream, replacing what an earlier build wrote. File parts are
  // opened now and read while the body is sent; throws std::runtime_error if one fails to open.
  void BuildBody();

  // The built body.
  TBodyStream& BodyStream() { return body_; }
  // "multipart/form-data; boundary=Oyvpyc_OSAM_Lkyqxwv_Jjjulpow"
  const std::string& ContentType() const { return contentType_; }
  // The boundary line "--Oyvpyc_OSAM_Lkyqxwv_Jjjulpow".
  const std::string& Boundary() const { return boundary_; }
  const std::vector<TMIMEPart>& Parts() const { return parts_; }

private:
  std::vector<TMIMEPart> parts_;
  std::string boundary_;
  std::string contentType_;
  TBodyStream body_;
};

} // namespace orvex
