// Feeds arbitrary text to the markup trimmer with every trim type it has: nothing may crash, hang
// or read out of bounds, the output never grows, text without tags passes unchanged, and the
// progress it reports stays within the text.
#include "editors/THTMLUtils.h"
#include "editors/TrimProgress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using orvex::THTMLUtils;

namespace {

void Check(bool condition)
{
  if (!condition) std::abort();
}

class CheckedProgress : public orvex::TrimProgress
{
public:
  explicit CheckedProgress(int length) : length_(length) {}
  void SetRange(int minimum, int maximum) override
  {
    Check(!ranged_ && minimum == 1 && maximum == length_);
    ranged_ = true;
  }
  void SetPosition(int position) override
  {
    Check(ranged_ && !ended_);
    if (position == 0) {
      ended_ = true;
      return;
    }
    Check(position > last_ && position <= length_ && position % 1000 == 0);
    last_ = position;
  }
  bool Finished() const { return length_ == 0 ? !ranged_ : ended_; }

private:
  int length_;
  int last_ = 0;
  bool ranged_ = false;
  bool ended_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0) return 0;
  // The first byte chooses how the rest becomes text: one character per byte (markup is mostly
  // ASCII), or pairs of bytes as UTF-16 units (any character, lone surrogates included).
  std::u16string text;
  if (data[0] % 2 == 0) {
    for (std::size_t i = 1; i < size; ++i)
      text += static_cast<char16_t>(data[i]);
  } else {
    for (std::size_t i = 1; i + 1 < size; i += 2)
      text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  const bool tags = text.find(u'<') != std::u16string::npos;

  THTMLUtils trimmer;
  for (int type : {THTMLUtils::MSWord, 1, 3}) {
    trimmer.SetTrimType(type);
    CheckedProgress progress(static_cast<int>(text.size()));
    std::u16string out;
    trimmer.TrimMarkUp(text, type == 3 ? nullptr : &progress, out);
    Check(out.size() <= text.size());
    if (!tags || type == 3) Check(out == text);
    if (type != 3) Check(progress.Finished());
  }
  return 0;
}
