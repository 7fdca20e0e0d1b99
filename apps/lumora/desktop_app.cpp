#include "apps/lumora/desktop_app.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "apps/lumora/ar_settings.h"
#include "apps/lumora/deployment_values.h"
#include "apps/lumora/permission_settings.h"
#include "apps/lumora/settings_file.h"
#include "engine/audio/audio_decoder.h"
#include "engine/audio/audio_output.h"
#include "engine/content/engine_types.h"
#include "engine/content/messages.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/services.h"
#include "engine/network/reachability.h"
#include "engine/render/bitmap_decoder.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/services/ar_service.h"
#include "engine/services/files.h"
#include "engine/services/media_sharing.h"
#include "engine/services/photo_writer.h"
#include "engine/services/recorded_screen_sleep.h"
#include "engine/services/service_pumps.h"
#include "engine/ui/screen.h"
#include "platform/ar/simulated_ar.h"
#include "platform/audio/sndfile_audio_decoder.h"
#include "platform/capture/desktop_media_sharing.h"
#include "platform/capture/png_photo_writer.h"
#include "platform/catalog/bundle_catalog.h"
#include "platform/catalog/catalog_content_loaders.h"
#include "platform/catalog/web_fetcher.h"
#include "platform/face/simulated_face_tracking.h"
#include "platform/files/local_file_system.h"
#include "platform/host/console_host.h"
#include "platform/host/terminal_text.h"
#include "platform/image/png_bitmap_decoder.h"
#include "platform/model/gltf_model_decoder.h"
#include "platform/network/linux_reachability.h"
#include "platform/permissions/simulated_permissions.h"
#include "platform/prefs/sqlite_preferences.h"
#include "platform/render/gl_renderer.h"
#include "platform/video/ffmpeg_video_decoding.h"
#include "platform/video/ffmpeg_video_recorder.h"
#include "platform/web/curl_web_requests.h"
#include "platform/web/network_settings.h"
#include "src/app/app_types.h"
#include "src/app/native_bridge.h"
#include "src/framework/data_assets.h"
#include "src/loading/addressables_end_points.h"

#ifndef LUMORA_BUILT_CONTENT_DIR
#error "LUMORA_BUILT_CONTENT_DIR names the folder lumora-content build writes"
#endif

namespace lumora::desktop {

namespace fs = std::filesystem;

namespace {

bool IsUrl(const std::string& text) { return text.find("://") != std::string::npos; }

// The network limits of the deployment settings file (its "network" group); defaults without.
bool ReadNetworkSettingsFrom(SettingsFile& file, platform::NetworkSettings& settings,
                             std::string& error) {
  std::optional<std::string> group;
  if (!file.Section("network", group, error)) return false;
  if (!group || platform::ReadNetworkSettings("{\"network\":" + *group + "}", settings, error)) {
    return true;
  }
  error = "settings file " + file.path().string() + ": " + error;
  return false;
}

}  // namespace

fs::path DesktopApp::BuiltContentDir() { return LUMORA_BUILT_CONTENT_DIR; }

DesktopApp::DesktopApp(Options options) : options_(std::move(options)), runner_(options_.fixedDt) {}

DesktopApp::~DesktopApp() = default;

bool DesktopApp::Start(std::string& error) {
  engine::World& w = world();
  w.Global<engine::Screen>() = options_.screen;
  // Logs go to stderr whatever else listens to them (a scripted session does).
  w.log().AddSink([level = options_.logLevel](const engine::LogEntry& e) {
    if (e.level < level) return;
    // Log texts carry what the host and servers sent: the terminal sees no control characters.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(engine::LogLevelName(e.level).size()),
                 engine::LogLevelName(e.level).data(), platform::EscapeForTerminal(e.text).c_str());
  });

