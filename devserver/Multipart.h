#pragma once
// Reader of multipart/form-data bodies. The client closes its bodies with the plain boundary line
// ("--" + boundary + CR LF) instead of the standard closing delimiter; both endings are read.

#include <string>
#include <string_view>
#include <vector>

namespace orvex::devserver {

struct MultipartPart
{
  std::string Name;
  std::string FileName; // the filename parameter, as sent (a client-side path)
  bool HasFileName = false;
  std::string ContentType;
  std::string_view Data; // points into the parsed body
};

class Multipart
{
public:
  // The boundary parameter of a multipart Content-Type, or empty when there is none.
  static std::string BoundaryOf(std::string_view contentType);

  // Splits body into parts; false with a message when the body is malformed (no opening boundary,
  // a part without its header block, a part that is never closed).
  bool Parse(std::string_view body, std::string_view boundary, std::string& error);

  const std::vector<MultipartPart>& Parts() const { return parts_; }
  // The first part of that name, or null.
  const MultipartPart* Find(std::string_view name) const;

private:
  std::vector<MultipartPart> parts_;
};

} // namespace orvex::devserver
