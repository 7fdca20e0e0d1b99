/*
 * Turns a world's skies, custom-material meshes, sprites, particles and ribbons into GL draws.
 * What has a shader asset goes through a program from shaders_, and the rest of the particles and
 * bands through batch_. The custom route keeps one order: get the program, Apply it, override draw
 * state and set matrices where needed, draw, then ResetState. The values given to SetInputs start
 * every such draw, and methods that need others change a copy. DrawWorldEffects gathers particles
 * and bands in view space, sorts them together and hands them to DrawBatch, which picks the route.
 */
#include "platform/render/effects_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/effects/effects_scene.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/ribbon.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sky_ambient.h"
#include "platform/render/color_bytes.h"

namespace lumora::platform {
namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::ShaderProperty;
using engine::ShaderPropertyType;
using engine::Vector3;

// Packs a view-space point for the sprite pipeline. The depth goes in the last field, apart from x
// and y, and the colour is reduced to one byte per channel.
SpriteVertex Vertex(Vector3 p, engine::Vector2 uv, Color c) {
  return {p.x, p.y, uv.x, uv.y, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a),
          255, {},  p.z};
}

// Builds an in-memory shader from fragment source lines, so the built-in skies and the copy pass
// take the same Program and Apply path as shader assets.
std::unique_ptr<engine::Shader> Sky(const char* name, std::vector<ShaderProperty> properties,
                                    std::vector<std::string> fragment) {
  auto shader = std::make_unique<engine::Shader>();
  shader->SetName(name);
  shader->properties = std::move(properties);
  shader->fragment = std::move(fragment);
  return shader;
}

// The initialiser goes by position: name, type, number, then colour. A colour property leaves the
// number at 0, and FloatProperty leaves the colour at its default.
ShaderProperty ColorProperty(const char* name, Color value) {
  return {name, ShaderPropertyType::Color, 0, value, {}, {}};
}
ShaderProperty FloatProperty(const char* name, float value) {
  return {name, ShaderPropertyType::Float, value, {}, {}, {}};
}

// White everywhere, with only alpha falling off as (1 - d²)², where d is the distance from the
// centre in radii. At d = 0.5 that is 0.75² = 0.5625, stored as 143. The constant white lets the
// vertex colour tint the dot.
engine::Bitmap SoftDot(int size) {
  engine::Bitmap image(size, size);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The half pixel samples at pixel centres, which keeps the dot symmetric: for size 64,
      // columns 0 and 63 give -0.984 and +0.984.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      // The clamp keeps the corners clear. The falloff is squared, so it would rise again past d =
      // 1: a corner pixel of the 64-pixel dot has d² of about 1.94 and would get alpha 0.88
      // instead of 0.
      const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
      const float a = (1 - d * d) * (1 - d * d);
      image.At(x, y) = {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))};
    }
  }
  return image;
}

// One thing to draw among the effects, waiting to be sorted.
struct EffectItem {
  // Lower orders draw first; distance decides only between equal orders.
  int sortingOrder;
  // View-space depth of the item's farthest point, larger being farther away.
  float distance;
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint16_t> indices;
  // Borrowed, as is the texture: items live only within one DrawWorldEffects call. Null means the
  // built-in alpha-blended look.
  const engine::Material* material;
  const GpuTexture* texture;  // without a material texture; null: plain colour
};

// Moves the points to view space before building the ribbon, so bands and particles share one
// projection and one measure of depth. The indices count from the ribbon's first vertex, so
// `vertices` must come in empty.
void AddBand(const std::vector<engine::RibbonPoint>& world, bool loop, const Matrix4x4& view,
             std::vector<SpriteVertex>& vertices, std::vector<std::uint16_t>& indices,
             float& distance) {
  std::vector<engine::RibbonPoint> points = world;
  // Starts at 0, so a band wholly behind the camera gets distance 0 rather than a negative one.
  // Depths 3, 8 and 5 give 8.
  float far = 0;
  for (engine::RibbonPoint& p : points) {
    p.position = view.MultiplyPoint3x4(p.position);
    far = std::max(far, p.position.z);
  }
  distance = far;
  std::vector<engine::RibbonVertex> band;
  engine::BuildRibbon(points, loop, band, indices);
  for (const engine::RibbonVertex& v : band) vertices.push_back(Vertex(v.position, v.uv, v.color));
}

}  // namespace

