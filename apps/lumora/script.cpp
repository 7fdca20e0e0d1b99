/*
 * Parses script text into steps and plays them against the running app. ParseScript checks command
 * names and argument counts before anything runs; BeforeFrame then runs steps in order until one
 * has to wait, fails or is the last. Run returns true when a step is done and false when it must
 * be tried again next frame, so what a step remembers between frames lives in members of the
 * runner. Fail also returns false, and the recorded failure is what tells the two apart.
 */
#include "apps/lumora/script.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "apps/lumora/ar_script_steps.h"
#include "apps/lumora/desktop_app.h"
#include "apps/lumora/element_visibility.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_timing_source.h"
#include "engine/catalog/catalog.h"
#include "engine/content/scene_template.h"
#include "engine/core/asset_database.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/text/number_format.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "platform/face/face_pose_command.h"
#include "platform/image/png_codec.h"
#include "platform/permissions/simulated_permissions.h"
#include "src/framework/managers.h"
#include "src/framework/state_machine.h"
#include "src/ui/toast_utils.h"

namespace lumora::desktop {

namespace {

// Seconds a waiting step is given when the script names no timeout. They are game time, except in
// wait-file.
constexpr double kDefaultTimeout = 10.0;

// Splits at spaces and tabs, with double quotes keeping blanks inside one argument: "Play Button"
// 5, quoted like that, gives Play Button and 5. A quote counts only at the start of an argument,
// and there is no escape, so a quoted argument cannot contain one. A pair of quotes with nothing
// between gives an empty argument.
bool SplitArgs(const std::string& text, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string arg;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return error = "unclosed quote", false;
      arg = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') arg.push_back(text[i++]);
    }
    out.push_back(std::move(arg));
  }
  return true;
}

// A command and how many arguments it accepts, both bounds included.
struct CommandInfo {
  const char* name;
  std::size_t minArgs;
  std::size_t maxArgs;
};
// The parser knows a command only through this table, while Run picks the handler by name. A name
// added here alone parses, then fails in Run's last line when its step is reached. Where a command
// takes an optional timeout, the upper bound has to leave room for it.
constexpr CommandInfo kCommands[] = {
    {"wait", 1, 1},         {"frames", 1, 1},       {"wait-state", 1, 2}, {"wait-log", 1, 2},
    {"wait-object", 1, 2},  {"tap", 1, 1},          {"drag", 3, 4},       {"send", 1, 99},
    {"expect-call", 1, 2},  {"expect-state", 1, 1}, {"expect-log", 1, 1}, {"shake", 0, 0},
    {"wait-visible", 1, 2}, {"wait-file", 1, 2},    {"wait-quit", 0, 1},  {"screenshot", 1, 1},
    {"expect-text", 2, 2},  {"wait-sound", 1, 2},   {"permission", 2, 3}, {"toast", 1, 3},
    {"camera-pose", 5, 5},  {"look-at", 3, 3},      {"add-plane", 5, 6},  {"face", 1, 2},
    {"flick", 3, 3},        {"wait-text", 2, 3},    {"network", 1, 1},    {"instantiate", 1, 2},
    {"hold", 1, 1},         {"release", 0, 0},      {"load-scene", 1, 1}, {"wait-beat", 0, 2},
    {"hold-at", 2, 2},
};

std::string NotVisible(const std::string& name, const std::string& why) {
  return "'" + name + "' is not visible: " + why;
}

// The steady clock does not jump when the system time is changed. Its start is arbitrary, so only
// differences between two readings mean anything.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Number(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

}  // namespace

