/*
 * Builds the world the capture tests run in. Fake services are registered first, then the toast,
 * stamp and lens objects are created and wired together, and last the shell is started and one
 * frame is run. The world and the fixture's members share the same fakes, so a test sets a failure
 * or reads a result on the very object the capture uses. Hold plays a whole press on the record
 * button in simulated time, and the destructor removes the folder that the constructor made.
 */
#include "capture_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/services/files.h"
#include "src/capture/media_preview_panel.h"

namespace lumora::testing {

namespace {

// The data folder on disk; only what the capture asks for.
class TempFileSystem final : public engine::FileSystem {
 public:
  explicit TempFileSystem(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& persistentDataPath() const override { return root_; }
  const std::filesystem::path& packagedPath() const override { return root_; }
  bool Exists(const std::filesystem::path& path) const override {
    return std::filesystem::exists(path);
  }
  // create_directories returns false when the folder already exists, so the second check turns
  // that case into success.
  bool CreateDirectories(const std::filesystem::path& path, std::string&) override {
    return std::filesystem::create_directories(path) || std::filesystem::is_directory(path);
  }
  bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                       std::string&) override {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return true;
  }
  // A file that cannot be opened gives nullopt, while an empty file gives an empty string.
  std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                     std::string&) const override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

CaptureFixture::CaptureFixture() {
  // The process id keeps test processes that run side by side apart, and the address does the same
  // for fixtures alive together in one process.
  dataDir = std::filesystem::temp_directory_path() /
            ("lumora-capture-" + std::to_string(::getpid()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  std::filesystem::create_directories(dataDir);
  // Both sides are odd on purpose for the tests: a recording of this screen is expected to be
  // 1080x2340.
  world.Global<engine::Screen>() = engine::Screen{1081, 2341, 420};
  engine::ProvideService<engine::FileSystem>(world, std::make_shared<TempFileSystem>(dataDir));
  engine::ProvideService<engine::VideoRecorder>(world, recorder);
  // FakeRecorder holds each finish callback until Poll, so a stopped video is reported only if the
  // world keeps polling the recorder.
  engine::PumpVideoRecorder(world, *recorder);
  engine::ProvideService<engine::PhotoWriter>(world, photos);
  // One object serves as both gallery and share sheet, so a test finds saves and shares in the
  // same place.
  engine::ProvideService<engine::GallerySaver>(world, sharing);
  engine::ProvideService<engine::ShareSheet>(world, sharing);
  engine::ProvideService<engine::WallClock>(world, wallClock);

  engine::SceneObject& toastObject = world.CreateObject("toast", registry);
  toast = &toastObject.AddComponent<Toast>();
  toast->canvas = &world.CreateObject("toastCanvas", &toastObject).AddComponent<engine::Canvas>();
  view->Toast = toast;

  engine::SceneObject& stamps = world.CreateObject("stamps", registry);
  view->shareStampCanvas = &stamps.AddComponent<engine::Canvas>();
  view->standardStamp = &world.CreateObject("standard", &stamps);
  view->japanStamp = &world.CreateObject("japan", &stamps);
  // The stamps start hidden, so a test that sees them active knows that a capture turned them on.
  stamps.SetActive(false);

  camera = &world.CreateObject("LensCamera").AddComponent<engine::Camera>();
  engine::SceneObject& canvas = world.CreateObject("LensCanvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& buttonObject = world.CreateObject("RecordButton", &canvas);
  buttonObject.AddComponent<engine::RectTransform>();
  ringMaterial = &world.assets().Create<engine::Material>("record-ring");
  // The graphic gets its authored material before the button component is added. The button draws
  // through a copy and puts this one back when it is destroyed.
  buttonObject.AddComponent<engine::Image>().material = ringMaterial;
  capture = &buttonObject.AddComponent<MediaCapture>();
  button = &buttonObject.AddComponent<CameraRecordButton>();
  button->targetCamera = camera;
  capture->targetCamera = camera;
  RecordButtonEvents& events = RecordButtonEvents::Of(world);
  events.PreviewOpened.Add([this] { ++opened; });
  events.PreviewClosed.Add([this] { ++closed; });
  // Starting comes after the wiring, so components that begin to run here find their camera, toast
  // and stamps already set.
  Start();
  runner.RunFrame();
}

CaptureFixture::~CaptureFixture() {
  // With an error code, a failed removal is ignored instead of throwing a filesystem error out of
  // the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void CaptureFixture::Hold(double seconds, double after) {
  button->OnButtonDown();
  // Time passes only while frames run, so the press lasts exactly as long as this call simulates.
  runner.RunFor(seconds);
  button->OnButtonUp();
  runner.RunFor(after);
}

std::size_t CaptureFixture::PanelCount() const {
  return world.FindObjectsOfType<MediaPreviewPanel>(true).size();
}

}  // namespace lumora::testing
