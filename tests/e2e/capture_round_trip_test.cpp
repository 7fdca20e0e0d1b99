// Real captures of a small lens: a camera over a spinning red cube with a 440 Hz tone playing,
// rendered headless through GL ES, recorded and encoded by FFmpeg, then read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/render_system.h"
#include "engine/services/service_pumps.h"
#include "engine/ui/screen.h"
#include "platform/capture/png_photo_writer.h"
#include "platform/files/local_file_system.h"
#include "platform/image/png_codec.h"
#include "platform/render/gl_renderer.h"
#include "platform/video/ffmpeg_video_recorder.h"
#include "src/capture/media_capture.h"

namespace lumora {
namespace {

// The screen is given this size and both tests check it again in the files, so a capture that was
// scaled, cropped or turned on its side fails.
constexpr int kWidth = 180, kHeight = 320;
constexpr double kToneHz = 440.0;

// What FFmpeg reads back from a file: the streams' shapes, and the sound decoded to mono.
struct Probe {
  // The defaults are what a file that cannot be opened yields, and they fail the checks: a frame
  // rate of 0/1 gives 0 == 30 * 1, which is false.
  int width = 0, height = 0;
  AVRational frameRate{0, 1};
  double seconds = 0;
  int videoFrames = 0;
  int sampleRate = 0;
  std::vector<float> mono;
};

// Reads the shape of the streams first, then decodes the audio packets alone; no picture is
// decoded. A file that does not open returns the zeroed Probe, and one without an audio stream
// leaves mono empty.
Probe ProbeFile(const std::string& path) {
  Probe p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return p;
  avformat_find_stream_info(format, nullptr);
  // The container's duration counts in AV_TIME_BASE units, a million to the second, so 3000000
  // becomes 3.0.
  p.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  AVCodecContext* audio = nullptr;
  int audioIndex = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      p.width = par->width;
      p.height = par->height;
      p.frameRate = format->streams[i]->avg_frame_rate;
      // This is the count stored in the container, which FFmpeg leaves at 0 when it is not known.
      p.videoFrames = static_cast<int>(format->streams[i]->nb_frames);
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      const AVCodec* codec = avcodec_find_decoder(par->codec_id);
      audio = avcodec_alloc_context3(codec);
      // The decoder needs the stream's parameters before it is opened, since they carry its setup
      // data as well as the rate and channels.
      avcodec_parameters_to_context(audio, par);
      avcodec_open2(audio, codec, nullptr);
      audioIndex = static_cast<int>(i);
      p.sampleRate = par->sample_rate;
    }
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const auto drain = [&] {
    // One packet may give no frame or several. The loop ends when the decoder wants more input,
    // and after the flush when it has nothing left.
    while (avcodec_receive_frame(audio, frame) == 0) {
      const int channels = frame->ch_layout.nb_channels;
      for (int s = 0; s < frame->nb_samples; ++s) {
        float sum = 0;
        // Samples are read as planar floats, one plane for each channel, so the decoder has to
        // deliver that format.
        for (int c = 0; c < channels; ++c) sum += reinterpret_cast<float*>(frame->data[c])[s];
        // The mean keeps the level of a tone that is equal in both channels: 0.5 and 0.5 give 0.5,
        // not 1.
        p.mono.push_back(sum / static_cast<float>(channels));
      }
    }
  };
  while (audio && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == audioIndex && avcodec_send_packet(audio, packet) == 0) drain();
    // Each packet read holds a reference, the skipped video packets included, and must give it
    // back before the next read.
    av_packet_unref(packet);
  }
  if (audio) {
    // A null packet tells the decoder that the input is over, so that it hands out the frames it
    // still holds. Without it the end of the sound would be missing.
    avcodec_send_packet(audio, nullptr);
    drain();
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&audio);
  avformat_close_input(&format);
  return p;
}

