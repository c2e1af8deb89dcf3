#pragma once
// The markup trimmer: takes the word-processor clutter out of page content in one left-to-right
// pass over the characters, without building a document tree. For the type "MS Word" it removes
// whole elements with their content (head, xml, link, VML shapes), removes tags but keeps their
// content (font, span, div, html, body, comments, conditional comments, o:p, ...) and removes
// the style and class attributes of every tag. Tag names, closing tags and attribute names come
// out lower-cased; text and attribute values keep their case.
//
// Every attribute of a tag is judged on its own: a removed attribute takes nothing after it along,
// and a style or class attribute goes wherever it stands. An element that cannot have content (a
// link, or one closed by "/>") ends at its own ">", so the text after it stays.
//
// Time is linear in the length of the text: no character is looked at more than a fixed number of
// times, whatever the input (names longer than any list entry are compared by their beginning).

#include <string>
#include <string_view>

namespace orvex {

class TrimProgress;

class THTMLUtils
{
public:
  // The trim type of word-processor markup; the only one with lists.
  static constexpr int MSWord = 0;

  // Starts with the type "MS Word".
  THTMLUtils();

  // Type 0 loads the lists of "MS Word"; any other type empties them (only tags are lower-cased).
  void SetTrimType(int type);
  int TrimType() const { return trimType_; }

  // The pass over input into output. progress (may be null) gets the range 1..length, the
  // position at every thousandth character and 0 at the end; an empty input leaves it untouched.
  // With a trim type of 3 or more the output is the input unchanged.
  void TrimMarkUp(std::u16string_view input, TrimProgress* progress, std::u16string& output);

  // The lists as ",name,name," texts.
  const std::u16string& ElementList() const { return elements_; }
  const std::u16string& TagList() const { return tags_; }
  const std::u16string& AttributeList() const { return attributes_; }

private:
  int trimType_ = MSWord;
  std::u16string elements_;
  std::u16string tags_;
  std::u16string attributes_;
};

} // namespace orvex
