#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/matrix4x4.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/quad_fill.h"
#include "platform/render/shader_program.h"

namespace lumora::platform {

struct SpriteVertex {
  float x, y, u, v;
  std::uint8_t r, g, b, a;
  std::uint8_t textured;  // 0: plain colour, so untextured quads never break a batch
  std::uint8_t padding[3];
  float z = 0;  // depth in the projection's space (billboards, bands); 0 for flat UI
};

// How a batch's quads combine with what is in the target.
enum class SpriteBlend { Alpha, Additive };

// Makes the bound vertex array read SpriteVertex records from the bound array buffer:
// position 0, uv 1, colour 2, textured 3, depth 4.
void SetSpriteVertexLayout();

// One textured, tinted quad. Corners may form any parallelogram (rotated or scaled UI).
struct SpriteQuad {
  // Bottom-left, top-left, top-right, bottom-right, in the batch's projection space.
  std::array<engine::Vector2, 4> corners;
  engine::Vector2 uvMin{0, 0};  // sub-rectangle of the texture (a sprite in a sheet)
  engine::Vector2 uvMax{1, 1};
  engine::Color color = engine::Color::White();  // multiplies the texture, alpha included
  QuadFill fill;
  float depth = 0;  // z of every corner

  // The quad's triangles, appended.
  void AppendTo(std::vector<SpriteVertex>& vertices, std::vector<std::uint16_t>& indices,
                bool textured) const;

  static SpriteQuad Rect(float x, float y, float width, float height);
};

// Collects quads and draws them with as few draw calls as texture changes allow; plain
// colour quads join whatever batch is open. Alpha blends over what is already in the
// target; depth is never written, and tested only when asked (UI placed in a 3D scene).
class SpriteBatch {
 public:
  static std::unique_ptr<SpriteBatch> Create(std::string* error);

  void Begin(const engine::Matrix4x4& projection, bool depthTest = false,
             SpriteBlend blend = SpriteBlend::Alpha);
  // A null texture draws the plain colour.
  void Draw(const SpriteQuad& quad, const GpuTexture* texture);
  // Ready-made triangles (particles, bands), with one texture.
  void DrawTriangles(const std::vector<SpriteVertex>& vertices,
                     const std::vector<std::uint16_t>& indices, const GpuTexture* texture);
  void End();
  // Draws what is collected, so that something else may draw in between; Resume() brings
  // back the batch's program and state.
  void Interrupt() { Flush(); }
  void Resume();
  const engine::Matrix4x4& projection() const { return projection_; }
  bool depthTested() const { return depthTest_; }

  // Draw calls issued since the last Begin (after End: the whole batch).
  int drawCalls() const { return drawCalls_; }

 private:
  SpriteBatch(ShaderProgram program, GpuTexture white);
  void Flush();

  ShaderProgram program_;
  GpuTexture white_;
  GlVertexArray vao_;
  GlBuffer vertexBuffer_;
  GlBuffer indexBuffer_;
  std::vector<SpriteVertex> vertices_;
  std::vector<std::uint16_t> indices_;
  GLuint currentTexture_ = 0;  // 0 while the open batch holds plain quads only
  int drawCalls_ = 0;
  engine::Matrix4x4 projection_;
  bool depthTest_ = false;
  SpriteBlend blend_ = SpriteBlend::Alpha;
};

}  // namespace lumora::platform
