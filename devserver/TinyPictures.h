#pragma once
// Small valid pictures for the demo site, made in code (PNG, GIF) or kept as bytes (JPEG).

#include <string>

namespace orvex::devserver {

class TinyPictures
{
public:
  // A width x height true-colour PNG: a diagonal blend from one colour to the other.
  static std::string Png(int width, int height, unsigned colorFrom, unsigned colorTo);
  // A width x height GIF in stripes of the two colours.
  static std::string Gif(int width, int height, unsigned colorA, unsigned colorB);
  // A 16 x 16 baseline JPEG.
  static std::string Jpeg();
};

} // namespace orvex::devserver
