/*
 * Gathers quads as vertices and 16-bit indices in memory and uploads them to GL when a texture
 * change, the index range, ready-made triangles or the end of the batch forces a draw. Begin
 * stores the projection and modes and applies them through Resume; Draw appends; Flush uploads,
 * draws and empties the lists. A single open texture is tracked, and a per-vertex flag lets plain
 * quads share its draw call. Anything that changes GL state in between belongs after Interrupt and
 * before Resume.
 */
#include "platform/render/sprite_batch.h"

#include "platform/render/color_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace lumora::platform {
namespace {

// The attribute locations must match the numbers in SetSpriteVertexLayout.
constexpr const char* kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
layout(location = 4) in float aDepth;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = uProjection * vec4(aPosition, aDepth, 1.0);
}
)";

// A vTextured of 0 replaces the texel with white, leaving the vertex colour alone; 1 gives texel
// times colour.
constexpr const char* kSpriteFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = mix(vec4(1.0), texture(uTexture, vUv), vTextured) * vColor; }
)";

// The quad's visible region as triangles, appended.
void AppendRegion(const SpriteQuad& quad, const FillRegion& region, bool textured,
                  std::vector<SpriteVertex>& vertices, std::vector<std::uint16_t>& indices) {
  // Taken before anything is appended, since the region's indices count from its own first point:
  // with 8 vertices already present, index 2 becomes 10. Callers keep the total within 16 bits.
  const auto base = static_cast<std::uint16_t>(vertices.size());
  const engine::Vector2 bl = quad.corners[0], tl = quad.corners[1], tr = quad.corners[2],
                        br = quad.corners[3];
  const engine::Vector2 uvSize = quad.uvMax - quad.uvMin;
  const std::uint8_t r = ColorByte(quad.color.r), g = ColorByte(quad.color.g),
                     b = ColorByte(quad.color.b), a = ColorByte(quad.color.a);
  // Points are fractions of the quad: (0,0) gives the bottom-left corner, and at (1,1) the terms
  // cancel down to the top-right one. The same fractions pick the uv, so a partial fill crops the
  // picture instead of squeezing it.
  for (const engine::Vector2 p : region.points) {
    // Bilinear, so that any parallelogram (and even a trapezoid) maps the fill correctly.
    const engine::Vector2 position =
        bl + (br - bl) * p.x + (tl - bl) * p.y + (tr - tl - br + bl) * (p.x * p.y);
    vertices.push_back({position.x,
                        position.y,
                        quad.uvMin.x + uvSize.x * p.x,
                        quad.uvMin.y + uvSize.y * p.y,
                        r,
                        g,
                        b,
                        a,
                        static_cast<std::uint8_t>(textured ? 255 : 0),
                        {},
                        quad.depth});
  }
  for (const std::uint16_t i : region.indices) {
    indices.push_back(static_cast<std::uint16_t>(base + i));
  }
}

}  // namespace

void SetSpriteVertexLayout() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so a byte of 255 reaches the shader as 1.0; the textured flag below relies on the
  // same scaling.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, textured)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, z)));
}

void SpriteQuad::AppendTo(std::vector<SpriteVertex>& vertices, std::vector<std::uint16_t>& indices,
                          bool textured) const {
  AppendRegion(*this, FilledRegion(fill), textured, vertices, indices);
}

SpriteQuad SpriteQuad::Rect(float x, float y, float width, float height) {
  SpriteQuad quad;
  quad.corners = {{{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}}};
  return quad;
}

std::unique_ptr<SpriteBatch> SpriteBatch::Create(std::string* error) {
  std::optional<ShaderProgram> program =
      ShaderProgram::Build(kSpriteVertexShader, kSpriteFragmentShader, error);
  if (!program) return nullptr;
  // The shader samples its texture even for plain quads, so a batch without a texture binds this
  // single white texel.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  return std::unique_ptr<SpriteBatch>(
      new SpriteBatch(std::move(*program), GpuTexture(1, 1, white)));
}

SpriteBatch::SpriteBatch(ShaderProgram program, GpuTexture white)
    : program_(std::move(program)), white_(std::move(white)) {
  GLuint ids[2] = {0, 0};
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, ids);
  vao_ = GlVertexArray(vao);
  vertexBuffer_ = GlBuffer(ids[0]);
  indexBuffer_ = GlBuffer(ids[1]);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, ids[0]);
  // The vertex array records this index buffer binding and the attribute pointers into the vertex
  // buffer, so Flush need not set them again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ids[1]);
  SetSpriteVertexLayout();
  glBindVertexArray(0);
}

void SpriteBatch::Begin(const engine::Matrix4x4& projection, bool depthTest, SpriteBlend blend) {
  // Quads still pending from a batch that was never ended are dropped, not drawn.
  vertices_.clear();
  indices_.clear();
  currentTexture_ = 0;
  drawCalls_ = 0;
  projection_ = projection;
  depthTest_ = depthTest;
  blend_ = blend;
  Resume();
}

// Sets GL state only; collected quads and the draw call count are untouched. The projection is
// sent again from the stored copy.
void SpriteBatch::Resume() {
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uProjection"), 1, GL_FALSE, projection_.m.data());
  glUniform1i(program_.Uniform("uTexture"), 0);
  if (depthTest_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // With depth writes off, quads of a batch never hide each other; later ones blend over earlier
  // ones.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  if (blend_ == SpriteBlend::Additive) {
    // Adds the source colour scaled by its alpha and leaves the target's alpha as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75. Using the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void SpriteBatch::Draw(const SpriteQuad& quad, const GpuTexture* texture) {
  const FillRegion region = FilledRegion(quad.fill);
  if (region.indices.empty() || quad.color.a <= 0.0f) return;
  const GLuint textureId = texture && *texture ? texture->id() : 0;
  const std::size_t limit = std::numeric_limits<std::uint16_t>::max();
  // Flushes before the vertex count would pass 65535. Textures only conflict when both are real:
  // quads with A, none, A, B cause one flush, just before B.
  if (vertices_.size() + region.points.size() > limit ||
      (textureId != 0 && currentTexture_ != 0 && textureId != currentTexture_)) {
    Flush();
  }
  // Set after the flush, which resets it to 0. A plain quad leaves the open texture in place.
  if (textureId != 0) currentTexture_ = textureId;
  AppendRegion(quad, region, textureId != 0, vertices_, indices_);
}

void SpriteBatch::DrawTriangles(const std::vector<SpriteVertex>& vertices,
                                const std::vector<std::uint16_t>& indices,
                                const GpuTexture* texture) {
  if (indices.empty()) return;
  // Earlier quads go first to keep the drawing order, and the given indices count from 0, so they
  // need an empty vertex list.
  Flush();
  const GLuint textureId = texture && *texture ? texture->id() : 0;
  currentTexture_ = textureId;
  vertices_ = vertices;
  indices_ = indices;
  // The flag follows the texture given here, whatever the caller's vertices held.
  for (SpriteVertex& v : vertices_) v.textured = textureId != 0 ? 255 : 0;
  Flush();
}

void SpriteBatch::End() { Flush(); }

void SpriteBatch::Flush() {
  // An empty batch issues no draw and is not counted.
  if (indices_.empty()) return;
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  // Fresh storage on each flush keeps the upload from overwriting data an earlier draw may still
  // be reading.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)), indices_.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, currentTexture_ != 0 ? currentTexture_ : white_.id());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  ++drawCalls_;
  vertices_.clear();
  indices_.clear();
  // Lets the next quad open a batch with any texture.
  currentTexture_ = 0;
}

}  // namespace lumora::platform
