/*
 * Reduces an area of a bitmap to a few figures and judges them. StatsOf gathers sums and a colour
 * histogram in one pass, LooksDrawn compares the results with fixed limits, and Describe prints
 * them for a failed check.
 */
#include "support/image_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace lumora::testing {

ImageStats StatsOf(const engine::Bitmap& image, double x0, double y0, double x1, double y1) {
  ImageStats stats;
  // Fractions outside 0 to 1 are cut to the picture, and the far edge is never before the near
  // one. With a width of 200, 0.25 to 0.5 covers columns 50 to 99.
  const int left = std::clamp(static_cast<int>(x0 * image.width()), 0, image.width());
  const int right = std::clamp(static_cast<int>(x1 * image.width()), left, image.width());
  const int top = std::clamp(static_cast<int>(y0 * image.height()), 0, image.height());
  const int bottom = std::clamp(static_cast<int>(y1 * image.height()), top, image.height());
  const double count = static_cast<double>(right - left) * (bottom - top);
  // An empty area keeps the zero figures, which avoids dividing by zero and does not pass
  // LooksDrawn.
  if (count == 0) return stats;
  std::array<int, 4096> bins{};
  double luma = 0, lumaSquared = 0;
  int magenta = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const engine::Rgba8 p = image.At(x, y);
      stats.meanR += p.r, stats.meanG += p.g, stats.meanB += p.b;
      const double l = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
      luma += l, lumaSquared += l * l;
      // The top four bits of each channel form a 12-bit index: 255, 0, 16 gives 0xF01, bin 3841.
      ++bins[static_cast<std::size_t>((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4))];
      magenta += p.r > 240 && p.g < 16 && p.b > 240;
    }
  }
  stats.meanR /= count, stats.meanG /= count, stats.meanB /= count;
  const double mean = luma / count;
  // Rounding can push the variance of a flat area just below zero, where sqrt would give NaN.
  stats.lumaStdDev = std::sqrt(std::max(0.0, lumaSquared / count - mean * mean));
  stats.largestBinShare = *std::max_element(bins.begin(), bins.end()) / count;
  stats.magentaShare = magenta / count;
  stats.distinctBins =
      static_cast<int>(std::count_if(bins.begin(), bins.end(), [](int n) { return n > 0; }));
  return stats;
}

bool LooksDrawn(const ImageStats& stats) {
  return stats.lumaStdDev > 15 && stats.largestBinShare < 0.5 && stats.distinctBins > 40 &&
         stats.magentaShare < 0.001;
}

std::string Describe(const ImageStats& stats) {
  char text[200];
  std::snprintf(text, sizeof text,
                "mean rgb %.0f %.0f %.0f, brightness deviation %.1f, largest colour %.0f %%, "
                "%d colours, magenta %.1f %%",
                stats.meanR, stats.meanG, stats.meanB, stats.lumaStdDev,
                stats.largestBinShare * 100, stats.distinctBins, stats.magentaShare * 100);
  return text;
}

}  // namespace lumora::testing
