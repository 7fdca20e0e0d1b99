/*
 * Runs a camera's picture through a chain of full-screen passes and blits the result into the real
 * target. The caller first gets a target from SceneTarget and draws the scene into it; Apply then
 * takes the effects in list order, reading `current` and writing whichever scratch target is free.
 * Grading, vignette and custom passes take one draw each, while bloom works through a pyramid of
 * shrinking targets. An effect that cannot run leaves `current` where it was, so the picture still
 * comes through. Targets are kept between calls and remade when the size changes.
 */
#include "platform/render/post_stack.h"

#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace lumora::platform {
namespace {

using engine::ShaderProperty;
using engine::ShaderPropertyType;

// Wraps GLSL lines in an engine shader so that built-in effects take the same CustomShaders path
// as a custom material. The lines use _MainTex, v_uv and fragColor without declaring them, so the
// code that assembles the source has to supply those names.
std::unique_ptr<engine::Shader> Builtin(const char* name, std::vector<ShaderProperty> properties,
                                        std::vector<std::string> fragment) {
  auto shader = std::make_unique<engine::Shader>();
  shader->SetName(name);
  shader->properties = std::move(properties);
  shader->fragment = std::move(fragment);
  shader->zTest = engine::CompareFunction::Always;
  shader->zWrite = false;
  shader->cull = engine::CullMode::Off;
  return shader;
}

ShaderProperty Vec(const char* name) { return {name, ShaderPropertyType::Vector, 0, {}, {}, {}}; }
ShaderProperty Tex(const char* name) { return {name, ShaderPropertyType::Texture, 0, {}, {}, {}}; }

// Writes to the current program, so `p` must already be in use.
void SetVec(ShaderProgram& p, const char* name, float x, float y = 0, float z = 0, float w = 0) {
  glUniform4f(p.Uniform(name), x, y, z, w);
}

// Full-screen passes ignore the depth, cull and stencil state their shader may declare.
void FullScreenState() {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
}

}  // namespace