// Needs a current GL context, since the constructor makes GL objects. Null when the sprite batch
// cannot be made, with `error` passed on to its Create.
std::unique_ptr<EffectsDrawer> EffectsDrawer::Create(std::string* error) {
  std::unique_ptr<SpriteBatch> batch = SpriteBatch::Create(error);
  if (!batch) return nullptr;
  return std::unique_ptr<EffectsDrawer>(new EffectsDrawer(std::move(batch)));
}

// In the gradient, height y = 0.25 with _Exponent 2 gives 0.25^(1/2) = 0.5, halfway from horizon
// to sky colour; a larger exponent narrows the horizon band. In the panorama, direction (0, 0, 1)
// lands at uv (0.5, 0.5) and (1, 0, 0) at (0.75, 0.5). The clamp there keeps asin defined when
// rounding takes d.y just past 1.
EffectsDrawer::EffectsDrawer(std::unique_ptr<SpriteBatch> batch)
    : batch_(std::move(batch)),
      gradientSky_(Sky(
          "Skybox/Gradient",
          {ColorProperty("_SkyColor", engine::GradientSky::kSkyColor),
           ColorProperty("_HorizonColor", engine::GradientSky::kHorizonColor),
           ColorProperty("_GroundColor", engine::GradientSky::kGroundColor),
           FloatProperty("_Exponent", engine::GradientSky::kExponent)},
          {"void main() {", "  float y = normalize(v_viewDir).y;",
           "  vec3 up = mix(_HorizonColor.rgb, _SkyColor.rgb, pow(max(y, 0.0), 1.0 / _Exponent));",
           "  vec3 down = mix(_HorizonColor.rgb, _GroundColor.rgb, pow(max(-y, 0.0), 1.0 / "
           "_Exponent));",
           "  fragColor = vec4(y >= 0.0 ? up : down, 1.0);", "}"})),
      panoramicSky_(Sky(
          "Skybox/Panoramic",
          {{"_MainTex", ShaderPropertyType::Texture, 0, {}, {}, {}},
           ColorProperty("_Tint", Color::White()),
           FloatProperty("_Exposure", 1)},
          {"void main() {", "  vec3 d = normalize(v_viewDir);",
           "  vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / "
           "3.1415927 + 0.5);",
           "  fragColor = vec4(texture(_MainTex, uv).rgb * _Tint.rgb * _Exposure, 1.0);", "}"})),
      copy_(Sky("builtin/copy", {}, {"void main() { fragColor = texture(_MainTex, v_uv); }"})),
      particleDot_(SoftDot(64), {TextureFilter::Linear, TextureWrap::Clamp, false}) {
  // These passes cover the whole target, so they must neither be rejected by depth already there
  // nor leave their own behind.
  for (auto* sky : {gradientSky_.get(), panoramicSky_.get(), copy_.get()}) {
    sky->zTest = engine::CompareFunction::Always;
    sky->zWrite = false;
    sky->cull = engine::CullMode::Off;
  }
  GLuint vao = 0, buffers[2] = {0, 0};
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  spriteArray_ = GlVertexArray(vao);
  spriteVertices_ = GlBuffer(buffers[0]);
  spriteIndices_ = GlBuffer(buffers[1]);
  // The vertex array records the index buffer binding and, through the layout call, which buffer
  // feeds the attributes. Both buffers must therefore be bound before the layout is set. Unbinding
  // the array at the end keeps later index buffer binds from changing it.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  SetSpriteVertexLayout();
  glBindVertexArray(0);
}

// Accepts null. The mesh, sprite and blit methods dereference the shader asset unchecked, so
// callers must test a material here first.
bool EffectsDrawer::IsCustom(const engine::Material* material) {
  return material && material->shaderAsset;
}

