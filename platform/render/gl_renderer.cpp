/*
 * Draws a world's cameras and UI with OpenGL ES into render targets: one for the screen and one
 * for each render texture in use. RenderFrame clears the screen, runs DrawCamera for each camera
 * in order, adds the screen-space UI and, for a window, copies the result to it. The Upload and
 * Target functions keep GPU copies keyed by instance id, remade when a version or size changes,
 * and Prune drops those whose engine object is gone. RenderFrame, RenderCamera, Blit and the two
 * read functions make the GL context current; the helpers they call rely on that.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace lumora::platform {

using engine::Camera;
using engine::Color;
using engine::Material;
using engine::Matrix4x4;
using engine::Vector3;

namespace {

// What a mesh renderer without a material shows: loud, so the omission is seen.
constexpr Color kMissingMaterialColor{1, 0, 1, 1};

// Erasing an entry destroys the GPU object it holds, so the context that made it must be current.
template <class Map>
void DropDead(Map& map, auto alive) {
  std::erase_if(map, [&](const auto& item) { return !alive(item.second); });
}

SceneLighting Lighting(engine::RenderSystem& scene) {
  const engine::RenderSettings& settings = scene.world().Global<engine::RenderSettings>();
  SceneLighting lighting;
  lighting.ambient = settings.ambient();
  if (const engine::Light* light = scene.mainLight()) {
    lighting.lightDirection = light->transform().forward();
    lighting.lightColor = light->color;
    lighting.lightIntensity = light->intensity;
  } else {
    // Without a main light only the ambient part is left; direction and colour keep their
    // defaults, which an intensity of 0 makes harmless.
    lighting.lightIntensity = 0;
  }
  if (settings.fog) {
    // Indexed by the numeric value of fogMode, so the order here must follow that enum's.
    static constexpr FogKind kKinds[] = {FogKind::Linear, FogKind::Exponential,
                                         FogKind::ExponentialSquared};
    lighting.fog = kKinds[static_cast<int>(settings.fogMode)];
    lighting.fogColor = settings.fogColor;
    lighting.fogStart = settings.fogStartDistance;
    lighting.fogEnd = settings.fogEndDistance;
    lighting.fogDensity = settings.fogDensity;
  }
  return lighting;
}

// Copies the settings the built-in pipeline understands; any shader name but "Unlit" is drawn lit.
// The texture is left for the caller to fill in, since uploading it needs the renderer.
MeshMaterial Describe(const Material& material) {
  MeshMaterial out;
  out.shading = material.shader == "Unlit" ? Shading::Unlit : Shading::Lit;
  out.color = material.color();
  out.textureScale = material.mainTextureScale();
  out.textureOffset = material.mainTextureOffset();
  out.transparent = material.isTransparent();
  // Only a _Cull that is present and 0 shows both sides; a material without the property hides
  // back faces.
  out.cullBack = !material.HasProperty("_Cull") || material.GetFloat("_Cull") != 0.0f;
  if (material.HasProperty("_EmissionColor")) out.emission = material.GetColor("_EmissionColor");
  out.alphaCutoff = material.GetFloat("_Cutoff");
  return out;
}

Matrix4x4 ModelMatrix(const engine::Transform& t) {
  return Matrix4x4::Trs(t.position(), t.rotation(), t.lossyScale());
}

// One blended draw, waiting to be sorted.
struct Blended {
  // Compared before the distance. Meshes use 0, sprites their own order.
  int sortingOrder;
  // View-space z of the object's origin; within one sorting order the larger value is drawn first.
  float distance;
  // Points into the mesh cache. Each GpuMesh is allocated on its own, so uploads made later in the
  // pass do not move it.
  const GpuMesh* mesh;
  Matrix4x4 model;
  MeshMaterial material;
  const Material* custom = nullptr;  // drawn through its shader asset instead
};

// One opaque draw, waiting to be ordered by render queue.
struct Opaque {
  int queue;
  const GpuMesh* mesh;
  Matrix4x4 model;
  MeshMaterial material;
  // Null when the built-in pipeline draws the mesh.
  const Material* custom;
};

}  // namespace

std::shared_ptr<GlRenderer> GlRenderer::CreateHeadless(std::string* error) {
  std::unique_ptr<EglContext> context = EglContext::CreateHeadless(error);
  if (!context) return nullptr;
  return Create(std::move(context), {}, error);
}

// The window side owns the GL context here, so context_ stays null; the other methods tell the two
// modes apart by that.
std::shared_ptr<GlRenderer> GlRenderer::CreateForWindow(WindowSurface window, std::string* error) {
  if (!window.makeCurrent || !window.makeCurrent()) {
    if (error) *error = "the window's GL context cannot be made current";
    return nullptr;
  }
  return Create(nullptr, std::move(window), error);
}

// Needs the context current, since each part makes GL objects. Locals die before parameters, so
// when a later part fails the earlier ones are deleted while the context still exists.
std::shared_ptr<GlRenderer> GlRenderer::Create(std::unique_ptr<EglContext> context,
                                               WindowSurface window, std::string* error) {
  std::unique_ptr<MeshPipeline> pipeline = MeshPipeline::Create(error);
  if (!pipeline) return nullptr;
  // A font problem does not fail the creation: the text is kept, and RenderFrame logs it on the
  // first frame it draws.
  std::string fontError;
  std::unique_ptr<UiDrawer> ui = UiDrawer::Create(error, &fontError);
  if (!ui) return nullptr;
  std::unique_ptr<EffectsDrawer> effects = EffectsDrawer::Create(error);
  if (!effects) return nullptr;
  return std::shared_ptr<GlRenderer>(new GlRenderer(std::move(context), std::move(window),
                                                    std::move(pipeline), std::move(ui),
                                                    std::move(effects), std::move(fontError)));
}

GlRenderer::GlRenderer(std::unique_ptr<EglContext> context, WindowSurface window,
                       std::unique_ptr<MeshPipeline> pipeline, std::unique_ptr<UiDrawer> ui,
                       std::unique_ptr<EffectsDrawer> effects, std::string fontError)
    : context_(std::move(context)),
      window_(std::move(window)),
      pipeline_(std::move(pipeline)),
      ui_(std::move(ui)),
      effects_(std::move(effects)),
      fontError_(std::move(fontError)) {
  // UI elements with a custom material are handed to effects_, which knows the shader assets. The
  // callback holds a plain `this`, which is enough because ui_ belongs to this renderer.
  ui_->SetCustomDraw([this](const std::vector<SpriteVertex>& vertices,
                            const std::vector<std::uint16_t>& indices, const GpuTexture* texture,
                            const Material& material, const Matrix4x4& projection, bool depthTest,
                            engine::Log& log) {
    effects_->DrawSpriteTriangles(vertices, indices, texture, material, projection, depthTest, log,
                                  TextureSource());
  });
}

GlRenderer::~GlRenderer() {
  // GL names belong to a context: deleted while another renderer's context is current, they
  // would delete that renderer's objects of the same numbers.
  if (context_) {
    // The borrow hands the thread back to whichever renderer was working. context_ is a member and
    // dies after this body, so the context outlasts its objects.
    const EglContext::Borrow borrow(*context_);
    ReleaseGpuObjects();
  } else if (window_.makeCurrent) {
    window_.makeCurrent();
    ReleaseGpuObjects();
  }
}

// Done explicitly because members are destroyed only after the destructor's body, when the borrow
// has ended and another context may be current again. A new member that holds GL objects has to be
// released here too.
void GlRenderer::ReleaseGpuObjects() {
  targets_.clear();
  textures_.clear();
  meshes_.clear();
  screen_.reset();
  ui_.reset();
  effects_.reset();
  pipeline_.reset();
}

bool GlRenderer::MakeCurrent() {
  return context_ ? context_->MakeCurrent() : window_.makeCurrent();
}

void GlRenderer::Present(const RenderTarget& screen) {
  // Where the picture goes in the window. For a placement of x 100, y 0, 800 by 600, the blit
  // fills (100, 0) to (900, 600), scaled if the sizes differ, and the rest stays black from the
  // clear.
  const WindowSurface::Placement at = window_.place(screen.width(), screen.height());
  screen.Bind();  // as the read framebuffer; the window's is drawn into
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  ClearBoundTarget(Color::Black(), false);
  glBlitFramebuffer(0, 0, screen.width(), screen.height(), at.x, at.y, at.x + at.width,
                    at.y + at.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window_.present();
}

// Runs with the context current and at the start of a frame, a camera or a blit, before pointers
// into the caches are taken, as erasing an entry would leave them dangling.
void GlRenderer::Prune() {
  DropDead(meshes_, [](const MeshEntry& e) { return static_cast<bool>(e.mesh); });
  DropDead(textures_, [](const TextureEntry& e) { return static_cast<bool>(e.texture); });
  DropDead(targets_, [](const TargetEntry& e) { return static_cast<bool>(e.texture); });
  effects_->Prune();
}

RenderTarget& GlRenderer::ScreenTarget(engine::World& world) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  const engine::Screen& screen = world.Global<engine::Screen>();
  // With a limit of 16384, a screen of 20000 by 0 gives a target of 16384 by 1. The lower bound
  // covers a minimised or not yet sized screen.
  const int width = std::clamp(screen.width, 1, maxSize);
  const int height = std::clamp(screen.height, 1, maxSize);
  if (!screen_ || screen_->width() != width || screen_->height() != height) {
    // In range, so creation cannot fail for the size.
    screen_ = RenderTarget::Create(width, height, true, nullptr);
    // A new target holds no picture yet, so ReadScreen refuses until something is drawn.
    screenDrawn_ = false;
  }
  return *screen_;
}

// Finds or makes the target behind a render texture. A change of size makes a new one, so the old
// picture is lost and `drawn` starts again at false.
GlRenderer::TargetEntry* GlRenderer::Target(engine::RenderTexture& texture) {
  TargetEntry& entry = targets_[texture.instanceId()];
  if (!entry.target || entry.target->width() != texture.width() ||
      entry.target->height() != texture.height()) {
    std::string error;
    std::optional<RenderTarget> made =
        RenderTarget::Create(texture.width(), texture.height(), texture.depthBits() > 0, &error);
    if (!made) {
      // The lookup above has already inserted an entry; it is removed so that no entry without a
      // target stays behind for ReadPixels or DrawCamera to find.
      targets_.erase(texture.instanceId());
      return nullptr;
    }
    entry.texture = &texture;
    entry.target = std::make_unique<RenderTarget>(std::move(*made));
    entry.drawn = false;
  }
  return &entry;
}

// Uploads again only when the mesh's version has moved on. Data that does not validate gives null,
// which callers take as "skip this mesh", and it is checked again on the next call.
const GpuMesh* GlRenderer::Upload(engine::Mesh& mesh) {
  MeshEntry& entry = meshes_[mesh.instanceId()];
  if (!entry.gpu || entry.version != mesh.version()) {
    entry.mesh = &mesh;
    entry.version = mesh.version();
    entry.gpu = mesh.data().Validate().empty() ? std::make_unique<GpuMesh>(mesh.data()) : nullptr;
  }
  return entry.gpu.get();
}

const GpuTexture* GlRenderer::Upload(const engine::Ref<engine::Texture>& texture) {
  if (!texture) return nullptr;
  if (auto* renderTexture = dynamic_cast<engine::RenderTexture*>(texture.Get())) {
    // A render texture is sampled straight from its target's colour attachment, with no copy. This
    // also makes the target if nothing was drawn into it yet.
    TargetEntry* entry = Target(*renderTexture);
    return entry ? &entry->target->colorTexture() : nullptr;
  }
  if (!texture->hasPixels()) return nullptr;
  TextureEntry& entry = textures_[texture->instanceId()];
  if (!entry.gpu || entry.version != texture->version()) {
    entry.texture = texture;
    entry.version = texture->version();
    const TextureOptions options{
        texture->filterMode == engine::FilterMode::Point ? TextureFilter::Nearest
                                                         : TextureFilter::Linear,
        texture->wrapMode == engine::WrapMode::Repeat ? TextureWrap::Repeat : TextureWrap::Clamp,
        false};
    const engine::Bitmap& image = texture->image();
    // A new picture of the same size and settings (a video's next frame) goes into the
    // texture there is: making a new one each time costs several times the decoding.
    const bool sameKind =
        entry.gpu && entry.gpu->width() == image.width() && entry.gpu->height() == image.height() &&
        entry.options.filter == options.filter && entry.options.wrap == options.wrap;
    if (image.empty()) {
      // A released picture that could not be made again: nothing to draw.
      textures_.erase(texture->instanceId());
      return nullptr;
    }
    if (sameKind) {
      // Keeps the GL texture and changes only its pixels; the scratch buffer stays with the entry
      // for the next picture.
      entry.gpu->Replace(image, entry.scratch);
    } else {
      entry.gpu = std::make_unique<GpuTexture>(image, options);
      entry.options = options;
    }
    // Comes last, since the upload reads the picture. From here on the GPU copy serves until the
    // version changes.
    texture->ReleaseImage();
  }
  return entry.gpu.get();
}

// Gives the UI and effects drawers access to this cache, so a texture used by meshes, UI and
// effects is uploaded once.
UiDrawer::TextureSource GlRenderer::TextureSource() {
  return [this](const engine::Ref<engine::Texture>& texture) { return Upload(texture); };
}

// Draws one camera: clear, skinned and opaque meshes, blended meshes and sprites, world effects,
// canvases, then post effects. False only when the camera's render texture has no target.
bool GlRenderer::DrawCamera(engine::RenderSystem& scene, Camera& camera) {
  engine::World& world = scene.world();
  RenderTarget* target = nullptr;
  TargetEntry* textureTarget = nullptr;
  if (camera.targetTexture) {
    textureTarget = Target(*camera.targetTexture);
    if (!textureTarget) return false;
    target = textureTarget->target.get();
  } else {
    target = &ScreenTarget(world);
  }
  // The rect is in fractions of the target: 0.5 of 1281 is 640.5, which lround takes to 641.
  const int x = static_cast<int>(std::lround(camera.rect.x * static_cast<float>(target->width())));
  const int y = static_cast<int>(std::lround(camera.rect.y * static_cast<float>(target->height())));
  const int width = camera.pixelWidth(), height = camera.pixelHeight();
  const SceneLighting lighting = Lighting(scene);
  ShaderInputs inputs;
  inputs.time = static_cast<float>(world.time().time);
  inputs.deltaTime = world.time().deltaTime;
  inputs.targetWidth = width;
  inputs.targetHeight = height;
  // The light's forward points the way it shines; the shaders get the opposite, the direction
  // towards the light.
  inputs.lightDirection = (-lighting.lightDirection).Normalized();
  const float i = lighting.lightIntensity;
  // The intensity scales the colour but not the alpha: (1, 0.5, 0, 1) at intensity 2 becomes (2,
  // 1, 0, 1).
  inputs.lightColor = lighting.lightColor * Color{i, i, i, 1};
  inputs.ambient = lighting.ambient;
  inputs.cameraPosition = camera.transform().position();
  effects_->SetInputs(inputs);
  // With post effects the camera draws its viewport into a picture of its own first.
  const std::vector<engine::PostEffect*> postEffects = PostStack::EffectsOf(camera);
  // If there is no picture to draw into, the camera draws straight into its target and the effects
  // are left out.
  RenderTarget* post = postEffects.empty() ? nullptr : effects_->post().SceneTarget(width, height);
  RenderTarget* drawInto = post ? post : target;
  // The separate picture is only as large as the viewport, so drawing starts at its corner instead
  // of at the viewport's place in the target.
  const int dx = post ? 0 : x, dy = post ? 0 : y;
  const bool keepsPicture = camera.clearFlags == engine::CameraClearFlags::DepthOnly ||
                            camera.clearFlags == engine::CameraClearFlags::Nothing;
  // These modes draw over what is there, so the viewport's colours are brought into the separate
  // picture first. This happens before the scissor test is enabled, which would clip the blit.
  if (post && keepsPicture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, post->framebuffer());
    glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  drawInto->Bind();
  glViewport(dx, dy, width, height);
  // glClear ignores the viewport but obeys the scissor; without it a camera covering half the
  // screen would clear the other half too.
  glEnable(GL_SCISSOR_TEST);
  glScissor(dx, dy, width, height);
  const Matrix4x4 view = camera.worldToCameraMatrix();
  const Matrix4x4 projection = camera.projectionMatrix();
  switch (camera.clearFlags) {
    case engine::CameraClearFlags::Skybox: {
      const engine::RenderSettings& settings = world.Global<engine::RenderSettings>();
      // The colour stands alone when no skybox is set; otherwise the sky is drawn over it.
      ClearBoundTarget(settings.skyboxClearColor(), true);
      if (settings.skybox) {
        effects_->DrawSky(*settings.skybox, view, projection, world.log(), TextureSource());
      }
      break;
    }
    case engine::CameraClearFlags::SolidColor:
      ClearBoundTarget(camera.backgroundColor, true);
      break;
    case engine::CameraClearFlags::DepthOnly:
      // No colour is passed, so only the depth is cleared and the earlier picture shows through.
      ClearBoundTarget(std::nullopt, true);
      break;
    case engine::CameraClearFlags::Nothing:
      break;
  }

  pipeline_->Begin(view, projection, lighting);
  std::vector<Blended> blended;
  std::vector<Opaque> opaque;
  auto distance = [&](const engine::Transform& t) { return view.MultiplyPoint3x4(t.position()).z; };

  for (engine::MeshRenderer* renderer : scene.meshRenderers()) {
    const engine::SceneObject& object = renderer->sceneObject();
    if (!camera.CanSee(object)) continue;
    // Drawn at once instead of queued, so skinned meshes come before the sorted opaque ones
    // whatever their render queue. This relies on the pipeline_->Begin above.
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(renderer)) {
      DrawSkinned(world, *skinned);
      continue;
    }
    const auto* filter = object.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const GpuMesh* mesh = Upload(*filter->mesh);
    if (!mesh) continue;
    MeshMaterial material;
    const Material* m = renderer->renderMaterial();
    if (m) {
      material = Describe(*m);
      material.texture = Upload(m->mainTexture());
    } else {
      material.color = kMissingMaterialColor;
    }
    const Material* custom = EffectsDrawer::IsCustom(m) ? m : nullptr;
    const Matrix4x4 model = ModelMatrix(object.transform());
    if (material.transparent) {
      blended.push_back({0, distance(object.transform()), mesh, model, material, custom});
    } else {
      opaque.push_back(
          {m ? m->renderQueue : Material::kGeometryQueue, mesh, model, material, custom});
    }
  }
  // Lower queues first, so a stencil mask is in place before what it masks.
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const Opaque& a, const Opaque& b) { return a.queue < b.queue; });
  // Draws through the built-in pipeline or through the material's own shader. The latter changes
  // GL state that the pipeline set up in Begin, so Begin is repeated for the next built-in draw.
  auto drawMesh = [&](const GpuMesh& mesh, const Matrix4x4& model, const MeshMaterial& material,
                      const Material* custom) {
    if (!custom) {
      pipeline_->Draw(mesh, model, material);
      return;
    }
    effects_->DrawMesh(mesh, model, view, projection, *custom, material.texture,
                       {material.textureScale.x, material.textureScale.y, material.textureOffset.x,
                        material.textureOffset.y},
                       world.log(), TextureSource());
    pipeline_->Begin(view, projection, lighting);
  };
  for (const Opaque& item : opaque) drawMesh(*item.mesh, item.model, item.material, item.custom);

  for (engine::SpriteRenderer* renderer : scene.spriteRenderers()) {
    const engine::SceneObject& object = renderer->sceneObject();
    if (!camera.CanSee(object) || !renderer->sprite) continue;
    // All sprites share the one quad mesh, uploaded once; size, pivot and picture come from the
    // matrix and the material.
    const GpuMesh* quad = Upload(engine::PrimitiveMesh(world, engine::PrimitiveType::Quad));
    const engine::Sprite& sprite = *renderer->sprite;
    MeshMaterial material;
    const Material* m = renderer->sharedMaterial.Get();
    if (m)
      material = Describe(*m);
    else
      material.shading = Shading::Unlit;
    material.color = material.color * renderer->color;
    material.texture = Upload(sprite.texture);
    // Replaces the material's own offset and scale to pick the sprite's part of the texture: uvMin
    // (0.25, 0.5) and uvMax (0.5, 1) give offset (0.25, 0.5) and scale (0.25, 0.5).
    material.textureOffset = sprite.uvMin();
    material.textureScale = sprite.uvMax() - sprite.uvMin();
    material.transparent = true;
    material.cullBack = false;  // a flipped sprite shows its back
    // The unit quad, scaled to the sprite's world size and moved so the pivot is at the
    // object's origin; a flip mirrors it.
    const engine::Vector2 size = sprite.worldSize();
    // The scaling acts first, then the move. A 2 by 1 sprite with pivot (0, 0) is moved by (1,
    // 0.5) and covers 0 to 2 across and 0 to 1 up. A flip therefore mirrors about the sprite's
    // middle and leaves the area it covers unchanged.
    const Matrix4x4 local = Matrix4x4::Translation({(0.5f - sprite.pivot.x) * size.x,
                                                    (0.5f - sprite.pivot.y) * size.y, 0}) *
                            Matrix4x4::Scaling({renderer->flipX ? -size.x : size.x,
                                                renderer->flipY ? -size.y : size.y, 1});
    blended.push_back({renderer->sortingOrder, distance(object.transform()), quad,
                       ModelMatrix(object.transform()) * local, material,
                       EffectsDrawer::IsCustom(m) ? m : nullptr});
  }

  // A sprite of order -1 goes below the blended meshes, one of order 1 above them. On a full tie
  // the stable sort keeps the order of insertion, meshes before sprites.
  std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
  for (const Blended& item : blended) drawMesh(*item.mesh, item.model, item.material, item.custom);
  effects_->DrawWorldEffects(world, camera, view, projection, TextureSource());
  ui_->DrawWorldSpace(
      world, projection * view,
      [&](const engine::SceneObject& object) { return camera.CanSee(object); }, TextureSource());
  ui_->DrawCameraCanvases(world, camera, TextureSource());
  if (post) {
    // Runs after the camera's canvases, so the effects change them as well. The result goes to the
    // viewport's place in the real target.
    effects_->post().Apply(postEffects, *target, x, y, effects_->shaders(), inputs, TextureSource(),
                           world.log());
  }

  // Left enabled, it would clip later clears and blits to this camera's viewport.
  glDisable(GL_SCISSOR_TEST);
  if (textureTarget) {
    textureTarget->drawn = true;
  } else {
    screenDrawn_ = true;
  }
  return true;
}

void GlRenderer::RenderFrame(engine::RenderSystem& scene) {
  engine::World& world = scene.world();
  if (!MakeCurrent()) {
    world.log().Error("the frame is not drawn: the renderer's GL context cannot be made current");
    return;
  }
  Prune();
  if (!fontError_.empty()) {
    world.log().Error("UI texts are not drawn: " + fontError_);
    // Cleared after logging, so the message appears once and not every frame.
    fontError_.clear();
  }
  // Parts of the screen no camera covers read black, not what the last frame left.
  RenderTarget& screen = ScreenTarget(world);
  screen.Bind();
  ClearBoundTarget(Color::Black(), true);
  screenDrawn_ = true;
  for (Camera* camera : scene.CamerasInRenderOrder()) DrawCamera(scene, *camera);
  // The cameras may have left other framebuffers bound, and the UI is drawn into whatever is
  // bound.
  screen.Bind();
  ui_->DrawScreenSpace(world, screen.width(), screen.height(), TextureSource());
  if (!context_) Present(screen);
}

// Draws one skinned mesh at once, into the target and with the camera that DrawCamera has set up.
void GlRenderer::DrawSkinned(engine::World& world, const engine::SkinnedMeshRenderer& renderer) {
  if (!renderer.sharedMesh) return;
  const GpuMesh* mesh = Upload(*renderer.sharedMesh);
  if (!mesh) return;
  MeshMaterial material;
  if (const Material* m = renderer.renderMaterial()) {
    material = Describe(*m);
    material.texture = Upload(m->mainTexture());
  } else {
    material.color = kMissingMaterialColor;
  }
  // Skinned meshes are drawn where they stand, blended ones too: their bones place them.
  renderer.ComputeSkinningMatrices(bones_);
  if (pipeline_->DrawSkinned(*mesh, bones_, material)) return;
  // insert tells whether the id is new, so each renderer is reported once and not in every frame.
  if (!warnedSkins_.insert(renderer.instanceId()).second) return;
  // The reason is found by elimination: a mesh with weights and at least one bone that was still
  // refused is taken to have too many bones.
  const std::string why =
      !mesh->skinned() ? "its mesh has no bone weights"
      : bones_.empty() ? "it has no bones"
                       : "it has " + std::to_string(bones_.size()) + " bones, more than the " +
                             std::to_string(MeshPipeline::kMaxBones) + " a skinned mesh may have";
  world.log().Error("SkinnedMeshRenderer on '" + renderer.sceneObject().name() +
                    "' is not drawn: " + why);
}

// Draws the one camera only: the screen is not cleared first, no screen-space UI is added and
// nothing is presented.
bool GlRenderer::RenderCamera(engine::RenderSystem& scene, Camera& camera) {
  if (!MakeCurrent()) return false;
  Prune();
  return DrawCamera(scene, camera);
}

bool GlRenderer::ReadPixels(const engine::RenderTexture& texture, engine::Bitmap& out) {
  auto it = targets_.find(texture.instanceId());
  // Refuses a target that was made, for instance by a material sampling it, but not drawn into
  // since.
  if (it == targets_.end() || !it->second.drawn || !it->second.texture) return false;
  if (!MakeCurrent()) return false;
  it->second.target->ReadPixels(out);
  return true;
}

bool GlRenderer::ReadScreen(engine::Bitmap& out) {
  if (!screen_ || !screenDrawn_) return false;
  if (!MakeCurrent()) return false;
  screen_->ReadPixels(out);
  return true;
}

bool GlRenderer::Blit(const engine::Texture* source, engine::RenderTexture& target,
                      const Material* material) {
  if (!MakeCurrent()) return false;
  Prune();
  TargetEntry* entry = Target(target);
  if (!entry) return false;
  // The cast is needed because Upload takes a non-const reference: it may release the source's
  // pixels after uploading them.
  const GpuTexture* from =
      source ? Upload(engine::Ref<engine::Texture>(const_cast<engine::Texture*>(source))) : nullptr;
  entry->target->Bind();
  // A new target has undefined contents; cleared first, parts the blit does not cover read as
  // transparent. It then counts as drawn even if the copy below fails.
  if (!entry->drawn) ClearBoundTarget(Color::Clear(), true);
  entry->drawn = true;
  if (!material || !material->shaderAsset) {
    // A plain copy needs a source; with a shader asset the source may be null, as the shader can
    // make the picture itself.
    if (!from) return false;
    return effects_->CopyInto(*from, *entry->target);
  }
  return effects_->BlitThrough(from, *material, *entry->target, TextureSource());
}

}  // namespace lumora::platform