// Grading applies lift and gain, gamma, brightness, contrast about 0.5 and saturation, then clamps
// to 0..1, the range the table's coordinates need. Lut() treats the strip as n slices of blue and
// blends the two nearest: with n = 16 and blue 0.5, b is 7.5, so slices 7 and 8 mix half and half.
// The + 0.5 keeps samples between the tile's outer texel centres, so filtering does not bleed into
// the next tile.
PostStack::PostStack()
    : grading_(Builtin(
          "builtin/color-grading",
          {Vec("_Lift"), Vec("_Gamma"), Vec("_Gain"), Vec("_Grade"), Tex("_Lut")},
          {"vec3 Lut(vec3 c) {",
           "  float n = _Grade.w;",
           "  float b = c.b * (n - 1.0);",
           "  float b0 = floor(b);",
           "  float b1 = min(b0 + 1.0, n - 1.0);",
           "  vec2 inTile = vec2(c.r * (n - 1.0) + 0.5, c.g * (n - 1.0) + 0.5);",
           "  vec3 lo = texture(_Lut, vec2((b0 * n + inTile.x) / (n * n), inTile.y / n)).rgb;",
           "  vec3 hi = texture(_Lut, vec2((b1 * n + inTile.x) / (n * n), inTile.y / n)).rgb;",
           "  return mix(lo, hi, b - b0);",
           "}",
           "void main() {",
           "  vec4 src = texture(_MainTex, v_uv);",
           "  vec3 c = _Gain.rgb * (src.rgb + _Lift.rgb * (1.0 - src.rgb));",
           "  c = pow(max(c, 0.0), 1.0 / max(_Gamma.rgb, vec3(1e-3)));",
           "  c *= _Grade.x;",
           "  c = (c - 0.5) * _Grade.y + 0.5;",
           "  c = mix(vec3(dot(c, vec3(0.2126, 0.7152, 0.0722))), c, _Grade.z);",
           "  c = clamp(c, 0.0, 1.0);",
           "  if (n_lut() > 0.0) c = mix(c, Lut(c), _Lift.a);",
           "  fragColor = vec4(c, src.a);",
           "}"})),
      vignette_(
          Builtin("builtin/vignette", {Vec("_VignetteColor"), Vec("_Params"), Vec("_Center")},
                  {"void main() {", "  vec4 src = texture(_MainTex, v_uv);",
                   "  float r = length((v_uv - _Center.xy) * 2.0);",
                   "  float inner = _Params.y * (1.0 - _Params.z);",
                   "  float k = smoothstep(inner, max(_Params.y, inner + 1e-4), r) * _Params.x;",
                   "  fragColor = vec4(mix(src.rgb, _VignetteColor.rgb, k), src.a);", "}"})),
      prefilter_(Builtin("builtin/bloom-prefilter", {Vec("_Threshold")},
                         {"vec3 Pick(vec3 c) {", "  float bright = max(c.r, max(c.g, c.b));",
                          "  float knee = _Threshold.x * _Threshold.y + 1e-5;",
                          "  float soft = clamp(bright - _Threshold.x + knee, 0.0, 2.0 * knee);",
                          "  soft = soft * soft / (4.0 * knee);",
                          "  return c * max(soft, bright - _Threshold.x) / max(bright, 1e-5);", "}",
                          "void main() {", "  vec2 d = _MainTex_TexelSize.xy * 0.5;",
                          "  vec3 c = texture(_MainTex, v_uv + vec2(-d.x, -d.y)).rgb;",
                          "  c += texture(_MainTex, v_uv + vec2(d.x, -d.y)).rgb;",
                          "  c += texture(_MainTex, v_uv + vec2(-d.x, d.y)).rgb;",
                          "  c += texture(_MainTex, v_uv + vec2(d.x, d.y)).rgb;",
                          "  fragColor = vec4(Pick(c * 0.25), 1.0);", "}"})),
      downsample_(Builtin("builtin/bloom-down", {},
                          {"void main() {", "  vec2 d = _MainTex_TexelSize.xy;",
                           "  vec3 c = texture(_MainTex, v_uv + vec2(-d.x, -d.y)).rgb;",
                           "  c += texture(_MainTex, v_uv + vec2(d.x, -d.y)).rgb;",
                           "  c += texture(_MainTex, v_uv + vec2(-d.x, d.y)).rgb;",
                           "  c += texture(_MainTex, v_uv + vec2(d.x, d.y)).rgb;",
                           "  fragColor = vec4(c * 0.25, 1.0);", "}"})),
      upsample_(
          Builtin("builtin/bloom-up", {},
                  {"void main() {", "  vec2 d = _MainTex_TexelSize.xy;",
                   "  vec3 c = texture(_MainTex, v_uv).rgb * 4.0;",
                   "  c += (texture(_MainTex, v_uv + vec2(-d.x, 0.0)).rgb +",
                   "        texture(_MainTex, v_uv + vec2(d.x, 0.0)).rgb +",
                   "        texture(_MainTex, v_uv + vec2(0.0, -d.y)).rgb +",
                   "        texture(_MainTex, v_uv + vec2(0.0, d.y)).rgb) * 2.0;",
                   "  c += texture(_MainTex, v_uv - d).rgb + texture(_MainTex, v_uv + d).rgb;",
                   "  c += texture(_MainTex, v_uv + vec2(d.x, -d.y)).rgb;",
                   "  c += texture(_MainTex, v_uv + vec2(-d.x, d.y)).rgb;",
                   "  fragColor = vec4(c / 16.0, 1.0);", "}"})),
      combine_(Builtin("builtin/bloom-combine", {Tex("_Bloom"), Vec("_Tint")},
                       {"void main() {", "  vec4 src = texture(_MainTex, v_uv);",
                        "  vec3 glow = texture(_Bloom, v_uv).rgb * _Tint.rgb * _Tint.a;",
                        "  fragColor = vec4(clamp(src.rgb + glow, 0.0, 1.0), src.a);", "}"})) {
  // The look-up table's tile count rides in _Grade.w; 0 means no table.
  for (std::string& line : grading_->fragment) {
    if (const auto at = line.find("n_lut()"); at != std::string::npos) {
      // The 7 is the length of the placeholder n_lut() and has to change with it. The swap must
      // happen before the shader is first compiled.
      line.replace(at, 7, "_Grade.w");
    }
  }
  // The array stays without attributes, so the three vertices of DrawFullScreen must get their
  // positions in the vertex shader. Creating it needs a current GL context.
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  emptyArray_ = GlVertexArray(vao);
}

// The pointers are borrowed from the camera's components, so the list must not outlive them.
std::vector<engine::PostEffect*> PostStack::EffectsOf(const engine::Camera& camera) {
  std::vector<engine::PostEffect*> effects;
  for (const auto& component : camera.sceneObject().components()) {
    auto* effect = dynamic_cast<engine::PostEffect*>(component.get());
    if (effect && effect->isActiveAndEnabled()) effects.push_back(effect);
  }
  return effects;
}

// The returned pointer refers into `slot` and holds until the slot is remade or its container
// reallocates. If Create fails the slot stays empty, so the next call tries again.
RenderTarget* PostStack::Scratch(std::optional<RenderTarget>& slot, int width, int height) {
  if (!slot || slot->width() != width || slot->height() != height) {
    slot = RenderTarget::Create(width, height, false, nullptr);
  }
  return slot ? &*slot : nullptr;
}