// The strength of one frequency in a signal (Goertzel), per sample.
double Power(const std::vector<float>& signal, double hz, int rate) {
  // The phase step per sample in radians, about 0.0576 for 440 Hz at 48000.
  const double w = 2.0 * std::numbers::pi * hz / rate;
  double s1 = 0, s2 = 0;
  for (float x : signal) {
    const double s = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // The result grows with the length: a pure sine of amplitude 0.5 over 144000 samples gives about
  // 0.5 * 0.5 * 144000 / 4 = 9000. An empty signal would divide zero by zero, so callers check the
  // size first.
  return (s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2) / static_cast<double>(signal.size());
}

// SetUp builds the whole lens and runs one frame. A test then moves time on with Spin, starts a
// capture and waits in RunUntilDone, which watches the two strings that the capture callbacks
// fill.
class CaptureRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LP_NUM_THREADS", "0", 0);  // rasterise on the calling thread, as the GL tests do
    // The process id keeps test processes that run side by side out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("lumora-capture-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    auto renderer = platform::GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer) << error;
    engine::AttachRenderer(world, renderer);
    world.Global<engine::Screen>() = {kWidth, kHeight};
    recorder = std::make_shared<platform::FfmpegVideoRecorder>(dir / "videos");
    engine::ProvideService<engine::VideoRecorder>(world, recorder);
    engine::PumpVideoRecorder(world, *recorder);
    engine::ProvideService<engine::PhotoWriter>(world,
                                                std::make_shared<platform::PngPhotoWriter>());
    engine::ProvideService<engine::FileSystem>(
        world, std::make_shared<platform::LocalFileSystem>(dir, dir));

    engine::SceneObject& eye = world.CreateObject("LensCamera");
    eye.transform().SetPosition({0, 0, -4});
    camera = &eye.AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // Pure blue behind pure red lets the photo test tell cube from background by exact pixel
    // values.
    camera->backgroundColor = engine::Color{0, 0, 1, 1};
    eye.AddComponent<engine::AudioListener>();

    cube = &world.CreateObject("Cube");
    auto& material = world.assets().Create<engine::Material>();
    // Unlit keeps the colour free of shading, which the exact comparison with 255, 0, 0 relies on.
    material.shader = "Unlit";
    material.SetColor(engine::Color{1, 0, 0, 1});
    cube->AddComponent<engine::MeshFilter>().mesh =
        &engine::PrimitiveMesh(world, engine::PrimitiveType::Cube);
    cube->AddComponent<engine::MeshRenderer>().sharedMaterial = &material;

    // One second of interleaved stereo: 48000 frames of two samples. 440 whole cycles fit into it,
    // so the loop joins without a click that would add other frequencies.
    std::vector<float> tone(48000 * 2);
    for (std::size_t i = 0; i < tone.size() / 2; ++i) {
      const auto v = static_cast<float>(
          0.5 * std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) / 48000.0));
      tone[2 * i] = tone[2 * i + 1] = v;
    }
    auto* clip = static_cast<engine::AudioClip*>(
        world.assets().Add(std::make_unique<engine::AudioClip>("tone", 2, 48000, std::move(tone))));
    speaker = &world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    speaker->clip = clip;
    speaker->loop = true;

    capture = &world.CreateObject("Capture").AddComponent<MediaCapture>();
    capture->targetCamera = camera;
    capture->captureComplete.Add([this](std::string path, CaptureType) { done = path; });
    capture->captureFailed.Add([this](CaptureType, std::string why) { failed = why; });
    runner.RunFrame();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Frames on the test clock while the encoder's worker runs on the wall clock.
  bool RunUntilDone(double wallSeconds) {
    // The limit is in real time because encoding takes real time, however fast the test clock
    // runs. On a timeout both strings are still empty, so the caller's failure message is blank.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (done.empty() && failed.empty() && std::chrono::steady_clock::now() < end) {
      runner.RunFrame();
      std::this_thread::yield();
    }
    return !done.empty();
  }
  void Spin(double seconds) {
    // The step has to match the runner's own frame time, or the recording would not last the
    // seconds asked for. Three seconds are about 180 frames.
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      cube->transform().SetLocalEulerAngles({0, static_cast<float>(t * 90.0), 30});
      runner.RunFrame();
    }
  }

  std::filesystem::path dir;
  engine::FrameRunner runner;
  // Bound to the runner's world, so runner must stay declared above it.
  engine::World& world = runner.world();
  std::shared_ptr<platform::FfmpegVideoRecorder> recorder;
  engine::Camera* camera = nullptr;
  engine::SceneObject* cube = nullptr;
  engine::AudioSource* speaker = nullptr;
  MediaCapture* capture = nullptr;
  // Empty means that no answer has come yet. Neither is cleared after a capture, so a second one
  // in the same test would have to reset them first.
  std::string done, failed;
};

TEST_F(CaptureRoundTripTest, ThreeSecondsOfVideoCarryTheirSizeRateLengthAndSound) {
  speaker->Play();
  ASSERT_TRUE(capture->StartRecordingVideo());
  Spin(3.0);
  capture->StopRecordingVideo();
  ASSERT_TRUE(RunUntilDone(30.0)) << failed;
  EXPECT_EQ(std::filesystem::path(done).extension(), ".mp4");
  const Probe p = ProbeFile(done);
  EXPECT_EQ(p.width, kWidth);
  EXPECT_EQ(p.height, kHeight);
  // Compared without dividing, so 30/1 and 30000/1000 both pass while 30000/1001 does not.
  EXPECT_EQ(p.frameRate.num, 30 * p.frameRate.den);
  EXPECT_NEAR(p.seconds, 3.0, 0.1);
  // Three seconds at 30 frames each, though Spin steps at 60: the recorder must not keep every
  // rendered frame.
  EXPECT_NEAR(p.videoFrames, 90, 2);
  ASSERT_EQ(p.sampleRate, 48000);
  // More than two of the three seconds, leaving room for what the codec adds or trims at the ends.
  ASSERT_GT(p.mono.size(), 48000u * 2);
  // The tone that played, and not noise: 440 Hz dwarfs a neighbouring frequency.
  EXPECT_GT(Power(p.mono, kToneHz, 48000), 100.0 * Power(p.mono, 1000.0, 48000));
  // The ratio alone could be met by a nearly silent track, so the tone also needs a minimum
  // strength.
  EXPECT_GT(Power(p.mono, kToneHz, 48000), 0.01);
  std::size_t partials = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "videos")) {
    partials += entry.path().extension() == ".partial";
  }
  EXPECT_EQ(partials, 0u);
}

TEST_F(CaptureRoundTripTest, APhotoIsThePngOfWhatTheCameraSees) {
  Spin(0.1);
  capture->TakeScreenshot({});
  ASSERT_TRUE(RunUntilDone(5.0)) << failed;
  auto png = platform::ReadPngFile(done);
  ASSERT_TRUE(png.image) << png.error;
  const engine::Bitmap& image = *png.image;
  EXPECT_EQ(image.width(), kWidth);
  EXPECT_EQ(image.height(), kHeight);
  // Exact equality is possible because PNG is lossless; the cube covers the centre at whatever
  // angle Spin left it.
  EXPECT_EQ(image.At(kWidth / 2, kHeight / 2), (engine::Rgba8{255, 0, 0, 255}));  // the cube
  EXPECT_EQ(image.At(2, 2), (engine::Rgba8{0, 0, 255, 255}));                     // the background
}

}  // namespace
}  // namespace lumora
