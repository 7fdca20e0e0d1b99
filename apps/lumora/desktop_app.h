#pragma once

#include <memory>
#include <string>

#include "apps/lumora/observed_host.h"
#include "apps/lumora/options.h"
#include "engine/core/frame_runner.h"
#include "engine/services/application.h"

namespace lumora::engine {
class AudioOutput;
class Renderer;
class TypeRegistry;
}  // namespace lumora::engine
namespace lumora::platform {
class BundleCatalog;
class CatalogContentLoaders;
class CurlWebRequests;
class SimulatedAR;
class SimulatedFaceTracking;
class DesktopMediaSharing;
class FfmpegVideoRecorder;
class SimulatedPermissions;
}  // namespace lumora::platform

namespace lumora::desktop {

// The composition root of a desktop run: builds the platform services, hands them to a world,
// and loads the app scene. The world runs on a fixed delta; `Frame()` runs one frame.
class DesktopApp final : public engine::Application {
 public:
  // The built content (packaged + remote folders) the app uses by default.
  static std::filesystem::path BuiltContentDir();
  // The path of the scene the module starts with.
  static constexpr const char* kAppScene = "scenes/App";
  // The packaged text asset that holds where the remote data files are.
  static constexpr const char* kRemoteDataLocation = "deployment/remote-data-location";

  explicit DesktopApp(Options options);
  ~DesktopApp() override;

  // Builds everything and asks for the app scene; false (with the reason) when a service
  // cannot be made (an unwritable data folder, missing built content).
  bool Start(std::string& error);
  // Before Start: a window's renderer (used for screenshots too) and a sound device; without
  // them the run draws only for screenshots, headless, and plays no sound.
  void UseDevices(std::shared_ptr<engine::Renderer> renderer,
                  std::shared_ptr<engine::AudioOutput> audio);
  void Frame();

  void Quit() override { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  engine::World& world() { return runner_.world(); }
  engine::FrameRunner& runner() { return runner_; }
  ObservedHost& host() { return *host_; }
  // The simulator's answers to the permission dialogs (after Start).
  platform::SimulatedPermissions& permissions() { return *permissions_; }
  // The simulated AR room and its camera (after Start).
  platform::SimulatedAR& ar() { return *ar_; }
  // The simulated face in front of the front camera (after Start).
  platform::SimulatedFaceTracking& face() { return *face_; }
  const Options& options() const { return options_; }
  // The device's connection as a scripted session sets it (after Start): the reachability the
  // module asks, and every web request, file URLs included.
  void SetNetworkOnline(bool online);

 private:
  void SendStartMessage();

  Options options_;
  engine::FrameRunner runner_;
  std::shared_ptr<ObservedHost> host_;
  std::shared_ptr<platform::CurlWebRequests> web_;
  std::shared_ptr<platform::SimulatedPermissions> permissions_;
  std::shared_ptr<platform::SimulatedAR> ar_;
  std::shared_ptr<platform::SimulatedFaceTracking> face_;
  std::shared_ptr<platform::FfmpegVideoRecorder> recorder_;
  std::shared_ptr<platform::DesktopMediaSharing> sharing_;
  std::shared_ptr<platform::BundleCatalog> catalog_;
  std::shared_ptr<platform::CatalogContentLoaders> loaders_;
  std::shared_ptr<engine::TypeRegistry> registry_;
  std::shared_ptr<engine::Renderer> renderer_;
  std::shared_ptr<engine::AudioOutput> audio_;
  bool quitRequested_ = false;
  bool startSent_ = false;
};

}  // namespace lumora::desktop
