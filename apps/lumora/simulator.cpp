/*
 * Shows the app in a desktop window and feeds it simulated phone input. Open makes the window, the
 * renderer on its surface and the sound output, in that order. Around each app frame, BeforeFrame
 * sends window events to the engine's input, the simulated AR camera, the face and any permission
 * dialog, and AfterFrame closes the input frame and brings the title up to date.
 */
#include "apps/lumora/simulator.h"

#include <cstdlib>

#include "apps/lumora/app_status.h"
#include "apps/lumora/desktop_app.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "platform/ar/simulated_ar.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/face/face_pose_command.h"
#include "platform/face/simulated_face_tracking.h"
#include "platform/permissions/simulated_permissions.h"
#include "platform/render/gl_renderer.h"

namespace lumora::desktop {

namespace {

constexpr const char* kTitle = "Lumora";

// The phone held in the room: turning it (right-button drag, arrow keys) turns the AR camera
// as it turns the gyroscope; W, A, S, D walk with it.
void MoveARCamera(const SDL_Event& event, platform::SimulatedAR& ar) {
  constexpr float kStep = 0.1f;  // metres a key press
  if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_RMASK)) {
    // The relative motion is used, so the turn depends on how far the mouse moved and not on where
    // it is. Sharing WindowInput's scale keeps the camera and the gyroscope in step.
    ar.Turn(static_cast<float>(event.motion.xrel) * platform::WindowInput::kDegreesPerPixel,
            static_cast<float>(event.motion.yrel) * platform::WindowInput::kDegreesPerPixel);
    return;
  }
  // Key repeats are not filtered here, so a held key goes on turning or walking; ten W events add
  // up to 1 m.
  if (event.type != SDL_KEYDOWN) return;
  constexpr float kTurn = platform::WindowInput::kDegreesPerKey;
  switch (event.key.keysym.sym) {
    case SDLK_UP:
      ar.Turn(0, -kTurn);
      break;
    case SDLK_DOWN:
      ar.Turn(0, kTurn);
      break;
    case SDLK_LEFT:
      ar.Turn(-kTurn, 0);
      break;
    case SDLK_RIGHT:
      ar.Turn(kTurn, 0);
      break;
    case SDLK_w:
      ar.Move({0, 0, kStep});
      break;
    case SDLK_s:
      ar.Move({0, 0, -kStep});
      break;
    case SDLK_a:
      ar.Move({-kStep, 0, 0});
      break;
    case SDLK_d:
      ar.Move({kStep, 0, 0});
      break;
    default:
      break;
  }
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The person in front of the front camera: 1 smiles, 2 opens the mouth, 3 puckers, 4 blinks,
// each while held; 5 takes the face out of view and back; [ and ] turn the head 10° a press.
void PoseFace(platform::SimulatedFaceTracking& face, const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const bool down = event.type == SDL_KEYDOWN;
  // Indexed by the distance from SDLK_1, as the digit key codes are consecutive: key 3 gives index
  // 2, "pucker". The order must match the keys.
  static constexpr const char* kHeld[] = {"smile", "open", "pucker", "blink"};
  const SDL_Keycode key = event.key.keysym.sym;
  std::string ignored;
  // Key-up has to get through as well, since it sends the "0" that ends the expression. A repeated
  // key-down only sets "1" again.
  if (key >= SDLK_1 && key <= SDLK_4)
    platform::PoseFace(face, {kHeld[key - SDLK_1], down ? "1" : "0"}, ignored);
  // Repeats stop here, or holding 5 would flip the face in and out of view and a held bracket
  // would turn the head more than 10°.
  if (!down || event.key.repeat) return;
  if (key == SDLK_5) face.SetInView(!face.inView());
  if (key == SDLK_LEFTBRACKET) face.SetYaw(face.yaw() - 10);
  if (key == SDLK_RIGHTBRACKET) face.SetYaw(face.yaw() + 10);
}

}  // namespace

std::unique_ptr<Simulator> Simulator::Open(const engine::Screen& screen, std::string* error) {
  if (!HasDisplay()) {
    if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique. An early return below destroys
  // whatever has been opened so far.
  std::unique_ptr<Simulator> simulator(new Simulator());
  simulator->window_ = platform::SdlWindow::Open(kTitle, screen.width, screen.height, error);
  if (!simulator->window_) return nullptr;
  simulator->renderer_ =
      platform::GlRenderer::CreateForWindow(simulator->window_->Surface(), error);
  if (!simulator->renderer_) return nullptr;
  // Missing sound is not fatal: the reason is kept in `audioError_` and the simulator opens
  // without it.
  simulator->audio_ = platform::SdlAudioOutput::Open(&simulator->audioError_);
  simulator->title_ = kTitle;
  return simulator;
}

// Members are destroyed in reverse order of declaration, so the renderer reference is released
// before the window it draws into.
Simulator::~Simulator() = default;

bool Simulator::BeforeFrame(DesktopApp& app) {
  // Made on the first frame because it needs the Input of the app's world, and the app does not
  // exist yet when Open runs.
  if (!input_)
    input_ = std::make_unique<platform::WindowInput>(app.world().Global<engine::Input>());
  const engine::Screen& screen = app.world().Global<engine::Screen>();
  // The system's permission dialog: Y allows, N denies (the title bar asks).
  platform::SimulatedPermissions& permissions = app.permissions();
  return window_->PumpEvents(*input_, screen.width, screen.height, [&](const SDL_Event& event) {
    MoveARCamera(event, app.ar());
    PoseFace(app.face(), event);
    // Looked up for each event and not once per pump, since an answer given by one key press may
    // change which dialog the next one meets.
    const auto dialog = permissions.OpenDialog();
    if (!dialog || event.type != SDL_KEYDOWN) return;
    if (event.key.keysym.sym == SDLK_y) permissions.AnswerDialog(*dialog, true);
    if (event.key.keysym.sym == SDLK_n) permissions.AnswerDialog(*dialog, false);
  });
}

void Simulator::AfterFrame(DesktopApp& app) {
  if (input_) input_->EndFrame();
  const std::string states = CurrentStates(app.world());
  std::string title = states.empty() ? std::string(kTitle) : std::string(kTitle) + " - " + states;
  if (const auto dialog = app.permissions().OpenDialog()) {
    title += " | Allow Lumora to use the " + std::string(engine::PermissionKey(*dialog)) +
             "? Y allow, N deny";
  }
  // The window is touched only when the text changes, not on each frame.
  if (title != title_) {
    title_ = title;
    window_->SetTitle(title_);
  }
}

}  // namespace lumora::desktop
