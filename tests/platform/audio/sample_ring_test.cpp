/*
 * Exercises the sample ring by itself: what goes in by Write has to come out of Read once and in
 * order, with zeros where nothing is queued. Capacity is given in frames, but both calls count
 * samples. Two tests alternate the calls on one thread, and the last runs one writer and one
 * reader at the same time.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "platform/audio/sdl_audio_output.h"

namespace lumora::platform {
namespace {

TEST(SampleRingTest, ReadsWhatWasWrittenAndSilenceWhenEmpty) {
  SampleRing ring(4, 2);  // four stereo frames
  const std::vector<float> block{1, 2, 3, 4};
  EXPECT_EQ(ring.Write(block), 4u);
  std::vector<float> out(6, -1.0f);
  EXPECT_EQ(ring.Read(out), 4u);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 0, 0}));
  // Even with nothing queued the whole buffer is overwritten, so the samples of the previous read
  // are not heard again.
  EXPECT_EQ(ring.Read(out), 0u);
  EXPECT_EQ(out, std::vector<float>(6, 0.0f));
}

TEST(SampleRingTest, AFullRingDropsWholeFramesAndWrapsAround) {
  SampleRing ring(4, 2);
  const std::vector<float> first{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ring.Write(first), 6u);
  const std::vector<float> second{7, 8, 9, 10, 11};  // one frame fits; the odd sample never
  EXPECT_EQ(ring.Write(second), 2u);
  std::vector<float> out(4);
  EXPECT_EQ(ring.Read(out), 4u);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));
  const std::vector<float> third{12, 13, 14, 15};  // goes round the end of the buffer
  EXPECT_EQ(ring.Write(third), 4u);
  std::vector<float> rest(8);
  EXPECT_EQ(ring.Read(rest), 8u);
  EXPECT_EQ(rest, (std::vector<float>{5, 6, 7, 8, 12, 13, 14, 15}));
}

// The engine's thread writes while the device's thread reads: every sample arrives once and
// in order.
TEST(SampleRingTest, HandsSamplesAcrossThreadsInOrder) {
  // A float holds integers exactly up to 2^24, so each value can double as its own index.
  constexpr int kTotal = 200000;
  SampleRing ring(256, 2);
  std::thread writer([&] {
    std::vector<float> block(64);
    for (int next = 0; next < kTotal;) {
      const int n = std::min<int>(static_cast<int>(block.size()), kTotal - next);
      std::iota(block.begin(), block.begin() + n, static_cast<float>(next));
      // A nearly full ring takes only part of the block; the values it refused are generated again
      // on the next turn.
      next += static_cast<int>(ring.Write(std::span<const float>(block.data(), n)));
    }
  });
  std::vector<float> received;
  std::vector<float> out(96);
  while (static_cast<int>(received.size()) < kTotal) {
    const std::size_t n = ring.Read(out);
    // Only the first n samples are real, the rest of `out` is padding.
    received.insert(received.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }
  writer.join();
  for (int i = 0; i < kTotal; ++i) ASSERT_EQ(received[static_cast<std::size_t>(i)], i);
}

}  // namespace
}  // namespace lumora::platform
