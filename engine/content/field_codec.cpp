/*
 * Turns authored JSON into checked plans and, for plain values, back into JSON. Each Resolve
 * validates one shape of input, reports problems through the shared ResolveContext, whose path is
 * extended by PathScope as the code descends, and returns false at the first failure.
 * ResolveFloats is the base for the vector-like types, while ResolveFields and ResolveCall drive
 * the type tables: they look up a field or method by name and let its entry resolve the value.
 * Nothing touches live objects until later, when the collected setters run or BuildCall turns a
 * plan into a listener.
 */
#include "engine/content/field_codec.h"

#include <cstdio>

namespace lumora::engine {

bool ResolveFloats(const nlohmann::json& j, const char* const* names, std::size_t count, float* out,
                   const char* expected, ResolveContext& cx) {
  // The array form must have exactly count entries, while the object form may leave members out.
  if (j.is_array()) {
    if (j.size() != count) return cx.Fail(std::string("expected ") + expected);
    for (std::size_t i = 0; i < count; ++i) {
      PathScope scope(cx, i);
      if (!Codec<float>::Resolve(j[i], out[i], cx)) return false;
    }
    return true;
  }
  if (!j.is_object()) return cx.Fail(std::string("expected ") + expected);
  // Callers pass uninitialised buffers, so the slots are cleared before the object fills only
  // those it names: {"y": 2} as a 3D vector gives 0, 2, 0.
  for (std::size_t i = 0; i < count; ++i) out[i] = 0.0f;
  for (const auto& [key, value] : j.items()) {
    std::size_t i = 0;
    while (i < count && key != names[i]) ++i;
    if (i == count) return cx.Fail("unknown member '" + key + "' of " + expected);
    PathScope scope(cx, key);
    if (!Codec<float>::Resolve(value, out[i], cx)) return false;
  }
  return true;
}

bool Codec<Quaternion>::Resolve(const nlohmann::json& j, Quaternion& out, ResolveContext& cx) {
  // Only an object with "euler" as its sole member takes this path. Mixed with x or w it falls
  // through to ResolveFloats, which rejects "euler" as an unknown member.
  if (j.is_object() && j.size() == 1 && j.contains("euler")) {
    PathScope scope(cx, "euler");
    Vector3 euler;
    if (!Codec<Vector3>::Resolve(j["euler"], euler, cx)) return false;
    out = Quaternion::Euler(euler);
    return true;
  }
  static constexpr const char* kNames[] = {"x", "y", "z", "w"};
  float v[4];
  if (!ResolveFloats(j, kNames, 4, v, "a quaternion", cx)) return false;
  const Quaternion q{v[0], v[1], v[2], v[3]};
  // The dot product is the squared length, so this refuses lengths under about 1e-6, which have no
  // usable direction to normalize. An empty object ends here too, since its members all read as 0.
  if (Quaternion::Dot(q, q) < 1e-12f) return cx.Fail("a rotation cannot be zero");
  out = q.Normalized();
  return true;
}

bool Codec<Quaternion>::Write(const Quaternion& q, nlohmann::json& out, const TypeRegistry&) {
  out = {q.x, q.y, q.z, q.w};
  return true;
}

bool Codec<Color>::Resolve(const nlohmann::json& j, Color& out, ResolveContext& cx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned channels[4] = {0, 0, 0, 255};
    // Checking length and digits first means std::stoul below cannot throw.
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) return cx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Seven characters give three passes (offsets 1, 3, 5), leaving alpha at its preset 255; nine
    // give a fourth. "#FF8000" becomes 255, 128, 0, 255, or about 1, 0.5, 0, 1.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      channels[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
  }
  static constexpr const char* kNames[] = {"r", "g", "b", "a"};
  float v[4];
  if (j.is_object()) v[3] = 1.0f;
  // Three entries would fail the count of four below, so RGB arrays are read separately and made
  // opaque.
  if (j.is_array() && j.size() == 3) {
    static constexpr const char* kRgb[] = {"r", "g", "b"};
    if (!ResolveFloats(j, kRgb, 3, v, "a colour", cx)) return false;
    out = {v[0], v[1], v[2], 1.0f};
    return true;
  }
  if (!ResolveFloats(j, kNames, 4, v, "a colour", cx)) return false;
  // ResolveFloats has set a missing "a" to 0, which would make the colour transparent, so the
  // opaque default is applied after it.
  if (j.is_object() && !j.contains("a")) v[3] = 1.0f;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool Codec<Color>::Write(const Color& c, nlohmann::json& out, const TypeRegistry&) {
  out = {c.r, c.g, c.b, c.a};
  return true;
}

