/*
 * Enters the shader, particle, line, trail and post-processing types into a TypeRegistry under
 * string names. A single function does this in three groups: enums with a string for each listed
 * value, then the types passed to Record, then the types passed to Register. It keeps no state of
 * its own, so each registry that should hold these entries needs its own call.
 */
#include "engine/effects/effect_types.h"

#include "engine/content/type_builder.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/post_effects.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/shader.h"

namespace lumora::engine {

void RegisterEffectTypes(TypeRegistry& registry) {
  // The table is written by hand and nothing here compares it with the enum: an enumerator added
  // to ShaderPropertyType also needs a pair here, or this call gives the registry no name for it.
  // The same holds for the enum tables below.
  registry.Enum<ShaderPropertyType>("ShaderPropertyType",
                                    {{"Float", ShaderPropertyType::Float},
                                     {"Color", ShaderPropertyType::Color},
                                     {"Vector", ShaderPropertyType::Vector},
                                     {"Texture", ShaderPropertyType::Texture}});
  registry.Enum<BlendMode>("BlendMode", {{"Off", BlendMode::Off},
                                         {"Alpha", BlendMode::Alpha},
                                         {"Premultiplied", BlendMode::Premultiplied},
                                         {"Additive", BlendMode::Additive},
                                         {"Multiply", BlendMode::Multiply}});
  registry.Enum<CompareFunction>("CompareFunction",
                                 {{"Disabled", CompareFunction::Disabled},
                                  {"Never", CompareFunction::Never},
                                  {"Less", CompareFunction::Less},
                                  {"Equal", CompareFunction::Equal},
                                  {"LessEqual", CompareFunction::LessEqual},
                                  {"Greater", CompareFunction::Greater},
                                  {"NotEqual", CompareFunction::NotEqual},
                                  {"GreaterEqual", CompareFunction::GreaterEqual},
                                  {"Always", CompareFunction::Always}});
  registry.Enum<StencilOp>("StencilOp", {{"Keep", StencilOp::Keep},
                                         {"Zero", StencilOp::Zero},
                                         {"Replace", StencilOp::Replace},
                                         {"IncrementSaturate", StencilOp::IncrementSaturate},
                                         {"DecrementSaturate", StencilOp::DecrementSaturate},
                                         {"Invert", StencilOp::Invert}});
  // "Off" is also a BlendMode string. The template argument ties each table to its own enum type,
  // so the shared spelling maps to a different value in each.
  registry.Enum<CullMode>(
      "CullMode", {{"Off", CullMode::Off}, {"Front", CullMode::Front}, {"Back", CullMode::Back}});
  registry.Enum<ShaderUse>("ShaderUse", {{"Surface", ShaderUse::Surface},
                                         {"Sprite", ShaderUse::Sprite},
                                         {"FullScreen", ShaderUse::FullScreen}});
  registry.Enum<ParticleShape>("ParticleShape", {{"Point", ParticleShape::Point},
                                                 {"Sphere", ParticleShape::Sphere},
                                                 {"Cone", ParticleShape::Cone},
                                                 {"Box", ParticleShape::Box}});
  registry.Enum<SimulationSpace>(
      "SimulationSpace", {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
  // Record and Register calls pass just the type and its name, so no field is listed here, and
  // adding one to these types leaves this function unchanged.
  registry.Record<ShaderProperty>("ShaderProperty");
  registry.Record<StencilState>("StencilState");
  registry.Record<GradientColorKey>("GradientColorKey");
  registry.Record<GradientAlphaKey>("GradientAlphaKey");
  registry.Record<Gradient>("Gradient");
  registry.Record<FloatRange>("FloatRange");
  registry.Record<ParticleBurst>("ParticleBurst");
  // The string is separate from the C++ identifier: renaming a class with its template argument
  // keeps the registered name until the literal is edited too.
  registry.Register<Shader>("Shader");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<LineRenderer>("LineRenderer");
  registry.Register<TrailRenderer>("TrailRenderer");
  registry.Register<PostEffect>("PostEffect");
  registry.Register<ColorGrading>("ColorGrading");
  registry.Register<Vignette>("Vignette");
  registry.Register<Bloom>("Bloom");
  registry.Register<CustomPostPass>("CustomPostPass");
}

}  // namespace lumora::engine
