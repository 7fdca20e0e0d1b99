/*
 * Checks how a texture gives up its CPU picture and gets it back. ReleaseImage() drops the pixels
 * but keeps the size, and the next access to pixels asks the pixel source for the picture again.
 * The tests cover when a release is refused, how an edit works on a released picture, and what is
 * left when the source cannot deliver a matching one.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumora::engine {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// A texture as a loader makes it: a 2x1 picture, red left and blue right, not readable, with a
// source that makes the picture again (or what `remade` says) and counts how often it is asked.
class ReleasableTextureTest : public ::testing::Test {
 protected:
  static Bitmap Picture() {
    Bitmap picture(2, 1, kRed);
    picture.At(1, 0) = kBlue;
    return picture;
  }

  ReleasableTextureTest() : texture(Picture()) {
    texture.readable = false;
    // The source reads `remade` when it is called, not now, and each call is counted, which lets a
    // test tell a new request from pixels already held.
    texture.SetPixelSource([this]() -> std::optional<Bitmap> {
      ++asked;
      return remade;
    });
  }

  std::optional<Bitmap> remade = Picture();
  int asked = 0;
  Texture texture;
};

TEST_F(ReleasableTextureTest, AReleasedPictureKeepsItsSizeAndComesBackWhenAskedFor) {
  ASSERT_TRUE(texture.ReleaseImage());
  EXPECT_TRUE(texture.imageReleased());
  EXPECT_FALSE(texture.ReleaseImage()) << "nothing left to let go";
  EXPECT_EQ(texture.width(), 2);
  EXPECT_EQ(texture.height(), 1);
  EXPECT_TRUE(texture.hasPixels());
  EXPECT_EQ(asked, 0) << "the size alone does not bring the pixels back";

  // The first pixel read brings the picture back, and the following image() uses that same copy,
  // so the count stops at 1.
  EXPECT_EQ(texture.GetPixel(1, 0), kBlue);
  EXPECT_EQ(texture.image(), Picture());
  EXPECT_EQ(asked, 1) << "the copy made again stays";
  EXPECT_FALSE(texture.imageReleased());
  EXPECT_TRUE(texture.ReleaseImage()) << "and may go again after the next upload";
}

TEST_F(ReleasableTextureTest, WhatMustStayOnTheCpuIsNeverReleased) {
  // Each entry makes one change to an otherwise releasable texture, so a refusal can come from
  // that change alone.
  const struct {
    const char* what;
    void (*make)(Texture&);
  } cases[] = {
      {"readable", [](Texture& t) { t.readable = true; }},
      {"no source", [](Texture& t) { t.SetPixelSource(nullptr); }},
      // A picture set or edited at run time is not the one the source makes.
      {"new picture", [](Texture& t) { t.SetImage(Bitmap(2, 1, kBlue)); }},
      {"swapped picture", [](Texture& t) { t.SwapImage(Bitmap(2, 1, kBlue)); }},
      {"edited pixel", [](Texture& t) { t.SetPixel(0, 0, kBlue); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Texture fresh(Picture());
    fresh.readable = false;
    fresh.SetPixelSource([] { return std::optional<Bitmap>(Picture()); });
    c.make(fresh);
    // Taken after the change, so the comparison shows that the refused release left the changed
    // picture untouched.
    const Bitmap before = fresh.image();
    EXPECT_FALSE(fresh.ReleaseImage());
    EXPECT_EQ(fresh.image(), before);
  }
}

TEST_F(ReleasableTextureTest, AnEditAfterAReleaseStartsFromThePictureMadeAgain) {
  ASSERT_TRUE(texture.ReleaseImage());
  // The source gives red and blue, and this turns the left pixel blue. Finding blue on the right
  // as well proves that the picture was restored before the edit, since an empty one would have no
  // blue there.
  texture.SetPixel(0, 0, kBlue);
  EXPECT_EQ(texture.GetPixel(0, 0), kBlue);
  EXPECT_EQ(texture.GetPixel(1, 0), kBlue) << "the rest of the picture came back";
  EXPECT_FALSE(texture.ReleaseImage()) << "the edit exists nowhere else";
}

TEST_F(ReleasableTextureTest, ASourceThatFailsOrChangesSizeLeavesAnEmptyTexture) {
  // One source gives nothing, the other a picture 3 wide where the released one was 2 wide. Both
  // must end in the same empty state.
  for (const std::optional<Bitmap>& wrong :
       {std::optional<Bitmap>(), std::optional(Bitmap(3, 1))}) {
    Texture fresh(Picture());
    fresh.readable = false;
    fresh.SetPixelSource([&] { return wrong; });
    ASSERT_TRUE(fresh.ReleaseImage());
    EXPECT_TRUE(fresh.image().empty());
    EXPECT_FALSE(fresh.hasPixels()) << "drawn as nothing rather than stretched";
    // Reading a pixel of the empty texture gives the zero colour instead of failing.
    EXPECT_EQ(fresh.GetPixel(0, 0), Rgba8{});
  }
}

}  // namespace
}  // namespace lumora::engine