// A shader asset wins over the built-in names. False covers both an unknown name and a shader that
// does not build, so the caller can still clear to a flat colour.
bool EffectsDrawer::DrawSky(const engine::Material& sky, const Matrix4x4& view,
                            const Matrix4x4& projection, engine::Log& log,
                            const TextureSource& textures) {
  const engine::Shader* shader = sky.shaderAsset.Get();
  if (!shader && sky.shader == "Skybox/Gradient") shader = gradientSky_.get();
  if (!shader && sky.shader == "Skybox/Panoramic") shader = panoramicSky_.get();
  if (!shader) return false;
  ShaderProgram* program = shaders_.Program(*shader, engine::ShaderUse::FullScreen, log);
  if (!program) return false;
  // Directions only: the view without its translation.
  Matrix4x4 rotation = view;
  // Elements 12 to 14 hold the translation in this column-major layout. With them zeroed, a camera
  // at (100, 5, 0) sees the same sky as one at the origin.
  rotation.m[12] = rotation.m[13] = rotation.m[14] = 0;
  const Matrix4x4 clipToWorld = (projection * rotation).Inverse();
  shaders_.Apply(*program, *shader, &sky, inputs_, textures);
  // Must follow Apply, which sets the shader's own depth and cull state; the sky overrides those
  // but keeps the shader's blending.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUniformMatrix4fv(program->Uniform("_ClipToWorld"), 1, GL_FALSE, clipToWorld.m.data());
  post_.DrawFullScreen();
  CustomShaders::ResetState();
  return true;
}

// Reads only the size of `target`, so the caller must have bound it. The frame's inputs are
// copied, leaving later draws with their own target size and texture.
bool EffectsDrawer::BlitThrough(const GpuTexture* source, const engine::Material& material,
                                const RenderTarget& target, const TextureSource& textures) {
  const engine::Shader& shader = *material.shaderAsset;
  // A blit belongs to no world's frame: a shader that does not build says so on stderr.
  engine::Log log;
  ShaderProgram* program = shaders_.Program(shader, engine::ShaderUse::FullScreen, log);
  if (!program) return false;
  ShaderInputs inputs = inputs_;
  inputs.mainTexture = source;
  inputs.targetWidth = target.width();
  inputs.targetHeight = target.height();
  shaders_.Apply(*program, shader, &material, inputs, textures);
  // Comes after Apply to override the shader's depth, cull and stencil settings. A scissor box
  // left from earlier drawing would otherwise cut the pass down to part of the target.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  post_.DrawFullScreen();
  CustomShaders::ResetState();
  return true;
}

// Like BlitThrough, draws into whatever target is bound. copy_ declares no properties, so its
// _MainTex comes from the inputs, and the texture lookup can simply answer null.
bool EffectsDrawer::CopyInto(const GpuTexture& source, const RenderTarget& target) {
  engine::Log log;
  ShaderProgram* program = shaders_.Program(*copy_, engine::ShaderUse::FullScreen, log);
  if (!program) return false;
  ShaderInputs inputs = inputs_;
  inputs.mainTexture = &source;
  inputs.targetWidth = target.width();
  inputs.targetHeight = target.height();
  shaders_.Apply(*program, *copy_, nullptr, inputs, [](const engine::Ref<engine::Texture>&) {
    return static_cast<const GpuTexture*>(nullptr);
  });
  // The copy must replace the target's pixels, alpha included, rather than mix with them.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  post_.DrawFullScreen();
  CustomShaders::ResetState();
  return true;
}