  const fs::path dataDir = options_.dataDir.empty()
                               ? platform::LocalFileSystem::DefaultPersistentDataPath()
                               : options_.dataDir;
  const fs::path built = BuiltContentDir();
  const fs::path packaged = built / "packaged";
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec)
    return error = "cannot create the data folder " + dataDir.string() + ": " + ec.message(), false;
  if (!fs::is_directory(packaged)) {
    return error = "no built content at " + built.string() + " (build the lumora_content target)",
           false;
  }

  SettingsFile settings;
  if (!options_.settings.empty() && !settings.Load(options_.settings, error)) return false;
  platform::NetworkSettings network;
  if (!ReadNetworkSettingsFrom(settings, network, error)) return false;

  // Where the remote data and the catalog are: the dev server, a remote folder, the
  // deployment's location, or the content built with the app.
  std::string remote = options_.content;
  fs::path remoteRoot;
  if (remote.empty()) {
    std::optional<std::string> location;
    if (!settings.String("remote_data_location", location, error)) return false;
    remote = location.value_or("");
  }
  if (remote.empty()) remote = (built / "remote").string();
  if (!IsUrl(remote)) {
    remoteRoot = fs::absolute(remote);
    remote = engine::FileUrl(remoteRoot);
  }
  if (remote.back() != '/') remote += '/';

  engine::ProvideService<engine::Application>(
      w, std::shared_ptr<engine::Application>(this, [](auto*) {}));

  auto prefs = platform::SqlitePreferences::Open(dataDir / "preferences.sqlite", error);
  if (!prefs) return false;
  if (!prefs->keptAside().empty()) {
    w.log().Error(prefs->recovery());
  } else if (!prefs->recovery().empty()) {
    w.log().Warning(prefs->recovery());
  }
  engine::ProvideService<engine::Preferences>(
      w, std::shared_ptr<engine::Preferences>(std::move(prefs)));
  engine::ProvideService<engine::FileSystem>(
      w, std::make_shared<platform::LocalFileSystem>(dataDir, packaged));
  engine::ProvideService<engine::Reachability>(w, std::make_shared<platform::LinuxReachability>());
  engine::ProvideService<engine::ScreenSleep>(
      w, std::make_shared<engine::RecordedScreenSleep>(w.log()));
  engine::ProvideService<engine::AudioDecoder>(w,
                                               std::make_shared<platform::SndfileAudioDecoder>());
  engine::ProvideService<engine::ModelDecoder>(w, std::make_shared<platform::GltfModelDecoder>());
  face_ = platform::SimulatedFaceTracking::Attach(w);
  engine::ProvideService<engine::VideoDecoding>(w,
                                                std::make_shared<platform::FfmpegVideoDecoding>());

  // Captures: videos encode into the data folder, the gallery is an album folder of pictures.
  recorder_ = std::make_shared<platform::FfmpegVideoRecorder>(dataDir / "recordings");
  engine::ProvideService<engine::VideoRecorder>(w, recorder_);
  engine::PumpVideoRecorder(w, *recorder_);
  if (options_.headless) {
    // While a video is being written the clock stands still, as it nearly does on a phone,
    // where the file's end is written in real time: a headless run would otherwise spend as
    // much game time on it as the machine's load makes the encoder take, and what happens on
    // the clock meanwhile (a heartbeat, a script's timeout) would vary from run to run.
    w.AddFrameHook(engine::FrameStage::Poll, [recorder = recorder_.get()] {
      if (recorder->finishing()) recorder->WaitForFinished(std::chrono::seconds(5));
    });
  }
  engine::ProvideService<engine::PhotoWriter>(w, std::make_shared<platform::PngPhotoWriter>());
  // Pictures fetched by URL (a capture's preview, the web gallery) decode through libpng.
  engine::ProvideService<engine::BitmapDecoder>(w, std::make_shared<platform::PngBitmapDecoder>());
  sharing_ = std::make_shared<platform::DesktopMediaSharing>(
      options_.picturesDir.empty() ? platform::UserPicturesFolder() : options_.picturesDir);
  engine::ProvideService<engine::GallerySaver>(w, sharing_);
  engine::ProvideService<engine::ShareSheet>(w, sharing_);

  permissions_ = std::make_shared<platform::SimulatedPermissions>();
  if (!ApplyPermissionSettings(settings, *permissions_, error)) return false;
  engine::ProvideService<engine::DevicePermissions>(w, permissions_);
  engine::PumpPermissions(w, *permissions_);

  platform::CurlWebRequests::Options webOptions;
  webOptions.limits = network.web;
  web_ = std::make_shared<platform::CurlWebRequests>(webOptions);
  engine::ProvideService<engine::WebRequests>(w, web_);
  if (options_.headless) {
    // A headless run goes as fast as the machine allows, far ahead of the network; while a
    // transfer runs, each frame first waits briefly for its sockets, so a download takes a
    // few frames instead of thousands.
    w.AddFrameHook(engine::FrameStage::Poll, [web = web_.get()] {
      if (web->activeCount() > 0) web->WaitForActivity(std::chrono::milliseconds(2));
    });
  }
  engine::PumpWebRequests(w, *web_);

  auto console =
      std::make_unique<platform::ConsoleHost>(STDIN_FILENO, options_.hostOutput, "NativeBridge");
  ar_ = std::make_shared<platform::SimulatedAR>();
  if (!ApplyARSettings(settings, *ar_, *console, error)) return false;
  engine::ProvideService<engine::ARService>(w, ar_);
  engine::PumpAR(w, *ar_);
  host_ = std::make_shared<ObservedHost>(std::move(console));
  engine::ProvideService<engine::Host>(w, host_);
  host_->OnCall([this](const ObservedHost::Call& call) {
    // The desktop host answers the module's start-up the way the phone's host does.
    if (call.method == "OnPlexaInit") SendStartMessage();
  });
  w.AddFrameHook(engine::FrameStage::Poll, [this] {
    // Host messages go to whichever object carries the bridge.
    if (auto* bridge = world().FindObjectOfType<NativeBridge>(true))
      host_->SetBridgeObject(bridge->sceneObject().name());
  });
  engine::PumpHostMessages(w, *host_);

  registry_ = std::make_shared<engine::TypeRegistry>();
  engine::RegisterEngineTypes(*registry_);
  RegisterAppTypes(*registry_);
  engine::AddBuiltinMeshes(w);  // content names the primitives as "builtin/Sphere", ...
  engine::EnableMessages(w, registry_);
  auto packagedContent = std::make_shared<engine::PackagedContent>(packaged, registry_);
  w.AddSceneProvider(std::make_shared<engine::FileSceneProvider>(packagedContent));
  // The deployment's remote data location: the content's end points read it from this asset,
  // loaded now so that it is in place before the main scene refers to it.
  if (!packagedContent->LoadAsset(w.assets(), kRemoteDataLocation, error)) return false;
  if (auto* location = dynamic_cast<StringData*>(w.assets().Find(kRemoteDataLocation))) {
    location->DefaultValue = location->Value = remote;
  } else {
    return error = std::string(kRemoteDataLocation) + " is not a StringData", false;
  }
  if (!ApplyDeploymentValues(*packagedContent, w.assets(), settings, error)) return false;
  for (const std::string& name : settings.Unused()) {
    w.log().Warning(settings.path().string() + ": \"" + name +
                    "\" is not a setting of this build; ignored");
  }

  platform::BundleCatalog::Options catalogOptions;
  catalogOptions.catalogUrl = remote + "catalog.json";
  catalogOptions.cacheDirectory = dataDir / "bundles";
  catalogOptions.lastGoodCatalog = dataDir / "catalog.json";
  catalogOptions.contentRoot = remoteRoot;
  network.ApplyTo(catalogOptions);
  loaders_ =
      platform::CatalogContentLoaders::Install(catalogOptions, registry_, w, packagedContent);
  catalog_ = std::make_shared<platform::BundleCatalog>(
      w, std::make_shared<platform::WebFetcher>(web_), std::move(catalogOptions));
  engine::ProvideService<engine::Catalog>(w, catalog_);
  // Installed once, before anything asks the catalog: bundle URLs are re-targeted as the
  // authored end points say (unchanged unless their bypass is on).
  AddressablesEndPointsHelper::SetInternalIdTransform(w);

  if (audio_) engine::ProvideService<engine::AudioOutput>(w, audio_);
  if (!options_.screenshots.empty()) {
    fs::create_directories(options_.screenshots, ec);
    if (ec)
      return error = "cannot create " + options_.screenshots.string() + ": " + ec.message(), false;
  }
  // Drawing costs a GL context: without a window only runs that take screenshots have one, and
  // it draws only the frames they keep (software GL takes far longer than a frame's update).
  const bool onDemand = !renderer_ && !options_.screenshots.empty();
  if (onDemand) {
    renderer_ = platform::GlRenderer::CreateHeadless(&error);
    if (!renderer_) return error = "no renderer for screenshots: " + error, false;
  }
  if (renderer_) engine::AttachRenderer(w, renderer_);
  if (onDemand) w.Global<engine::RenderSystem>().SetDrawEveryFrame(false);

  w.LoadSceneAsync(kAppScene, engine::LoadSceneMode::Single);
  return true;
}

void DesktopApp::UseDevices(std::shared_ptr<engine::Renderer> renderer,
                            std::shared_ptr<engine::AudioOutput> audio) {
  renderer_ = std::move(renderer);
  audio_ = std::move(audio);
}

void DesktopApp::SendStartMessage() {
  if (startSent_ || options_.language.empty()) return;
  startSent_ = true;
  nlohmann::json message = {
      {"action", "start"}, {"language", options_.language}, {"contentId", options_.contentId}};
  host_->Queue({"NativeBridge", "OnNativeMessage", message.dump()});
}

void DesktopApp::Frame() { runner_.RunFrame(); }

void DesktopApp::SetNetworkOnline(bool online) {
  engine::ProvideService<engine::Reachability>(
      world(), std::make_shared<engine::ScriptedReachability>(online));
  web_->SetOffline(!online);
}

}  // namespace lumora::desktop