bool Codec<AnimationCurve>::Resolve(const nlohmann::json& j, AnimationCurve& out,
                                    ResolveContext& cx) {
  if (!j.is_array()) return cx.Fail("expected a list of keyframes");
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    PathScope scope(cx, i);
    static constexpr const char* kNames[] = {"time", "value", "inTangent", "outTangent"};
    float v[4] = {0, 0, 0, 0};
    // The two-entry form reads just the first two names, and both tangents keep their initial 0.
    if (j[i].is_array() && j[i].size() == 2) {
      if (!ResolveFloats(j[i], kNames, 2, v, "a keyframe", cx)) return false;
    } else if (!ResolveFloats(j[i], kNames, 4, v, "a keyframe", cx)) {
      return false;
    }
    // Keys are not sorted here: a step back in time is an error, while equal times are accepted.
    if (!keys.empty() && v[0] < keys.back().time) return cx.Fail("keyframes must be in time order");
    keys.push_back({v[0], v[1], v[2], v[3]});
  }
  out = AnimationCurve(std::move(keys));
  return true;
}

bool Codec<AnimationCurve>::Write(const AnimationCurve& curve, nlohmann::json& out,
                                  const TypeRegistry&) {
  out = nlohmann::json::array();
  for (const Keyframe& k : curve.keys()) {
    out.push_back({k.time, k.value, k.inTangent, k.outTangent});
  }
  return true;
}

bool WriteFields(const TypeInfo& type, const void* self, nlohmann::json& out) {
  out = nlohmann::json::object();
  for (const FieldInfo& f : type.fields) {
    // A field without a writer fails the whole object, so on false the output may hold only some
    // of the fields.
    if (!f.write || !f.write(self, out[f.name])) return false;
  }
  return true;
}

namespace {

// Opens the field's path scope itself, so callers must not already have pushed that name.
bool MissingRequired(const FieldInfo& field, const TypeInfo& type, ResolveContext& cx) {
  PathScope scope(cx, field.name);
  return cx.Fail("required reference '" + field.name + "' of " + type.name + " is not set");
}

}  // namespace

bool CheckRequiredFields(const TypeInfo& type, ResolveContext& cx) {
  if (!type.hasRequired) return true;
  // There is no "fields" object to descend into here, so the segment is added by hand to make the
  // error path point where the field belongs.
  PathScope scope(cx, "fields");
  for (const FieldInfo& f : type.fields) {
    if (f.required) return MissingRequired(f, type, cx);
  }
  return true;
}

bool ResolveFields(const TypeInfo& type, const nlohmann::json& fields,
                   std::vector<FieldSetter>& out, ResolveContext& cx, bool partial) {
  if (!fields.is_object()) return cx.Fail("expected an object of " + type.name + " fields");
  out.reserve(fields.size());
  // Setters of viaSetter fields are held back and appended last, so running the list in order
  // stores the other fields first. With b going through a setter, a, b, c becomes a, c, b.
  std::vector<FieldSetter> late;
  for (const auto& [key, value] : fields.items()) {
    const FieldInfo* field = type.FindField(key);
    // This comes before the scope for key is opened, because MissingRequired adds the same name to
    // the path. It applies to partial overrides as well: they may omit a required reference but
    // not null it.
    if (field && field->required && value.is_null()) return MissingRequired(*field, type, cx);
    PathScope scope(cx, key);
    if (!field) return cx.Fail("unknown field '" + key + "' of " + type.name);
    FieldSetter set = field->resolve(value, cx);
    if (!set) return false;
    (field->viaSetter ? late : out).push_back(std::move(set));
  }
  for (auto& set : late) out.push_back(std::move(set));
  if (partial || !type.hasRequired) return true;
  for (const FieldInfo& f : type.fields) {
    if (f.required && !fields.contains(f.name)) return MissingRequired(f, type, cx);
  }
  return true;
}