// Appends to steps as it goes, so after an error the steps of the earlier lines are still in the
// vector.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // getline strips only the newline, so a file with Windows line ends would otherwise carry a
    // carriage return in each line's last argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    // Blank and comment lines are skipped but still counted, which keeps the numbers in error
    // messages equal to those in the file. A "#" further along a line is ordinary text.
    if (start == std::string::npos || line[start] == '#') continue;
    ScriptStep step;
    step.line = number;
    const std::size_t end = line.find_first_of(" \t", start);
    step.command = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // When only blanks follow the command, the line's size is used as the start, which gives an
    // empty rest; substr would throw for npos.
    if (end != std::string::npos)
      step.rest = line.substr(line.find_first_not_of(" \t", end) == std::string::npos
                                  ? line.size()
                                  : line.find_first_not_of(" \t", end));
    const CommandInfo* info = nullptr;
    for (const auto& c : kCommands) {
      if (step.command == c.name) info = &c;
    }
    if (!info)
      return error = "line " + std::to_string(number) + ": unknown command '" + step.command + "'",
             false;
    std::string why;
    // send keeps its text whole, because splitting would eat the quotes of a JSON message: send
    // {"a": 1} has the single argument {"a": 1}. With no text it has no arguments and fails the
    // count check below.
    if (step.command != "send" && !SplitArgs(step.rest, step.args, why)) {
      return error = "line " + std::to_string(number) + ": " + why, false;
    }
    if (step.command == "send" && !step.rest.empty()) step.args = {step.rest};
    if (step.args.size() < info->minArgs || step.args.size() > info->maxArgs) {
      return error = "line " + std::to_string(number) + ": '" + step.command + "' takes " +
                     std::to_string(info->minArgs) +
                     (info->maxArgs != info->minArgs ? " to " + std::to_string(info->maxArgs)
                                                     : std::string()) +
                     " arguments",
             false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

// The sink captures this, so the runner must stay at one address and the app must outlive it; the
// destructor removes the sink. log_ starts empty, so the log steps see only what is logged from
// here on.
ScriptRunner::ScriptRunner(DesktopApp& app, std::vector<ScriptStep> steps)
    : app_(app), steps_(std::move(steps)) {
  sink_ = app_.world().log().AddSink([this](const engine::LogEntry& e) { log_.push_back(e); });
}

ScriptRunner::~ScriptRunner() { app_.world().log().RemoveSink(sink_); }

// Returns true while the script needs another frame, and false once it has ended or failed. Steps
// that finish at once share a frame: a toast, a send and a wait in a row all start in the same
// call, and only the wait holds the script back.
bool ScriptRunner::BeforeFrame() {
  while (!finished()) {
    if (!Run(steps_[next_])) return !failed();
    ++next_;
    // Cleared only when a step completes, so a retried step keeps its start time and progress, and
    // the next one begins with its own.
    waitingSince_.reset();
    wallSince_.reset();
    gestureMoves_.reset();
    beatWait_.reset();
  }
  return false;
}

// The false result lets a handler end with "return Fail(...)" or "condition || Fail(...)".
bool ScriptRunner::Fail(const ScriptStep& step, const std::string& why) {
  failure_ = "line " + std::to_string(step.line) + " (" + step.command + "): " + why;
  return false;
}

// The clock starts at the first unsuccessful try and not when the script does: a step first tried
// at game time 12 with a timeout of 10 fails in the first frame at 22 or later. A timeout of 0
// fails on the first try. When this returns true, failure_ is already set, so callers can append
// what they were waiting for.
bool ScriptRunner::TimedOut(const ScriptStep& step, double timeout) {
  const double now = app_.world().time().time;
  if (!waitingSince_) waitingSince_ = now;
  if (now - *waitingSince_ < timeout) return false;
  Fail(step, "still waiting after " + engine::FormatGeneral(timeout, 7) + " s");
  return true;
}

// Searches everything logged since the runner was made, and matches are not used up. A wait-log
// therefore passes at once if an earlier step already caused the line.
bool ScriptRunner::LogHas(const std::string& text) const {
  for (const auto& e : log_) {
    if (e.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// True if any loaded machine is in the state; the name must match in full. A machine with no
// current state is passed over.
bool ScriptRunner::StateIs(const std::string& name) const {
  for (StateMachine* machine : app_.world().assets().FindLoaded<StateMachine>()) {
    if (State* s = machine->GetCurrentState(); s && s->name() == name) return true;
  }
  return false;
}

bool ScriptRunner::Run(const ScriptStep& step) {
  engine::World& world = app_.world();
  const auto& a = step.args;
  double number = 0;
  double timeout = kDefaultTimeout;
  const bool waits = step.command.rfind("wait-", 0) == 0;
  // The number of arguments at which the last one is a timeout. "wait-text Title Hello 5" has
  // three, so 5 is the timeout; with two, the default stays. "wait-beat 0.5" has one, so 0.5 is
  // left to be the offset. Plain "wait" lacks the "wait-" prefix and is not affected.
  const std::size_t timeoutAt = step.command == "wait-quit"   ? 1u
                                : step.command == "wait-text" ? 3u
                                                              : 2u;
  if ((waits && a.size() == timeoutAt) || (step.command == "permission" && a.size() == 3) ||
      (step.command == "instantiate" && a.size() == 2)) {
    if (!Number(a.back(), timeout)) return Fail(step, "the timeout must be a number");
  }

  if (step.command == "wait" || step.command == "frames") {
    if (!Number(a[0], number) || number < 0) return Fail(step, "needs a number");
    // For frames this member holds a frame count instead of a time. Both start from the value at
    // the first try, so "frames 3" is done when the count has risen by three.
    if (!waitingSince_)
      waitingSince_ = step.command == "wait" ? world.time().time : world.time().frameCount;
    const double elapsed = step.command == "wait" ? world.time().time - *waitingSince_
                                                  : world.time().frameCount - *waitingSince_;
    // Summed frame times can end a hair below the target. The margin lets an elapsed 0.9999999999
    // satisfy "wait 1" instead of costing one more frame.
    return elapsed + 1e-9 >= number;
  }
  if (step.command == "wait-state" || step.command == "wait-log" || step.command == "wait-object") {
    const bool done = step.command == "wait-state" ? StateIs(a[0])
                      : step.command == "wait-log" ? LogHas(a[0])
                                                   : world.FindObject(a[0]) != nullptr;
    if (!done) TimedOut(step, timeout);  // fails the script once the timeout has passed
    return done;
  }
  if (step.command == "wait-sound") {
    bool playing = false;
    // One playing source is enough, and part of its clip's name will do.
    for (engine::AudioSource* source : world.FindObjectsOfType<engine::AudioSource>()) {
      playing = playing || (source->isPlaying() && source->clip &&
                            source->clip->name().find(a[0]) != std::string::npos);
    }
    if (!playing) TimedOut(step, timeout);
    return playing;
  }
  if (step.command == "wait-beat") return WaitBeat(step, timeout);
  if (step.command == "wait-quit") {
    if (!app_.quitRequested()) TimedOut(step, timeout);
    return app_.quitRequested();
  }
  if (step.command == "wait-visible") {
    const engine::SceneObject* object = world.FindObject(a[0]);
    const std::string why =
        object ? WhyNotVisible(*object, true) : "no active object is named '" + a[0] + "'";
    if (why.empty()) return true;
    // The reason comes from this last try, so the message tells what was still hiding the element
    // when time ran out.
    if (TimedOut(step, timeout)) failure_ += "; " + (object ? NotVisible(a[0], why) : why);
    return false;
  }
  if (step.command == "wait-file") {
    // Something outside the module (a test driving a server) says it is ready; wall time,
    // since game time runs as fast as the machine allows.
    if (std::filesystem::exists(a[0])) return true;
    if (!wallSince_) wallSince_ = WallSeconds();
    // Measured from the first try in real seconds, so TimedOut, which reads game time, cannot be
    // used here.
    if (WallSeconds() - *wallSince_ >= timeout) return Fail(step, "no file " + a[0] + " yet");
    return false;
  }
  if (step.command == "expect-text" || step.command == "wait-text") {
    const engine::SceneObject* object = world.FindObject(a[0]);
    auto* text = object ? object->GetComponentInChildren<engine::Text>() : nullptr;
    const bool shows = text && text->text.find(a[1]) != std::string::npos;
    if (step.command == "wait-text") {
      // TimedOut has to come before the test of text: the step must also fail when there is no
      // text, and only the added detail depends on having one.
      if (!shows && TimedOut(step, timeout) && text) failure_ += "; it shows '" + text->text + "'";
      return shows;
    }
    // expect-text does not wait. It fails on the first of three causes: no object, no text in it,
    // or other text.
    if (!object) return Fail(step, "no active object named '" + a[0] + "'");
    if (!text) return Fail(step, "'" + a[0] + "' shows no text");
    if (!shows) return Fail(step, "'" + a[0] + "' shows '" + text->text + "'");
    return true;
  }
  if (step.command == "network") {
    if (a[0] != "online" && a[0] != "offline") return Fail(step, "needs online or offline");
    app_.SetNetworkOnline(a[0] == "online");
    return true;
  }
  if (step.command == "expect-state")
    return StateIs(a[0]) || Fail(step, "the current states are not '" + a[0] + "'");
  if (step.command == "expect-log")
    return LogHas(a[0]) || Fail(step, "no log line has '" + a[0] + "'");
  if (step.command == "expect-call") {
    // Goes through all calls recorded so far, not just those since the previous step. A call of
    // the right name without the wanted text does not end the search, as a later one may have it.
    for (const auto& call : app_.host().calls()) {
      if (call.method != a[0]) continue;
      if (a.size() == 1) return true;
      for (const auto& arg : call.args) {
        if (arg.find(a[1]) != std::string::npos) return true;
      }
    }
    return Fail(step,
                "no host call " + a[0] + (a.size() > 1 ? " with '" + a[1] + "'" : std::string()));
  }
  if (step.command == "permission") {
    // A person answers the system's dialog once it is on screen.
    const auto permission = engine::PermissionFromKey(a[0]);
    if (!permission)
      return Fail(step, "no permission '" + a[0] + "' (camera, microphone, storage)");
    if (a[1] != "allow" && a[1] != "deny") return Fail(step, "answer allow or deny");
    // A false result means there was nothing to answer yet, so the step tries again each frame
    // until the timeout.
    if (app_.permissions().AnswerDialog(*permission, a[1] == "allow")) return true;
    if (TimedOut(step, timeout)) failure_ += "; no " + a[0] + " dialog was shown";
    return false;
  }
  if (step.command == "toast") {
    // What an experience does to show a tip: by copy key, at a placement, for a time.
    static constexpr const char* kPositions[] = {"bottom", "top", "middle", "speech", "audio"};
    int position = 0;
    // The index found here is cast to ToastPosition, so kPositions must keep the order of that
    // enum. With no placement given it stays 0, which is bottom.
    if (a.size() > 1) {
      while (position < 5 && a[1] != kPositions[position]) ++position;
      if (position == 5) return Fail(step, "placements are bottom, top, middle, speech, audio");
    }
    if (a.size() > 2 && !Number(a[2], number)) return Fail(step, "the duration must be a number");
    // number is still 0 when the script gives no duration.
    ToastUtils::ShowLocalisedToast(world, a[0], static_cast<ToastPosition>(position),
                                   static_cast<float>(number), 0.0f);
    return true;
  }
  if (step.command == "face") {
    std::string why;
    return platform::PoseFace(app_.face(), a, why) || Fail(step, why);
  }
  if (step.command == "instantiate") {
    // An authored template from the catalog, built into the main scene (the registry's, which
    // lives for the whole run) as content would build it.
    auto* catalog = engine::GetService<engine::Catalog>(world);
    if (!catalog) return Fail(step, "no catalog to load " + a[0] + " from");
    // The load is started once and kept across frames; without the member, every retry would start
    // another.
    if (!pendingTemplate_) pendingTemplate_ = catalog->LoadAsset(a[0]);
    if (!pendingTemplate_->isDone()) {
      if (TimedOut(step, timeout)) {
        failure_ += "; the template " + a[0] + " did not load";
        pendingTemplate_.reset();
      }
      return false;
    }
    // Moved out before the checks, so the member is empty for the next instantiate step however
    // this one ends. BeforeFrame does not reset it as it does the other wait state.
    auto loaded = std::move(pendingTemplate_);
    auto* source = dynamic_cast<engine::SceneTemplate*>(loaded->result.Get());
    if (!loaded->succeeded() || !source)
      return Fail(step, a[0] + " is not a loadable template: " + loaded->error());
    Managers* registry = Managers::instance(world);
    if (!registry) return Fail(step, "no main scene to build " + a[0] + " in");
    engine::Instantiate(*source, registry->sceneObject().scene());
    return true;
  }
  if (step.command == "send") {
    // Only queues the message; it is delivered when the host's TakeMessages is next called, where
    // a bridge object name, if set, replaces "NativeBridge".
    app_.host().Queue({"NativeBridge", "OnNativeMessage", a[0]});
    return true;
  }
  if (step.command == "screenshot") {
    auto* renderer = engine::GetService<engine::Renderer>(world);
    if (!renderer || app_.options().screenshots.empty())
      return Fail(step, "screenshots need --screenshots DIR");
    engine::Bitmap screen;
    // A headless run draws the screen here, as it reads it; a window's shows the last frame.
    if (!world.Global<engine::RenderSystem>().ReadScreen(screen))
      return false;  // nothing drawn yet: next frame
    const auto file = app_.options().screenshots / (a[0] + ".png");
    const std::string error = platform::WritePngFile(file, screen);
    // An empty string from the writer means the file was written.
    return error.empty() || Fail(step, error);
  }
  if (IsARStep(step.command)) {
    std::string why;
    return RunARStep(step.command, a, app_.ar(), why) || Fail(step, why);
  }
  if (step.command == "shake") {
    world.Global<engine::Input>().SetAcceleration({0, 0, 4.0f});
    return true;
  }
  // Once the finger is down, the gesture goes on from its stored start without looking the element
  // up again, since the drag itself may move or cover it. This has to come before the branch that
  // presses, or each frame would press anew.
  if ((step.command == "drag" || step.command == "flick") && gestureMoves_) return Gesture(step);
  if (step.command == "load-scene") {  // an addressable scene over what is on screen
    auto* catalog = engine::GetService<engine::Catalog>(world);
    if (!catalog) return Fail(step, "no catalog");
    catalog->LoadScene(a[0], engine::LoadSceneMode::Additive);
    return true;
  }
  if (step.command == "release") {
    world.Global<engine::Input>().MouseUp();
    return true;
  }
  if (step.command == "hold-at") {  // a finger on the scene itself, such as a floor
    double fx = 0, fy = 0;
    // "hold-at 0.5 0.25" on a screen of 1080 by 1920 presses at (540, 480). The finger stays down
    // until a release step.
    if (!Number(a[0], fx) || !Number(a[1], fy) || fx < 0 || fx > 1 || fy < 0 || fy > 1)
      return Fail(step, "needs FX and FY, fractions 0..1 of the screen from the bottom left");
    const engine::Vector2 screen = world.Global<engine::Screen>().size();
    world.Global<engine::Input>().MouseDown(
        {static_cast<float>(fx) * screen.x, static_cast<float>(fy) * screen.y});
    return true;
  }
  if (step.command == "tap" || step.command == "drag" || step.command == "flick" ||
      step.command == "hold") {
    // These four retry each frame until the element exists, can be seen and can be touched. All
    // three waits share one clock, so together they get the default timeout, not ten seconds each.
    engine::SceneObject* object = world.FindObject(a[0]);
    if (!object) {
      if (TimedOut(step, kDefaultTimeout)) failure_ += "; no active object is named '" + a[0] + "'";
      return false;
    }
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return Fail(step, "'" + a[0] + "' is not a UI element");
    // An element shrunk to nothing (mid-way through a hide) or not drawn is not there to
    // touch, even though its centre is still a point on the screen.
    if (const std::string why = WhyNotVisible(*object, false); !why.empty()) {
      if (TimedOut(step, kDefaultTimeout)) failure_ += "; " + NotVisible(a[0], why);
      return false;
    }
    // The rect is in the element's own space; TransformPoint brings its centre to the coordinates
    // that the raycast and the pointer take.
    const engine::Vector3 centre = object->transform().TransformPoint(rect->rect().center());
    // A person waits until the element can be touched: nothing covers it (a fading screen,
    // another panel) and no canvas group makes it non-interactive.
    const engine::SceneObject* hit =
        world.Global<engine::EventSystem>().Raycast(centre.xy()).object;
    // A hit on a child counts, such as the label on a button, and so does one on a parent, such as
    // the button when the step names its label. A hit on a sibling means something else is in the
    // way.
    const bool reachable = hit &&
                           (hit == object || hit->IsChildOf(*object) || object->IsChildOf(*hit)) &&
                           engine::CanvasGroup::InteractionAllowed(*object);
    if (!reachable) {
      if (TimedOut(step, kDefaultTimeout)) {
        // A covered element can also be non-interactive, so both reasons may be added to the
        // message.
        failure_ += hit ? "; '" + hit->name() + "' is over it" : "; nothing is hit at its centre";
        if (!engine::CanvasGroup::InteractionAllowed(*object))
          failure_ += "; it is not interactable";
      }
      return false;
    }
    auto& input = world.Global<engine::Input>();
    if (step.command == "tap") {
      // Press and release both happen before the frame runs.
      input.MouseDown(centre.xy());
      input.MouseUp();
      return true;
    }
    if (step.command == "hold") {  // until a release step
      input.MouseDown(centre.xy());
      return true;
    }
    // Checked before the press, so a bad number fails the step without leaving the finger down.
    double dx = 0, dy = 0;
    if (!Number(a[1], dx) || !Number(a[2], dy)) return Fail(step, "needs DX and DY in pixels");
    start_ = centre.xy();
    input.MouseDown(start_);
    // Zero differs from empty: it marks the press as made, and from the next frame on Run goes to
    // Gesture.
    gestureMoves_ = 0;
    return false;
  }
  // Reached by a command that is in the table but has no branch above.
  return Fail(step, "cannot run this command");
}

// Waits for a beat of the playing music, shifted by an optional fraction of a beat: 0.5 aims
// halfway between two beats. Whole beats are refused as offsets.
bool ScriptRunner::WaitBeat(const ScriptStep& step, double timeout) {
  double offset = 0;
  if (!step.args.empty() && (!Number(step.args[0], offset) || offset <= -1 || offset >= 1))
    return Fail(step, "the offset is a fraction of a beat, between -1 and 1");
  // The music the beat clock follows: a timing source whose audio is playing.
  const engine::MusicTimingSource* music = nullptr;
  // The first source that qualifies is followed. The pointer is looked up afresh on each try, so
  // it is never kept across frames.
  for (engine::MusicTimingSource* source :
       app_.world().FindObjectsOfType<engine::MusicTimingSource>()) {
    if (source->isActiveAndEnabled() && source->timing && source->audioSource &&
        source->audioSource->isPlaying() && source->audioSource->clip) {
      music = source;
      break;
    }
  }
  if (!music) {
    if (TimedOut(step, timeout)) failure_ += "; no music with a beat map is playing";
    return false;
  }
  // Made on the first try that finds music and kept until the step completes, so one object sees
  // the beat time of each later frame.
  if (!beatWait_) beatWait_.emplace(offset);
  const double loopBeats = music->timing->tempo.BeatTime(music->audioSource->clip->samples());
  if (beatWait_->Reached(music->GetMusicBeatTime(), loopBeats)) return true;
  // The result is false whether the step waits on or has just failed; BeforeFrame asks failed() to
  // tell which.
  TimedOut(step, timeout);
  return false;
}

// Runs once per frame after the press and returns true in the frame of the release. From press to
// release a drag takes twelve frames and a flick five.
bool ScriptRunner::Gesture(const ScriptStep& step) {
  double dx = 0, dy = 0;
  Number(step.args[1], dx);  // checked before the press
  Number(step.args[2], dy);
  // A drag in ten moves, one per frame after the press, then the release. A flick covers its
  // distance in three, so it leaves the finger fast and the content coasts on.
  const int moves = step.command == "flick" ? 3 : 10;
  auto& input = app_.world().Global<engine::Input>();
  if (*gestureMoves_ < moves) {
    ++*gestureMoves_;
    // Each position is worked out from the start and not from the previous move, so rounding does
    // not build up and the last move lands on the full distance. With DX 300, a flick goes to 100,
    // 200 and 300, and a drag goes in steps of 30.
    input.MouseMove(start_ + engine::Vector2{static_cast<float>(dx), static_cast<float>(dy)} *
                                 (static_cast<float>(*gestureMoves_) / static_cast<float>(moves)));
    return false;
  }
  // The release gets a frame of its own, so the last move is processed while the finger is still
  // down.
  input.MouseUp();
  return true;
}

}  // namespace lumora::desktop