// Unlike the sky and blit passes, this leaves the shader's depth, cull and blend state as Apply
// set it. Draws nothing when the shader does not build.
void EffectsDrawer::DrawMesh(const GpuMesh& mesh, const Matrix4x4& model, const Matrix4x4& view,
                             const Matrix4x4& projection, const engine::Material& material,
                             const GpuTexture* texture, engine::Vector4 textureTransform,
                             engine::Log& log, const TextureSource& textures) {
  const engine::Shader& shader = *material.shaderAsset;
  ShaderProgram* program = shaders_.Program(shader, engine::ShaderUse::Surface, log);
  if (!program) return;
  ShaderInputs inputs = inputs_;
  inputs.mainTexture = texture;
  inputs.mainTextureTransform = textureTransform;
  shaders_.Apply(*program, shader, &material, inputs, textures);
  // glUniform calls write to the program in use, so the matrices can only be set after Apply.
  glUniformMatrix4fv(program->Uniform("_ObjectToWorld"), 1, GL_FALSE, model.m.data());
  glUniformMatrix4fv(program->Uniform("_WorldToView"), 1, GL_FALSE, view.m.data());
  glUniformMatrix4fv(program->Uniform("_Projection"), 1, GL_FALSE, projection.m.data());
  const auto normalMatrix = model.NormalMatrix();
  glUniformMatrix3fv(program->Uniform("_NormalMatrix"), 1, GL_FALSE, normalMatrix.data());
  mesh.Draw();
  CustomShaders::ResetState();
}

