#pragma once

#include <string>

#include "engine/render/bitmap.h"

namespace lumora::testing {

// Coarse figures of a picture, or of the part of it in [x0, x1) x [y0, y1) given as fractions
// of its size: enough to tell a drawn screen from a blank, one-colour or unshaded one without
// pinning pixels that any change of layout or art moves.
struct ImageStats {
  double meanR = 0, meanG = 0, meanB = 0;
  double lumaStdDev = 0;       // how much the brightness varies: near 0 for a flat fill
  double largestBinShare = 0;  // the share of the most common colour, at 4 bits a channel
  double magentaShare = 0;     // the share of the missing-material colour
  int distinctBins = 0;        // how many of the 4096 colour bins are used
};

// Drawn, as a screen of the app is: its brightness varies, no colour fills most of it, it has
// many colours and no missing material shows.
bool LooksDrawn(const ImageStats& stats);
// The figures, for a failure message.
std::string Describe(const ImageStats& stats);

ImageStats StatsOf(const engine::Bitmap& image, double x0 = 0, double y0 = 0, double x1 = 1,
                   double y1 = 1);

}  // namespace lumora::testing
