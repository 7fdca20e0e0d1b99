/*
 * Plays an animator controller on a scene object. Each step advances every layer's playback and
 * transitions, blends the sampled clips into one pose, writes that pose to the bound objects and
 * then delivers the events playback has passed. Parameters set by callers sit in a table that
 * transition conditions read. Clip tracks and curves are resolved to numbered slots, and the pose
 * arrays are indexed by slot. Layer state and parameters are rebuilt when the controller changes,
 * so the entry points that change them call Prepare first.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {

namespace {

// A clip without keys still lasts a second, so normalized time keeps its meaning.
constexpr float kEmptyStateLength = 1.0f;

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float& Channel(Color& c, int axis) {
  return axis == 0 ? c.r : (axis == 1 ? c.g : (axis == 2 ? c.b : c.a));
}

// Goes down one name at a time through direct children: "Panel/Icon" finds Panel, then Icon inside
// it. An empty path gives the root itself, the first of several children with the same name wins,
// and a missing name ends the walk with null.
SceneObject* FindPath(SceneObject& root, const std::string& path) {
  SceneObject* at = &root;
  std::size_t start = 0;
  while (at && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    SceneObject* found = nullptr;
    for (std::size_t i = 0; i < at->childCount() && !found; ++i) {
      if (at->GetChild(i)->name() == part) found = at->GetChild(i);
    }
    at = found;
    start = end + 1;
  }
  return at;
}

int IndexIn(std::string_view name, std::initializer_list<std::string_view> names) {
  int i = 0;
  for (std::string_view n : names) {
    if (n == name) return i;
    ++i;
  }
  return -1;
}
int AxisOf(std::string_view suffix) { return IndexIn(suffix, {"x", "y", "z"}); }
int ChannelOf(std::string_view suffix) { return IndexIn(suffix, {"r", "g", "b", "a"}); }

// How a weighted value goes into what a slot holds: added to a layer's weighted sum, or moved
// towards from the pose below a partial layer.
enum class Mix { Add, Lerp };

// Mixes `weight` of `value` into `into`. With `align` (a rotation over one already there) the
// value is taken on the same hemisphere as `into`: q and -q are one rotation.
void MixInto(float* into, const float* value, int width, float weight, Mix mix, bool align) {
  float sign = 1.0f;
  if (align &&
      into[0] * value[0] + into[1] * value[1] + into[2] * value[2] + into[3] * value[3] < 0) {
    sign = -1.0f;
  }
  for (int k = 0; k < width; ++k) {
    // Add with 2 at weight 0.25 and 6 at weight 0.75 sums to 0.5 + 4.5 = 5. Lerp from 2 towards 6
    // at weight 0.25 gives 3.
    if (mix == Mix::Add)
      into[k] += value[k] * weight * sign;
    else
      into[k] += (value[k] * sign - into[k]) * weight;
  }
}

}  // namespace

// ---- parameters ----------------------------------------------------------------------------

Animator::Parameter* Animator::FindParameter(const std::string& name, AnimatorParameterType type,
                                             const char* what) {
  // Without this, a setter called before the first step would find an empty table and its value
  // would be lost.
  Prepare();
  auto it = parameters_.find(name);
  // A parameter of another type counts as missing: the caller gets a warning and nothing changes.
  if (it == parameters_.end() || it->second.type != type) {
    log().Warning("Animator on '" + sceneObject().name() + "': no " + what + " parameter '" + name +
                  "'");
    return nullptr;
  }
  return &it->second;
}

// Being const, this cannot prepare the animator, so the getters return false or 0 until something
// else has. It does not check the type either: GetBool also tells whether a trigger is still
// pending.
const Animator::Parameter* Animator::FindParameter(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : &it->second;
}

// The trigger stays set across steps until a transition that names it starts, or ResetTrigger
// clears it.
void Animator::SetTrigger(const std::string& name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger, "trigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger, "trigger")) p->b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Bool, "bool")) p->b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Float, "float")) p->f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Int, "int")) p->i = value;
}
bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = FindParameter(name);
  return p && p->b;
}
float Animator::GetFloat(const std::string& name) const {
  const Parameter* p = FindParameter(name);
  return p ? p->f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
  const Parameter* p = FindParameter(name);
  return p ? p->i : 0;
}

// ---- states --------------------------------------------------------------------------------

bool Animator::Prepare() {
  const AnimatorController* c = controller.Get();
  // By id as well as by address: a new controller may live where a destroyed one did; and
  // code may have changed the layers since.
  const std::uint64_t id = c ? c->instanceId() : 0;
  if (id == preparedId_ && (!c || c->layers.size() == layers_.size())) return c != nullptr;
  // Both must be set before the default states are looked up below, because FindState goes through
  // Live(), which compares them with the controller.
  prepared_ = c;
  preparedId_ = id;
  // Playback positions, parameter values and layer weights set in code all start over here. The
  // slots stay, since they depend on the object's hierarchy and not on the controller.
  layers_.clear();
  parameters_.clear();
  bindings_.clear();
  if (!c) return false;
  for (const AnimatorParameter& p : c->parameters) {
    parameters_[p.name] = {p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  layers_.resize(c->layers.size());
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& layer = c->layers[i];
    layers_[i].weight = i == 0 ? 1.0f : layer.weight;
    // With no default named, the first state is taken. A layer without states, or a default name
    // that is not found, gives -1, which StateOf turns into null so that nothing plays.
    const int state = layer.defaultState.empty()
                          ? (layer.states.empty() ? -1 : 0)
                          : FindState(static_cast<int>(i), layer.defaultState);
    layers_[i].current = {state, 0.0f};
  }
  return true;
}

// Returns the controller only while it is the one the layers were built for. Between assigning a
// new controller and the next Prepare this is null, so old state indices are not applied to new
// layers.
const AnimatorController* Animator::Live() const {
  const AnimatorController* c = controller.Get();
  return c && c == prepared_ && c->instanceId() == preparedId_ ? c : nullptr;
}

// The index is checked on every use, as a layer may have no state (-1) and code may shorten the
// state list without changing the layer count.
const AnimatorState* Animator::StateOf(int layer, int state) const {
  const AnimatorController* c = Live();
  if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return nullptr;
  const auto& states = c->layers[static_cast<std::size_t>(layer)].states;
  return state >= 0 && state < static_cast<int>(states.size())
             ? &states[static_cast<std::size_t>(state)]
             : nullptr;
}

int Animator::FindState(int layer, std::string_view name) const {
  const AnimatorController* c = Live();
  if (!c || layer < 0 || layer >= static_cast<int>(c->layers.size())) return -1;
  const auto& states = c->layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The result is always above zero, which Normalized, FireEvents and ApplyPose rely on when they
// divide by it or wrap with it.
float Animator::LengthOf(const AnimatorState* state) const {
  const float length = state && state->clip ? state->clip->length() : 0.0f;
  return length > 0.0f ? length : kEmptyStateLength;
}

// Time is not wrapped at the end of a loop: 5 s into a 2 s clip is 2.5, meaning two whole loops
// and a half. ChooseTransition needs the whole part to count loops.
float Animator::Normalized(int layer, const Playback& p) const {
  return p.time / LengthOf(StateOf(layer, p.state));
}

// Switches at once, without a fade, and drops any transition under way. Events before the new
// position do not fire, because only Advance queues them.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  Prepare();
  const int index = FindState(layer, state);
  // FindState also gives -1 for a layer out of range, so this check guards the indexing below too.
  if (index < 0) {
    log().Warning("Animator on '" + sceneObject().name() + "': no state '" + state + "' in layer " +
                  std::to_string(layer));
    return;
  }
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  float time = 0.0f;
  // Keeping the time lets a repeated Play of the current state carry on where it is; a different
  // state starts at 0. Otherwise the time is a fraction of the state's length: 0.5 of a 2 s clip
  // starts at 1 s.
  if (normalizedTime == kKeepTime) {
    time = run.current.state == index ? run.current.time : 0.0f;
  } else {
    time = normalizedTime * LengthOf(StateOf(layer, index));
  }
  run.current = {index, time};
  run.inTransition = false;
  run.next = {};
}

// A bad layer or a layer without a state gives a default-constructed info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const Playback& p = layers_[static_cast<std::size_t>(layer)].current;
  if (const AnimatorState* s = StateOf(layer, p.state)) {
    info = {s->name, Normalized(layer, p), LengthOf(s), s->speed, s->loop};
  }
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!IsInTransition(layer)) return info;
  const Playback& p = layers_[static_cast<std::size_t>(layer)].next;
  if (const AnimatorState* s = StateOf(layer, p.state)) {
    info = {s->name, Normalized(layer, p), LengthOf(s), s->speed, s->loop};
  }
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<std::size_t>(layer)].inTransition;
}

float Animator::TransitionWeight(int layer) const {
  if (!IsInTransition(layer)) return 0.0f;
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  return run.transitionDuration > 0
             ? std::clamp(run.transitionTime / run.transitionDuration, 0.0f, 1.0f)
             : 1.0f;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size())
             ? layers_[static_cast<std::size_t>(layer)].weight
             : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Prepared first, or a later rebuild would overwrite the new weight with the authored one.
  Prepare();
  // The base layer always counts whole.
  if (layer > 0 && layer < static_cast<int>(layers_.size())) {
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
  }
}

// ---- transitions ---------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions must hold, and an empty list holds. A condition whose parameter is unknown or
  // of an unfitting type blocks the transition.
  for (const AnimatorCondition& c : t.conditions) {
    const Parameter* p = FindParameter(c.parameter);
    if (!p || !c.Fits(p->type)) return false;
    const float value = p->type == AnimatorParameterType::Float ? p->f : static_cast<float>(p->i);
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = p->b;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !p->b;
        break;
      case AnimatorConditionMode::Greater:
        holds = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold loses its fraction before the comparison: 2.0 and 2.9 both match an
        // integer 2.
        holds = p->i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        holds = p->i != static_cast<int>(c.threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Runs only when a transition starts, so a trigger whose transition is still waiting for its exit
// time stays set. Layers share the parameters and are stepped in order, so a trigger used by layer
// 0 is already cleared when layer 1 checks it in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = parameters_.find(c.parameter);
    if (it != parameters_.end() && it->second.type == AnimatorParameterType::Trigger) {
      it->second.b = false;
    }
  }
}

const AnimatorTransition* Animator::ChooseTransition(int layer, float n0, float n1) const {
  // Reads prepared_ directly, so this may be called only after Prepare has returned true. n0 and
  // n1 are the normalized times before and after the step's advance.
  const AnimatorLayer& authored = prepared_->layers[static_cast<std::size_t>(layer)];
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState* state = StateOf(layer, run.current.state);
  const bool loop = state && state->loop;
  auto exitReached = [&](const AnimatorTransition& t) {
    if (!t.hasExitTime) return true;
    const float e = t.exitTime;
    // Looping states reach an exit time below 1 once in every loop; otherwise it is reached
    // once and stays reached.
    if (!loop || e >= 1.0f) return n1 >= e;
    // Counts how often the exit time has been passed. With e = 0.25, going from 1.2 to 1.3 moves
    // floor(0.95) = 0 to floor(1.05) = 1, so it was passed in this step; going from 1.3 to 1.4
    // stays at 1, so it was not.
    auto passes = [e](float n) { return n < e ? -1.0f : std::floor(n - e); };
    return passes(n1) > passes(n0);
  };
  // Transitions from any state take precedence over the state's own, and within each list the
  // first that can fire wins, so authored order matters.
  for (const AnimatorTransition& t : authored.anyStateTransitions) {
    const int to = FindState(layer, t.destination);
    // Without the self check, a bool that stays true would restart its destination state on every
    // step.
    if (to < 0 || !t.CanFire() || (to == run.current.state && !t.canTransitionToSelf)) continue;
    if (exitReached(t) && ConditionsHold(t)) return &t;
  }
  // A layer with no current state can still be left through an any-state transition, which is why
  // this check comes after that loop.
  if (!state) return nullptr;
  for (const AnimatorTransition& t : state->transitions) {
    if (FindState(layer, t.destination) < 0 || !t.CanFire()) continue;
    if (exitReached(t) && ConditionsHold(t)) return &t;
  }
  return nullptr;
}

void Animator::StartTransition(int layer, const AnimatorTransition& t) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const int to = FindState(layer, t.destination);
  ConsumeTriggers(t);
  // The offset is a fraction of the destination's length: 0.5 into a 2 s state starts it at 1 s.
  const Playback next{to, t.offset * LengthOf(StateOf(layer, to))};
  // With no duration there is nothing to fade, so the destination becomes current at once and its
  // first advance comes with the next step.
  if (t.duration <= 0.0f) {
    run.current = next;
    run.inTransition = false;
    return;
  }
  run.next = next;
  run.inTransition = true;
  run.transitionTime = 0.0f;
  run.transitionDuration = t.duration;
}

// During a transition this runs for both states, so both can fire events. The time keeps growing
// past the clip's end; ApplyPose wraps or clamps it when sampling.
void Animator::Advance(int layer, Playback& p, float delta) {
  const AnimatorState* state = StateOf(layer, p.state);
  if (!state) return;
  const float t0 = p.time;
  p.time += delta * state->speed;
  FireEvents(*state, t0, p.time);
}

void Animator::FireEvents(const AnimatorState& state, float t0, float t1) {
  // Written as a negation so that paused and backward playback, and a time that is not a number,
  // all fire nothing.
  if (!state.clip || state.clip->events.empty() || !(t1 > t0)) return;
  const float length = LengthOf(&state);
  // Each event fires once for every pass of its time in [t0, t1): a long frame that spans
  // several loops fires it once per loop, in time order.
  const long long first = state.loop ? static_cast<long long>(std::floor(t0 / length)) : 0;
  const long long last = state.loop ? static_cast<long long>(std::floor(t1 / length)) : 0;
  // A 2 s loop with an event at 0.5, stepped from 1.5 to 4.6, tries passes 0 to 2: 0.5 is too
  // early, while 2.5 and 4.5 fire. An event exactly at t1 waits for the next step, whose range
  // begins there, so it fires once. Time order within a pass comes from the sorting in
  // AnimationClip::Refresh.
  for (long long k = first; k <= last; ++k) {
    for (const AnimationEvent& e : state.clip->events) {
      const float at = e.time + static_cast<float>(k) * length;
      if (at >= t0 && at < t1) dueEvents_.push_back(e);
    }
  }
}

void Animator::DeliverEvents() {
  // Delivered once the step is over: a receiver may change the controller, play another state
  // or destroy this animator without pulling the step's state from under it.
  std::vector<AnimationEvent> due;
  // The queue is emptied before any receiver runs, so events queued by a nested step do not mix
  // with the ones being delivered.
  due.swap(dueEvents_);
  Ref<Animator> self(this);
  for (const AnimationEvent& e : due) {
    // Checked before each event, because the previous receiver may have destroyed this animator;
    // the remaining events are then dropped. The reference is tested first, as the member call
    // needs a live object.
    if (!self || isDestroyPending()) return;
    const bool received = world().DeliverMessage(sceneObject(), e.function, e.parameter);
    // A listener on OnAnimationEvent counts as a receiver, so the warning appears only when nobody
    // takes the event.
    if (!received && !OnAnimationEvent.HasListeners()) {
      log().Warning("AnimationEvent '" + e.function + "' on '" + sceneObject().name() +
                    "' has no receiver");
    }
    OnAnimationEvent.Raise(e);
  }
}

void Animator::Step(float deltaTime) {
  if (!Prepare()) return;
  const float delta = deltaTime * speed;
  for (int layer = 0; layer < layerCount(); ++layer) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // New transitions are looked for only outside a running one, so a transition is not
    // interrupted by another; only Play or a rebuild cuts it short.
    if (!run.inTransition) {
      const float n0 = Normalized(layer, run.current);
      Advance(layer, run.current, delta);
      const float n1 = Normalized(layer, run.current);
      if (const AnimatorTransition* t = ChooseTransition(layer, n0, n1)) StartTransition(layer, *t);
    } else {
      Advance(layer, run.current, delta);
      Advance(layer, run.next, delta);
      // Advances with the animator's speed but not the states' own speeds, so a slow state does
      // not lengthen the fade.
      run.transitionTime += delta;
      if (run.transitionTime >= run.transitionDuration) {
        // The next state has been advancing all through the fade and keeps its time, so playback
        // goes on without a jump.
        run.current = run.next;
        run.next = {};
        run.inTransition = false;
      }
    }
  }
  // The pose is written before the events go out, so receivers see the objects as this step left
  // them.
  ApplyPose();
  DeliverEvents();
}

// ---- binding -------------------------------------------------------------------------------

void Animator::Rebind() {
  // The three are cleared together because bindings hold slot numbers that mean nothing once the
  // slot list is empty. Needed after children are added, removed or renamed, since lookups are
  // cached whether or not they succeeded.
  slots_.clear();
  slotIndex_.clear();
  bindings_.clear();
}

int Animator::SlotFor(const std::string& path, SlotKind kind, int axis, const std::string& name) {
  // The newline separators keep the parts of the key from running into each other. Clips that
  // animate the same thing get the same key and so share a slot, which is what lets them blend.
  const std::string key = path + '\n' + std::to_string(static_cast<int>(kind)) + '\n' +
                          std::to_string(axis) + '\n' + name;
  if (auto it = slotIndex_.find(key); it != slotIndex_.end()) return it->second;
  int index = -1;
  if (SceneObject* target = FindPath(sceneObject(), path)) {
    Slot slot{Ref<SceneObject>(target), {}, kind, axis, name, 1};
    // The width is the number of floats used: 3 for a vector, 4 for a quaternion, 1 for the rest.
    // Storage is four floats per slot regardless.
    if (kind == SlotKind::Position || kind == SlotKind::Scale) slot.width = 3;
    if (kind == SlotKind::Rotation) slot.width = 4;
    Component* component = nullptr;
    switch (kind) {
      case SlotKind::MaterialFloat:
      case SlotKind::MaterialColor:
        component = target->GetComponent<MeshRenderer>();
        break;
      case SlotKind::Alpha:
        // A canvas group is preferred, and a graphic is used only when the object has no group.
        component = target->GetComponent<CanvasGroup>();
        if (!component) component = target->GetComponent<Graphic>();
        break;
      case SlotKind::GraphicColor:
        component = target->GetComponent<Graphic>();
        break;
      case SlotKind::Fill:
        component = target->GetComponent<Image>();
        break;
      default:
        break;
    }
    // Relies on the order of SlotKind: MaterialFloat and the kinds after it live on a component,
    // the ones before it on the object or its transform. A new kind must be placed accordingly.
    const bool needsComponent = kind >= SlotKind::MaterialFloat;
    if (!needsComponent || component) {
      slot.component = Ref<Component>(component);
      index = static_cast<int>(slots_.size());
      slots_.push_back(std::move(slot));
    }
  }
  // A failed lookup is stored as -1 too, so a missing object is not searched for again until
  // Rebind.
  slotIndex_.emplace(key, index);
  return index;
}

// Turns the property text into a slot, or -1 for text it does not know; AccumulateClip skips those
// curves.
int Animator::SlotForCurve(const ClipCurve& curve) {
  const std::string& p = curve.property;
  if (p == "active") return SlotFor(curve.path, SlotKind::Active, 0, {});
  if (p == "alpha") return SlotFor(curve.path, SlotKind::Alpha, 0, {});
  if (p == "fill") return SlotFor(curve.path, SlotKind::Fill, 0, {});
  const std::size_t dot = p.rfind('.');
  if (dot == std::string::npos) return -1;
  const std::string_view head = std::string_view(p).substr(0, dot);
  const std::string_view tail = std::string_view(p).substr(dot + 1);
  // The prefix is 9 characters long. In "material._Color.a" the last dot is at 15, giving the name
  // "_Color" and channel 3. In "material._Fill" the last dot is the prefix's own at 8, so the
  // whole rest is the name of a float.
  if (p.rfind("material.", 0) == 0 && p.size() > 9) {
    if (dot > 9 && ChannelOf(tail) >= 0) {
      return SlotFor(curve.path, SlotKind::MaterialColor, ChannelOf(tail), p.substr(9, dot - 9));
    }
    return SlotFor(curve.path, SlotKind::MaterialFloat, 0, p.substr(9));
  }
  if (head == "color" && ChannelOf(tail) >= 0)
    return SlotFor(curve.path, SlotKind::GraphicColor, ChannelOf(tail), {});
  const int axis = AxisOf(tail);
  if (axis < 0) return -1;
  if (head == "position") return SlotFor(curve.path, SlotKind::PositionAxis, axis, {});
  if (head == "rotation") return SlotFor(curve.path, SlotKind::EulerAxis, axis, {});
  if (head == "scale") return SlotFor(curve.path, SlotKind::ScaleAxis, axis, {});
  return -1;
}

const Animator::ClipBinding& Animator::BindingFor(const AnimationClip& clip) {
  // A cached binding is kept while the track and curve counts match. Changing a path or property
  // in place leaves the counts alone, so it takes a Rebind to be noticed.
  auto it = bindings_.find(clip.instanceId());
  if (it != bindings_.end() && it->second.trackSlots.size() == clip.tracks.size() &&
      it->second.curveSlots.size() == clip.curves.size()) {
    return it->second;
  }
  ClipBinding binding;
  for (const TransformTrack& track : clip.tracks) {
    // Indexed by the track's property, so the order here must match the values of TrackProperty.
    static constexpr SlotKind kKinds[] = {SlotKind::Position, SlotKind::Rotation, SlotKind::Scale};
    binding.trackSlots.push_back(
        SlotFor(track.path, kKinds[static_cast<int>(track.property)], 0, {}));
  }
  for (const ClipCurve& curve : clip.curves) binding.curveSlots.push_back(SlotForCurve(curve));
  return bindings_[clip.instanceId()] = std::move(binding);
}

// ---- pose ----------------------------------------------------------------------------------

void Animator::AccumulateClip(const AnimationClip& clip, float time, float weight) {
  const ClipBinding& binding = BindingFor(clip);
  // Binding the clip may have added slots, so the arrays grow only after it. New entries start at
  // zero, and the sums of a clip already added in this layer are kept.
  layerValues_.resize(slots_.size() * 4, 0.0f);
  layerWeights_.resize(slots_.size(), 0.0f);
  float sample[4];
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const int slot = binding.trackSlots[i];
    if (slot < 0) continue;
    const TransformTrack& track = clip.tracks[i];
    track.Sample(time, sample);
    const bool align = track.property == TrackProperty::Rotation &&
                       layerWeights_[static_cast<std::size_t>(slot)] > 0;
    MixInto(&layerValues_[static_cast<std::size_t>(slot) * 4], sample, track.width(), weight,
            Mix::Add, align);
    // The weight is summed per slot because the clips in a fade need not animate the same things;
    // ApplyPose divides by it.
    layerWeights_[static_cast<std::size_t>(slot)] += weight;
  }
  for (std::size_t i = 0; i < clip.curves.size(); ++i) {
    const int slot = binding.curveSlots[i];
    if (slot < 0) continue;
    const float value = clip.curves[i].curve.Evaluate(time);
    MixInto(&layerValues_[static_cast<std::size_t>(slot) * 4], &value, 1, weight, Mix::Add, false);
    layerWeights_[static_cast<std::size_t>(slot)] += weight;
  }
}

void Animator::ApplyPose() {
  // The pose is rebuilt from nothing on every step, and poseSet_ marks the slots that some layer
  // has given a value.
  poseValues_.assign(slots_.size() * 4, 0.0f);
  poseSet_.assign(slots_.size(), 0);
  for (int layer = 0; layer < layerCount(); ++layer) {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (run.weight <= 0.0f) continue;
    std::fill(layerValues_.begin(), layerValues_.end(), 0.0f);
    std::fill(layerWeights_.begin(), layerWeights_.end(), 0.0f);
    const float fade = TransitionWeight(layer);
    auto add = [&](const Playback& p, float weight) {
      const AnimatorState* s = StateOf(layer, p.state);
      if (!s || !s->clip || weight <= 0.0f) return;
      const float length = LengthOf(s);
      float t = p.time;
      if (s->loop) {
        // fmod keeps the sign of the time, so backward playback needs the correction: -0.5 s in a
        // 2 s loop becomes 1.5 s. A state that does not loop holds its first or last pose instead.
        t = std::fmod(t, length);
        if (t < 0) t += length;
      } else {
        t = std::clamp(t, 0.0f, length);
      }
      AccumulateClip(*s->clip, t, weight);
    };
    add(run.current, 1.0f - fade);
    if (run.inTransition) add(run.next, fade);
    // Slots may have been added while accumulating.
    poseValues_.resize(slots_.size() * 4, 0.0f);
    poseSet_.resize(slots_.size(), 0);
    for (std::size_t s = 0; s < slots_.size() && s < layerWeights_.size(); ++s) {
      const float w = layerWeights_[s];
      if (w <= 0.0f) continue;
      float value[4];
      const int width = slots_[s].width;
      // Dividing by the weight gives a slot driven by one clip its full value: 8 at weight 0.25
      // sums to 2, and 2 / 0.25 is 8 again. When both clips drive it, 4 at 0.75 and 8 at 0.25 give
      // 5 over a weight of 1.
      for (int k = 0; k < width; ++k)
        value[k] = layerValues_[s * 4 + static_cast<std::size_t>(k)] / w;
      float* pose = &poseValues_[s * 4];
      if (layer == 0 || run.weight >= 1.0f) {
        std::copy_n(value, width, pose);
      } else {
        // If no lower layer set the slot, the blend starts from the object's present value;
        // otherwise it would start from zero. At layer weight 0.5, a pose of 10 and a value of 20
        // give 15.
        if (!poseSet_[s]) ReadSlot(slots_[s], pose);
        MixInto(pose, value, width, run.weight, Mix::Lerp, slots_[s].kind == SlotKind::Rotation);
      }
      poseSet_[s] = 1;
    }
  }
  // Written once after all layers are mixed, so objects do not pass through half-blended values.
  // Slots that nothing drove are left alone, and other code may set them.
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    if (poseSet_[s]) WriteSlot(slots_[s], &poseValues_[s * 4]);
  }
}

// Leaves the output as it was when the object or component is gone; ApplyPose passes in zeros.
void Animator::ReadSlot(const Slot& slot, float* out) const {
  SceneObject* object = slot.object.Get();
  if (!object) return;
  const Transform& t = object->transform();
  switch (slot.kind) {
    case SlotKind::Position: {
      const Vector3 p = t.localPosition();
      out[0] = p.x, out[1] = p.y, out[2] = p.z;
      return;
    }
    case SlotKind::Rotation: {
      const Quaternion q = t.localRotation();
      out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      return;
    }
    case SlotKind::Scale: {
      const Vector3 s = t.localScale();
      out[0] = s.x, out[1] = s.y, out[2] = s.z;
      return;
    }
    case SlotKind::PositionAxis: {
      Vector3 p = t.localPosition();
      out[0] = Axis(p, slot.axis);
      return;
    }
    case SlotKind::EulerAxis: {
      Vector3 e = t.localEulerAngles();
      out[0] = Axis(e, slot.axis);
      return;
    }
    case SlotKind::ScaleAxis: {
      Vector3 s = t.localScale();
      out[0] = Axis(s, slot.axis);
      return;
    }
    case SlotKind::Active:
      out[0] = object->activeSelf() ? 1.0f : 0.0f;
      return;
    default:
      break;
  }
  // The static casts below depend on SlotFor having picked the component by the same kind. Alpha
  // may hold either of two types, hence the dynamic cast there.
  Component* c = slot.component.Get();
  if (!c) return;
  switch (slot.kind) {
    case SlotKind::MaterialFloat:
      if (const Material* m = static_cast<MeshRenderer*>(c)->renderMaterial())
        out[0] = m->GetFloat(slot.name);
      return;
    case SlotKind::MaterialColor:
      if (const Material* m = static_cast<MeshRenderer*>(c)->renderMaterial()) {
        Color color = m->GetColor(slot.name);
        out[0] = Channel(color, slot.axis);
      }
      return;
    case SlotKind::Alpha:
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        out[0] = group->alpha;
      } else {
        out[0] = static_cast<Graphic*>(c)->color.a;
      }
      return;
    case SlotKind::GraphicColor:
      out[0] = Channel(static_cast<Graphic*>(c)->color, slot.axis);
      return;
    case SlotKind::Fill:
      out[0] = static_cast<Image*>(c)->fillAmount();
      return;
    default:
      return;
  }
}

void Animator::WriteSlot(const Slot& slot, const float* v) {
  SceneObject* object = slot.object.Get();
  if (!object) return;
  Transform& t = object->transform();
  switch (slot.kind) {
    case SlotKind::Position:
      t.SetLocalPosition({v[0], v[1], v[2]});
      return;
    case SlotKind::Rotation:
      t.SetLocalRotation({v[0], v[1], v[2], v[3]});
      return;
    case SlotKind::Scale:
      t.SetLocalScale({v[0], v[1], v[2]});
      return;
    // A single-axis slot reads the whole vector and replaces one part, so curves on x and y add up
    // and an axis without a curve keeps its value.
    case SlotKind::PositionAxis: {
      Vector3 p = t.localPosition();
      Axis(p, slot.axis) = v[0];
      t.SetLocalPosition(p);
      return;
    }
    case SlotKind::EulerAxis: {
      Vector3 e = t.localEulerAngles();
      Axis(e, slot.axis) = v[0];
      t.SetLocalEulerAngles(e);
      return;
    }
    case SlotKind::ScaleAxis: {
      Vector3 s = t.localScale();
      Axis(s, slot.axis) = v[0];
      t.SetLocalScale(s);
      return;
    }
    case SlotKind::Active: {
      // The blended number becomes a flag at one half, so a fade between an "on" and an "off" clip
      // switches midway.
      const bool active = v[0] >= 0.5f;
      // SetActive is called only on a change, not on every step that the curve holds its value.
      if (object->activeSelf() != active) object->SetActive(active);
      return;
    }
    default:
      break;
  }
  Component* c = slot.component.Get();
  if (!c) return;
  switch (slot.kind) {
    case SlotKind::MaterialFloat:
      static_cast<MeshRenderer*>(c)->material().SetFloat(slot.name, v[0]);
      return;
    case SlotKind::MaterialColor: {
      Material& m = static_cast<MeshRenderer*>(c)->material();
      // Read back first, so that curves on separate channels of one colour do not overwrite each
      // other.
      Color color = m.GetColor(slot.name);
      Channel(color, slot.axis) = v[0];
      m.SetColor(slot.name, color);
      return;
    }
    case SlotKind::Alpha:
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        group->alpha = v[0];
      } else {
        static_cast<Graphic*>(c)->SetAlpha(v[0]);
      }
      return;
    case SlotKind::GraphicColor:
      Channel(static_cast<Graphic*>(c)->color, slot.axis) = v[0];
      return;
    case SlotKind::Fill:
      static_cast<Image*>(c)->SetFillAmount(v[0]);
      return;
    default:
      return;
  }
}

// ---- lifecycle -----------------------------------------------------------------------------

void Animator::OnEnable() { world().Global<AnimationSystem>().Register(*this); }
// Only stops the stepping. Playback, parameters and slots stay as they are, so enabling the
// animator again resumes where it stopped, now last in the stepping order.
void Animator::OnDisable() { world().Global<AnimationSystem>().Unregister(*this); }

void Animator::Describe(TypeBuilder<Animator>& t) {
  // Content reaches Play through PlayAuthored, under the name "Play".
  t.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .method("SetTrigger", &Animator::SetTrigger)
      .method("ResetTrigger", &Animator::ResetTrigger)
      .method("SetBool", &Animator::SetBool)
      .method("SetFloat", &Animator::SetFloat)
      .method("SetInteger", &Animator::SetInteger)
      .method("Play", &Animator::PlayAuthored);
}

}  // namespace lumora::engine