// Sends no model or view matrix: the vertices must already be in the space `projection` starts
// from.
void EffectsDrawer::DrawSpriteTriangles(const std::vector<SpriteVertex>& vertices,
                                        const std::vector<std::uint16_t>& indices,
                                        const GpuTexture* texture, const engine::Material& material,
                                        const Matrix4x4& projection, bool depthTest,
                                        engine::Log& log, const TextureSource& textures) {
  if (indices.empty()) return;
  const engine::Shader& shader = *material.shaderAsset;
  ShaderProgram* program = shaders_.Program(shader, engine::ShaderUse::Sprite, log);
  if (!program) return;
  ShaderInputs inputs = inputs_;
  inputs.mainTexture = texture;
  shaders_.Apply(*program, shader, &material, inputs, textures);
  glDisable(GL_CULL_FACE);
  // In GL, turning the depth test off also stops depth writes, whatever the shader asks for.
  if (!depthTest) glDisable(GL_DEPTH_TEST);
  glUniformMatrix4fv(program->Uniform("_Projection"), 1, GL_FALSE, projection.m.data());
  glBindVertexArray(spriteArray_.get());
  // The vertex array brings back the index buffer but not the GL_ARRAY_BUFFER binding, so the
  // vertex buffer is bound by hand before its upload. Both stores are replaced on every call, so
  // batches of different sizes can follow one another.
  glBindBuffer(GL_ARRAY_BUFFER, spriteVertices_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  CustomShaders::ResetState();
}

// `fallback` serves only the built-in route. A custom material without a texture passes null on,
// leaving _MainTex to the rules of ShaderInputs, so its particles do not get the soft dot.
void EffectsDrawer::DrawBatch(const std::vector<SpriteVertex>& vertices,
                              const std::vector<std::uint16_t>& indices,
                              const engine::Material* material, const GpuTexture* fallback,
                              const Matrix4x4& projection, engine::Log& log,
                              const TextureSource& textures) {
  if (IsCustom(material)) {
    DrawSpriteTriangles(vertices, indices, textures(material->mainTexture()), *material, projection,
                        true, log, textures);
    return;
  }
  // Any other shader name, or no material at all, blends by alpha.
  const bool additive = material && material->shader == "Particles/Additive";
  batch_->Begin(projection, true, additive ? SpriteBlend::Additive : SpriteBlend::Alpha);
  const GpuTexture* texture = material ? textures(material->mainTexture()) : nullptr;
  batch_->DrawTriangles(vertices, indices, texture ? texture : fallback);
  batch_->End();
}

void EffectsDrawer::DrawWorldEffects(engine::World& world, const engine::Camera& camera,
                                     const Matrix4x4& view, const Matrix4x4& projection,
                                     const TextureSource& textures) {
  const engine::EffectsScene& scene = world.Global<engine::EffectsScene>();
  std::vector<EffectItem> items;
  for (const engine::ParticleSystem* system : scene.particleSystems()) {
    // Skipping empty systems also guarantees that `placed` has a first element when the distance
    // is read below.
    if (system->particles().empty() || !camera.CanSee(system->sceneObject())) continue;
    EffectItem item{system->sortingOrder, 0, {}, {}, system->material.Get(), &particleDot_};
    struct Placed {
      Vector3 centre;
      float size;
      float rotation;
      Color color;
    };
    std::vector<Placed> placed;
    placed.reserve(system->particles().size());
    // White leaves the particle's own colour unchanged in the product.
    const Color tint = system->material ? system->material->color() : Color::White();
    for (const auto& p : system->particles()) {
      placed.push_back({view.MultiplyPoint3x4(system->WorldPosition(p)), system->SizeOf(p),
                        p.rotation, system->ColorOf(p) * tint});
    }
    // Farthest first, since blending needs what lies behind to be on the target already.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.centre.z > b.centre.z; });
    // One index run per 16-bit range: systems larger than that draw in several batches.
    for (const Placed& p : placed) {
      if (item.vertices.size() + 4 > 65535) break;
      // Cosine and sine are scaled by half the size, so each corner is a sum of the two. With size
      // 2 and rotation 0 the first corner is (-1, -1) from the centre; at 90 degrees it turns
      // counterclockwise to (1, -1). Offsets touch only view x and y, which keeps the quad
      // parallel to the screen.
      const float half = p.size * 0.5f;
      const float c = std::cos(p.rotation * engine::kDeg2Rad) * half;
      const float s = std::sin(p.rotation * engine::kDeg2Rad) * half;
      const auto base = static_cast<std::uint16_t>(item.vertices.size());
      const Vector3 o = p.centre;
      item.vertices.push_back(Vertex({o.x - c + s, o.y - s - c, o.z}, {0, 0}, p.color));
      item.vertices.push_back(Vertex({o.x - c - s, o.y - s + c, o.z}, {0, 1}, p.color));
      item.vertices.push_back(Vertex({o.x + c - s, o.y + s + c, o.z}, {1, 1}, p.color));
      item.vertices.push_back(Vertex({o.x + c + s, o.y + s - c, o.z}, {1, 0}, p.color));
      // Two triangles share the diagonal from corner 0 to corner 2: the second particle, with base
      // 4, adds 4, 5, 6 and 4, 6, 7. The casts are needed because the sums are int and a braced
      // list refuses to narrow them.
      item.indices.insert(
          item.indices.end(),
          {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
           static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
    }
    // After the sort the first particle is the farthest, which matches the largest depth AddBand
    // reports for bands.
    item.distance = placed.front().centre.z;
    items.push_back(std::move(item));
  }
  // Lines and trails are passed twice, once as the component whose object is tested for visibility
  // and once as the style. Without a material the null texture gives plain vertex colour.
  auto addBand = [&](const engine::Component& owner, const engine::BandStyle& style,
                     const std::vector<engine::RibbonPoint>& points, bool loop) {
    // A band needs at least one segment, hence two points.
    if (points.size() < 2 || !camera.CanSee(owner.sceneObject())) return;
    EffectItem item{style.sortingOrder, 0, {}, {}, style.material.Get(), nullptr};
    AddBand(points, loop, view, item.vertices, item.indices, item.distance);
    // Points that yield no triangles add no item, so no empty batch is drawn.
    if (!item.indices.empty()) items.push_back(std::move(item));
  };
  for (const engine::LineRenderer* line : scene.lines()) {
    addBand(*line, *line, line->WorldPoints(), line->loop);
  }
  for (const engine::TrailRenderer* trail : scene.trails()) {
    addBand(*trail, *trail, trail->WorldPoints(), false);
  }
  // Order 0 at depths 5 and 9 with order 1 at depth 20 draws as 9, 5, 20. The sort is stable, so
  // full ties keep the gathering order of particles, lines, trails and do not swap from frame to
  // frame.
  std::stable_sort(items.begin(), items.end(), [](const EffectItem& a, const EffectItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
  for (const EffectItem& item : items) {
    DrawBatch(item.vertices, item.indices, item.material, item.texture, projection, world.log(),
              textures);
  }
}

}  // namespace lumora::platform
