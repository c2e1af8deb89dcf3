#pragma once
// The visual view as the content commands use it: the link, image, trim and fragment commands act
// on it while it is the view shown, and on the source view otherwise. The content tab's visual
// editor implements it; until one is attached the commands act on the source view only.

#include <QString>
#include <optional>

namespace orvex {

struct THTMLImage;
struct THTMLLink;

class VisualEditing
{
public:
  virtual ~VisualEditing() = default;

  // The visual view is the one shown now.
  virtual bool Shown() const = 0;
  // The link at the caret or around the selected picture; true when something was read.
  virtual bool GetLink(THTMLLink& link) = 0;
  // Writes the link at the selection (a link around the caret is replaced).
  virtual void InsertLink(const THTMLLink& link) = 0;
  // The selected picture; true when a picture was selected (a selected text only fills Alt).
  virtual bool GetImage(THTMLImage& image) = 0;
  virtual void InsertImage(const THTMLImage& image) = 0;
  // Puts markup at the selection (a link around the caret is replaced by it).
  virtual void InsertHTML(const QString& markup) = 0;
  // The body's markup (nothing when the view cannot be read), and its replacement.
  virtual std::optional<QString> GetBodyHTML() = 0;
  virtual void SetBodyHTML(const QString& markup) = 0;
};

} // namespace orvex