bool ResolveCall(const nlohmann::json& j, CallPlan& out, ResolveContext& cx) {
  if (!j.is_object())
    return cx.Fail("a call is {\"target\": ..., \"method\": ..., \"args\": [...]}");
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "method" && key != "args") {
      return cx.Fail("unknown member '" + key + "' of a call");
    }
  }
  // The contains checks must come first, as operator[] on a const JSON object requires the key to
  // exist.
  if (!j.contains("target") || !j.contains("method") || !j["method"].is_string()) {
    return cx.Fail("a call needs a target and a method name");
  }
  {
    PathScope scope(cx, "target");
    ReferenceTarget any;
    any.objects = any.components = any.assets = true;
    // Any object is accepted at this stage, since what makes a target valid is whether its type
    // has the named method, checked below.
    any.accepts = [](const Object&) { return true; };
    any.expected = "a call target";
    if (!ResolveReference(j["target"], any, out.target, cx)) return false;
    if (out.target.kind == ReferencePlan::Kind::None) return cx.Fail("a call needs a target");
  }
  // The type comes from the plan, not a built instance: a component's is found by its index among
  // the document's types for that object. An asset's type may be null, which the method lookup
  // handles.
  switch (out.target.kind) {
    case ReferencePlan::Kind::Object:
      out.type = &cx.registry().sceneObjectType();
      break;
    case ReferencePlan::Kind::Component:
      out.type = cx.document()->ComponentTypes(
          out.target.object)[static_cast<std::size_t>(out.target.component)];
      break;
    default:
      out.type = cx.registry().FindFor(*out.target.asset.Get());
      break;
  }
  PathScope scope(cx, "method");
  const std::string name = j["method"].get<std::string>();
  const MethodInfo* method = out.type ? out.type->FindMethod(name) : nullptr;
  if (!method) {
    return cx.Fail("no method '" + name + "' on " + (out.type ? out.type->name : "the target"));
  }
  // Swaps the last path segment from "method" to "args", so argument errors are reported there
  // while the one scope still covers both.
  cx.Pop();
  cx.PushKey("args");
  // A call without "args" is resolved as if it had an empty list.
  static const nlohmann::json kNoArgs = nlohmann::json::array();
  auto args = j.find("args");
  out.bind = method->resolve(args != j.end() ? *args : kNoArgs, cx);
  return static_cast<bool>(out.bind);
}

std::function<void()> BuildCall(const CallPlan& plan, const BuildContext& bx) {
  // The target is looked up and the arguments are bound once, here, not each time the event fires.
  // The listener keeps its own copies instead of referring to the plan, and self converts the
  // Object pointer to the form the bound call takes.
  Object* target = plan.target.Build(bx);
  BoundCall call = plan.bind(bx);
  return [ref = Ref<Object>(target), self = plan.type->self, call = std::move(call)] {
    if (Object* o = ref.Get()) call(self(o));
  };
}

bool Codec<AuthoredEvent>::Resolve(const nlohmann::json& j, Plan& out, ResolveContext& cx) {
  if (!j.is_array()) return cx.Fail("expected a list of calls");
  // One plan per call, in list order; a single bad call fails the whole event, and an empty list
  // is valid.
  out.resize(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    PathScope scope(cx, i);
    if (!ResolveCall(j[i], out[i], cx)) return false;
  }
  return true;
}

}  // namespace lumora::engine