// Apply takes its working size from this target, so ask for the viewport's size before drawing the
// scene. A change of size discards the old picture.
RenderTarget* PostStack::SceneTarget(int width, int height) {
  if (!scene_ || scene_->width() != width || scene_->height() != height) {
    scene_ = RenderTarget::Create(width, height, true, nullptr);
  }
  return scene_ ? &*scene_ : nullptr;
}

void PostStack::DrawFullScreen() const {
  glBindVertexArray(emptyArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Unbinding keeps later attribute setup from altering the shared empty array.
  glBindVertexArray(0);
}

// Returns the target that holds the result: `into` after a full run, or `source` if no level or
// not every program could be made. The two must be different targets, because the last pass
// samples one while writing the other.
const RenderTarget& PostStack::RunBloom(const engine::Bloom& bloom, const RenderTarget& source,
                                        RenderTarget& into, CustomShaders& shaders,
                                        const ShaderInputs& inputs,
                                        const CustomShaders::TextureSource& textures,
                                        engine::Log& log) {
  const int levels = std::clamp(bloom.iterations, 1, 8);
  // Resized before any pointer is taken, since a later reallocation would leave `chain` dangling.
  mips_.resize(static_cast<std::size_t>(levels));
  std::vector<RenderTarget*> chain;
  int w = source.width(), h = source.height();
  for (int i = 0; i < levels; ++i) {
    // A 1920 x 1080 source gives 960 x 540, 480 x 270, 240 x 135 and so on; the floor of 1 keeps
    // tiny pictures from asking for an empty target.
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    RenderTarget* mip = Scratch(mips_[static_cast<std::size_t>(i)], w, h);
    // A failed level only shortens the chain; the passes below work with any length from one up.
    if (!mip) break;
    chain.push_back(mip);
  }
  ShaderProgram* prefilter = shaders.Program(*prefilter_, engine::ShaderUse::FullScreen, log);
  ShaderProgram* down = shaders.Program(*downsample_, engine::ShaderUse::FullScreen, log);
  ShaderProgram* up = shaders.Program(*upsample_, engine::ShaderUse::FullScreen, log);
  ShaderProgram* combine = shaders.Program(*combine_, engine::ShaderUse::FullScreen, log);
  if (chain.empty() || !prefilter || !down || !up || !combine) return source;

  // `uniforms` runs after Apply and FullScreenState, so its values and blend mode are the last
  // ones set before the draw.
  auto pass = [&](ShaderProgram& program, const engine::Shader& shader, const GpuTexture& from,
                  const RenderTarget& to, const std::function<void()>& uniforms) {
    ShaderInputs in = inputs;
    in.mainTexture = &from;
    in.targetWidth = to.width();
    in.targetHeight = to.height();
    to.Bind();
    shaders.Apply(program, shader, nullptr, in, textures);
    FullScreenState();
    if (uniforms) uniforms();
    DrawFullScreen();
  };
  // Each level has its own size, so a scissor box left on could clip a pass.
  glDisable(GL_SCISSOR_TEST);
  // With threshold 1 and softKnee 0.5 the knee is about 0.5: brightness 0.5 yields nothing, 1.0
  // yields 0.5 * 0.5 / 2 = 0.125, and from 1.5 up the plain excess over the threshold is used, so
  // the glow fades in without a hard edge.
  pass(*prefilter, *prefilter_, source.colorTexture(), *chain[0], [&] {
    SetVec(*prefilter, "_Threshold", bloom.threshold, std::clamp(bloom.softKnee, 0.0f, 1.0f));
  });
  for (std::size_t i = 1; i < chain.size(); ++i) {
    pass(*down, *downsample_, chain[i - 1]->colorTexture(), *chain[i], {});
  }
  // Back up the chain: each level adds the blurred level below it.
  for (std::size_t i = chain.size() - 1; i > 0; --i) {
    // Additive blending puts the upsampled level on top of what the down pass left there. With
    // three levels, 2 goes into 1 and then 1 into 0, so chain[0] ends with the sum. With one level
    // the loop does not run and the combine pass reads the prefiltered picture.
    pass(*up, *upsample_, chain[i]->colorTexture(), *chain[i - 1], [] {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
    });
  }
  pass(*combine, *combine_, source.colorTexture(), into, [&] {
    // The up passes leave additive blending on, which would mix the result with the old contents
    // of `into`.
    glDisable(GL_BLEND);
    chain[0]->colorTexture().Bind(1);
    // Samplers start at unit 0, so _Bloom must be pointed at the unit its texture was just bound
    // to.
    glUniform1i(combine->Uniform("_Bloom"), 1);
    SetVec(*combine, "_Tint", bloom.tint.r, bloom.tint.g, bloom.tint.b, bloom.intensity);
  });
  glEnable(GL_SCISSOR_TEST);
  return into;
}

void PostStack::Apply(const std::vector<engine::PostEffect*>& effects, const RenderTarget& out,
                      int x, int y, CustomShaders& shaders, const ShaderInputs& inputs,
                      const CustomShaders::TextureSource& textures, engine::Log& log) {
  if (!scene_) return;
  const int w = scene_->width(), h = scene_->height();
  RenderTarget* ping = Scratch(ping_, w, h);
  RenderTarget* pong = Scratch(pong_, w, h);
  const RenderTarget* current = &*scene_;
  for (engine::PostEffect* effect : effects) {
    // Without both scratch targets the effects are skipped, but the code after the loop still
    // copies the scene into `out`.
    if (!ping || !pong) break;
    // A pass must not sample the target it draws into, so the two alternate: scene to ping, ping
    // to pong, pong to ping.
    RenderTarget& next = current == ping ? *pong : *ping;
    auto run = [&](engine::Shader& shader, const engine::Material* material,
                   const std::function<void(ShaderProgram&)>& uniforms) {
      ShaderProgram* program = shaders.Program(shader, engine::ShaderUse::FullScreen, log);
      // Returning before `current` moves on makes the next effect read the same picture.
      if (!program) return;
      ShaderInputs in = inputs;
      in.mainTexture = &current->colorTexture();
      in.targetWidth = w;
      in.targetHeight = h;
      next.Bind();
      glDisable(GL_SCISSOR_TEST);
      shaders.Apply(*program, shader, material, in, textures);
      FullScreenState();
      // Set after Apply, so a custom shader's blend mode cannot mix in what `next` held before.
      glDisable(GL_BLEND);
      if (uniforms) uniforms(*program);
      DrawFullScreen();
      current = &next;
    };
    if (auto* grading = dynamic_cast<engine::ColorGrading*>(effect)) {
      // A 256 x 16 strip gives 16 tiles, since 16 * 16 = 256. A missing table or a 256 x 32 one
      // gives 0, and the shader then skips the lookup.
      const GpuTexture* lut = textures(grading->lut);
      // A strip of N tiles of N x N: N is its height, when the width agrees.
      const int tiles = lut && lut->height() * lut->height() == lut->width() ? lut->height() : 0;
      run(*grading_, nullptr, [&](ShaderProgram& p) {
        const engine::Color l = grading->lift, g = grading->gamma, k = grading->gain;
        // The spare alpha of _Lift carries the table's weight: 0 keeps the graded colour, 1 takes
        // the table's.
        SetVec(p, "_Lift", l.r, l.g, l.b, std::clamp(grading->lutContribution, 0.0f, 1.0f));
        SetVec(p, "_Gamma", g.r, g.g, g.b);
        SetVec(p, "_Gain", k.r, k.g, k.b);
        SetVec(p, "_Grade", grading->brightness, grading->contrast, grading->saturation,
               static_cast<float>(tiles));
        if (tiles > 0) {
          lut->Bind(1);
          glUniform1i(p.Uniform("_Lut"), 1);
        }
      });
    } else if (auto* vignette = dynamic_cast<engine::Vignette*>(effect)) {
      run(*vignette_, nullptr, [&](ShaderProgram& p) {
        const engine::Color c = vignette->color;
        SetVec(p, "_VignetteColor", c.r, c.g, c.b, c.a);
        // The shader measures distance from the centre with 1 at the middle of an edge when the
        // centre is (0.5, 0.5). Radius 1 and smoothness 0.5 start the tint at 0.5 and reach full
        // intensity at 1.
        SetVec(p, "_Params", std::clamp(vignette->intensity, 0.0f, 1.0f), vignette->radius,
               std::clamp(vignette->smoothness, 0.0f, 1.0f));
        SetVec(p, "_Center", vignette->center.x, vignette->center.y);
      });
    } else if (auto* bloom = dynamic_cast<engine::Bloom*>(effect)) {
      current = &RunBloom(*bloom, *current, next, shaders, inputs, textures, log);
    } else if (auto* custom = dynamic_cast<engine::CustomPostPass*>(effect)) {
      if (custom->material && custom->material->shaderAsset) {
        run(*custom->material->shaderAsset, custom->material.Get(), {});
      }
    }
  }
  // The copy is clipped to the camera's viewport in the real target (the scissor box was the
  // offscreen picture's).
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, current->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out.framebuffer());
  // Both rectangles are w x h, so GL_NEAREST copies pixel for pixel; only colour is written, and
  // the depth of `out` stays as it was.
  glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  out.Bind();
  CustomShaders::ResetState();
}

}  // namespace lumora::platform
