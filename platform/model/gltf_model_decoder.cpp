/*
 * Turns the bytes of a glTF file, binary or JSON, into engine ModelData. Decode() lets tinygltf
 * parse the file, with callbacks that fetch side files through the caller's reader and decode
 * pictures to RGBA, and then runs Converter over the parsed model. Converter checks the file's
 * cross references as it goes and mirrors positions, rotations, matrices and animation keys along
 * x, so they must all change together if the frame ever does. Nodes, images, textures, materials,
 * skins and meshes keep their index from the file, which is why references are copied without
 * remapping. The first failure stops the work and its reason is returned instead of a model.
 */
#include "platform/model/gltf_model_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/image/file_pixel_source.h"
#include "platform/image/jpeg_codec.h"
#include "platform/model/gltf_accessor.h"
#include "platform/model/tiny_gltf_config.h"

namespace lumora::platform {

using engine::Color;
using engine::ModelData;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// ---- files and images ----------------------------------------------------------------------

struct FileContext {
  // Borrowed for the length of one Decode() call; a null pointer or an empty reader counts as
  // having no files.
  const engine::ModelFileReader* files = nullptr;
  std::string error;  // the first file problem, which explains tinygltf's own message
};

// Accepts only forward-slash paths that stay below the model's folder. The ':' test turns away
// drive letters and URL schemes. The loop runs while start <= size so that a trailing slash still
// yields a last, empty part: "a/" splits into "a" and "" and is refused, as is "a//b".
bool SafeRelative(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find(':') != std::string::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Both file callbacks end up here. Only the first problem is recorded, so a later lookup that
// fails as a consequence cannot hide the cause.
bool ReadFile(FileContext& cx, const std::string& path, std::vector<std::byte>& out) {
  if (!SafeRelative(path)) {
    if (cx.error.empty()) cx.error = "refers to '" + path + "', outside the model's folder";
    return false;
  }
  if (!cx.files || !*cx.files || !(*cx.files)(path, out)) {
    if (cx.error.empty()) cx.error = "refers to a file it does not have: '" + path + "'";
    return false;
  }
  return true;
}

// The callbacks hold cx by address through user_data, so cx must outlive every load made with
// them.
tinygltf::FsCallbacks Callbacks(FileContext& cx) {
  tinygltf::FsCallbacks fs{};
  fs.FileExists = [](const std::string& path, void* user) {
    // Existence is tested by reading the whole file and dropping the bytes, since the reader
    // offers no cheaper question. A failed test also records its reason in cx.
    std::vector<std::byte> ignored;
    return ReadFile(*static_cast<FileContext*>(user), path, ignored);
  };
  // Paths pass through unexpanded, so SafeRelative() judges the same text that the reader is
  // given.
  fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
  fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& path,
                        void* user) {
    std::vector<std::byte> bytes;
    if (!ReadFile(*static_cast<FileContext*>(user), path, bytes)) {
      if (err) *err += "cannot read '" + path + "'\n";
      return false;
    }
    out->resize(bytes.size());
    if (!bytes.empty()) std::memcpy(out->data(), bytes.data(), bytes.size());
    return true;
  };
  fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&,
                         void*) {
    if (err) *err = "models are never written";
    return false;
  };
  fs.user_data = &cx;
  return fs;
}

// The image files' bytes by image index, kept as the pictures' source.
using ImageFiles = std::vector<std::vector<std::uint8_t>>;

// Called by tinygltf with an image's encoded bytes. The pixels are stored as four 8-bit channels
// whatever the file held, and Images() counts on that when it checks the size. The encoded bytes
// are copied as well, because tinygltf owns them and Decode() needs them after parsing.
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* files) {
  // A negative size becomes an empty span; cast directly it would turn into an enormous length.
  const std::span file(bytes, static_cast<std::size_t>(std::max(size, 0)));
  PngResult decoded = DecodeImage(file);
  if (!decoded.image) {
    if (err) *err += "image " + std::to_string(index) + ": " + decoded.error + "\n";
    return false;
  }
  image->width = decoded.image->width();
  image->height = decoded.image->height();
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(decoded.image->bytes(), decoded.image->bytes() + decoded.image->byteSize());
  auto& kept = *static_cast<ImageFiles*>(files);
  // The list grows to fit the index, and slots not yet filled stay empty: if image 2 came first,
  // slots 0 and 1 would be empty vectors.
  if (index >= 0) {
    if (kept.size() <= static_cast<std::size_t>(index))
      kept.resize(static_cast<std::size_t>(index) + 1);
    kept[static_cast<std::size_t>(index)].assign(file.begin(), file.end());
  }
  return true;
}

// ---- frames and colours --------------------------------------------------------------------

// glTF is right-handed; mirroring x gives the engine's left-handed frame and also turns its
// counter-clockwise front faces into the engine's clockwise ones.
Vector3 Point(float x, float y, float z) { return {-x, y, z}; }
// Mirroring x keeps the x part of the rotation axis and reverses the turn about y and z: a turn of
// +90 degrees about y becomes -90 degrees, while one about x stays as it is.
Quaternion Rotation(float x, float y, float z, float w) {
  return Quaternion{x, -y, -z, w}.Normalized();
}

// The sRGB transfer curve: glTF factors and vertex colours are linear, and this encodes them for
// display. Linear 0.5 comes out at about 0.735. The clamp comes first, so values above 1 are cut
// to 1 and pow never sees a negative base.
float ToDisplay(float linear) {
  linear = std::clamp(linear, 0.0f, 1.0f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}
// Alpha is coverage, not light, so it is clamped but not put through the curve.
Color DisplayColor(float r, float g, float b, float a) {
  return {ToDisplay(r), ToDisplay(g), ToDisplay(b), std::clamp(a, 0.0f, 1.0f)};
}

// Computes S * m * S, where S negates x. Entries in row 0 or column 0 change sign, except (0, 0),
// which is negated twice and so stays. The translation's x at (0, 3) flips just as Point() flips a
// position, and the determinant is unchanged.
engine::Matrix4x4 Mirror(const engine::Matrix4x4& m) {
  engine::Matrix4x4 out = m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if ((r == 0) != (c == 0)) out.at(r, c) = -m.at(r, c);
    }
  }
  return out;
}

// Each branch first finds one quaternion component from the diagonal and divides by it, so the
// branches pick one that is not near zero. The identity has trace 3, giving s = 4 and w = 1. A
// half turn about x has diagonal 1, -1, -1 and trace -1; the second branch gives s = 4 and x = 1,
// where the first would divide by zero.
Quaternion FromMatrix(const float m[3][3]) {  // m[row][col], a pure rotation
  Quaternion q;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
    q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
    q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
  }
  return q.Normalized();
}

// ---- the conversion ------------------------------------------------------------------------

class Converter {
 public:
  // Both objects are held by reference and must outlive the converter. The output must start
  // empty, because the steps append to it while using the file's own indices.
  Converter(const tinygltf::Model& m, ModelData& out) : m_(m), out_(out) {}

  // The order matters: Textures() checks against the converted images, Materials() against the
  // textures, Meshes() against materials, nodes and skins, and Animations() needs the final node
  // names. The && chain stops at the first step that fails.
  bool Run(std::string& error) {
    return Nodes(error) && Images(error) && Textures(error) && Materials(error) && Skins(error) &&
           Meshes(error) && Animations(error);
  }

 private:
  // The text is taken by value, so callers can build it from the current error, as in at + ": " +
  // error, before error is overwritten.
  bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
  }
  static bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
  }

  // Builds the node tree: names, links, mesh and skin references and local transforms, then the
  // roots. The parent table, with -1 for no parent, is what proves that the result is a forest.
  bool Nodes(std::string& error) {
    const std::size_t n = m_.nodes.size();
    std::vector<int> parent(n, -1);
    out_.nodes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const tinygltf::Node& node = m_.nodes[i];
      ModelData::Node& o = out_.nodes[i];
      o.name = node.name.empty() ? "node" + std::to_string(i) : node.name;
      for (int child : node.children) {
        if (!InRange(child, n)) {
          return Fail(error, "node " + std::to_string(i) + " has child " + std::to_string(child) +
                                 ", which does not exist");
        }
        // This also catches a child listed twice by the same node, since its parent is already set
        // the second time.
        if (parent[static_cast<std::size_t>(child)] >= 0 || child == static_cast<int>(i)) {
          return Fail(error, "node " + std::to_string(child) + " has more than one parent");
        }
        parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
        o.children.push_back(child);
      }
      // Compared with the source model's lists because the converted meshes and skins do not exist
      // yet at this step.
      if (node.mesh >= 0 && !InRange(node.mesh, m_.meshes.size())) {
        return Fail(error, "node " + std::to_string(i) + " names mesh " +
                               std::to_string(node.mesh) + ", which does not exist");
      }
      if (node.skin >= 0 && !InRange(node.skin, m_.skins.size())) {
        return Fail(error, "node " + std::to_string(i) + " names skin " +
                               std::to_string(node.skin) + ", which does not exist");
      }
      o.mesh = node.mesh;
      // A skin means something only together with a mesh, so without one it is dropped.
      o.skin = node.mesh >= 0 ? node.skin : -1;
      if (node.matrix.size() == 16) {
        // glTF stores matrices column by column, and the straight copy relies on Matrix4x4::m
        // having the same layout. The matrix is mirrored before it is split up, so position,
        // rotation and scale need no sign changes afterwards.
        engine::Matrix4x4 mat;
        for (int k = 0; k < 16; ++k)
          mat.m[static_cast<std::size_t>(k)] =
              static_cast<float>(node.matrix[static_cast<std::size_t>(k)]);
        mat = Mirror(mat);
        o.position = {mat.at(0, 3), mat.at(1, 3), mat.at(2, 3)};
        float rot[3][3];
        float scale[3];
        for (int c = 0; c < 3; ++c) {
          // The scale along an axis is the length of that column: a column (0, 2, 0) gives 2.
          // Lengths are never negative, so a reflection has to be found through the determinant
          // below.
          scale[c] = std::sqrt(mat.at(0, c) * mat.at(0, c) + mat.at(1, c) * mat.at(1, c) +
                               mat.at(2, c) * mat.at(2, c));
        }
        const float det =
            mat.at(0, 0) * (mat.at(1, 1) * mat.at(2, 2) - mat.at(2, 1) * mat.at(1, 2)) -
            mat.at(0, 1) * (mat.at(1, 0) * mat.at(2, 2) - mat.at(2, 0) * mat.at(1, 2)) +
            mat.at(0, 2) * (mat.at(1, 0) * mat.at(2, 1) - mat.at(2, 0) * mat.at(1, 1));
        // A negative determinant means the matrix reflects, which no quaternion can express.
        // Moving the sign into the x scale makes the division below flip column 0 and leaves a
        // proper rotation for FromMatrix().
        if (det < 0) scale[0] = -scale[0];
        for (int r = 0; r < 3; ++r) {
          // An axis scaled to zero has no direction left; its column becomes zeros instead of a
          // division by zero.
          for (int c = 0; c < 3; ++c) rot[r][c] = scale[c] != 0 ? mat.at(r, c) / scale[c] : 0.0f;
        }
        o.rotation = FromMatrix(rot);
        o.scale = {scale[0], scale[1], scale[2]};
      } else {
        if (node.translation.size() == 3) {
          o.position = Point(static_cast<float>(node.translation[0]),
                             static_cast<float>(node.translation[1]),
                             static_cast<float>(node.translation[2]));
        }
        if (node.rotation.size() == 4) {
          o.rotation =
              Rotation(static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                       static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3]));
        }
        // Scale is copied without a sign change, since mirroring an axis does not alter the size
        // along it.
        if (node.scale.size() == 3) {
          o.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                     static_cast<float>(node.scale[2])};
        }
      }
    }
    // Siblings get distinct names, so a path names one object.
    auto uniquify = [&](const std::vector<int>& siblings) {
      // The second sibling named "arm" becomes "arm (1)" and the third "arm (2)". Each candidate
      // is tried against the set as well, so a made-up name cannot clash with an earlier sibling
      // that already has it.
      std::set<std::string> seen;
      for (int s : siblings) {
        std::string& name = out_.nodes[static_cast<std::size_t>(s)].name;
        // Slashes go before the duplicate test, so "a/b" and "a_b" side by side end up as "a_b"
        // and "a_b (1)".
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string base = name;
        for (int k = 1; !seen.insert(name).second; ++k)
          name = base + " (" + std::to_string(k) + ")";
      }
    };
    for (const ModelData::Node& node : out_.nodes) uniquify(node.children);
    if (!m_.scenes.empty()) {
      // One scene is converted: the default if it is valid, otherwise the first. Nodes outside it
      // stay in out_.nodes so that indices keep their meaning.
      const int scene = InRange(m_.defaultScene, m_.scenes.size()) ? m_.defaultScene : 0;
      for (int root : m_.scenes[static_cast<std::size_t>(scene)].nodes) {
        if (!InRange(root, n)) {
          return Fail(error, "scene " + std::to_string(scene) + " names node " +
                                 std::to_string(root) + ", which does not exist");
        }
        // A root must have no parent and be listed once, or the same node would hang in two places
        // of the tree.
        if (parent[static_cast<std::size_t>(root)] >= 0 ||
            std::find(out_.roots.begin(), out_.roots.end(), root) != out_.roots.end()) {
          return Fail(error, "scene " + std::to_string(scene) + " names node " +
                                 std::to_string(root) + ", which is not a root");
        }
        out_.roots.push_back(root);
      }
    } else {
      // Without scenes, each parentless node becomes a root.
      for (std::size_t i = 0; i < n; ++i) {
        if (parent[i] < 0) out_.roots.push_back(static_cast<int>(i));
      }
    }
    uniquify(out_.roots);
    // With single parents, a node that cannot reach a parentless node sits on a cycle.
    for (std::size_t i = 0; i < n; ++i) {
      // A walk up through n nodes can visit each of them once, so step n + 1 proves a repeat. If
      // nodes 0 and 1 are each other's child, n is 2 and the third step fails.
      std::size_t steps = 0;
      for (int at = static_cast<int>(i); at >= 0; at = parent[static_cast<std::size_t>(at)]) {
        if (++steps > n) return Fail(error, "node " + std::to_string(i) + " is its own ancestor");
      }
    }
    return true;
  }

  bool Images(std::string& error) {
    for (std::size_t i = 0; i < m_.images.size(); ++i) {
      const tinygltf::Image& image = m_.images[i];
      // Besides catching an image that was never decoded, this makes sure the pixel data is
      // exactly width * height * 4 bytes, the amount the memcpy below moves into the bitmap.
      if (image.width <= 0 || image.height <= 0 ||
          image.image.size() !=
              static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return Fail(error, "image " + std::to_string(i) + " could not be read");
      }
      ModelData::Image& o = out_.images.emplace_back();
      // The name falls back to the file's URI and then to the index, as in "image3".
      o.name = image.name.empty() ? (image.uri.empty() ? "image" + std::to_string(i) : image.uri)
                                  : image.name;
      o.bitmap = engine::Bitmap(image.width, image.height);
      std::memcpy(o.bitmap.bytes(), image.image.data(), image.image.size());
    }
    return true;
  }

  bool Textures(std::string& error) {
    for (std::size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& t = m_.textures[i];
      // An index of -1, meaning no source, fails here as well, so a converted texture's image
      // index is valid.
      if (!InRange(t.source, out_.images.size())) {
        return Fail(error, "texture " + std::to_string(i) + " has no image");
      }
      ModelData::Texture& o = out_.textures.emplace_back();
      o.image = t.source;
      if (t.sampler >= 0) {
        if (!InRange(t.sampler, m_.samplers.size())) {
          return Fail(error,
                      "texture " + std::to_string(i) + " names a sampler that does not exist");
        }
        const tinygltf::Sampler& s = m_.samplers[static_cast<std::size_t>(t.sampler)];
        // Only the magnification filter and the wrap along s are looked at. Other settings,
        // mirrored repeat among them, leave the defaults of ModelData::Texture.
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) o.filter = engine::FilterMode::Point;
        if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) o.wrap = engine::WrapMode::Clamp;
      }
    }
    return true;
  }

  bool Materials(std::string& error) {
    for (std::size_t i = 0; i < m_.materials.size(); ++i) {
      const tinygltf::Material& mat = m_.materials[i];
      ModelData::Material& o = out_.materials.emplace_back();
      o.name = mat.name.empty() ? "material" + std::to_string(i) : mat.name;
      const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
      // tinygltf gives the factor as a list; unless it has exactly four values, the default of
      // ModelData::Material stays.
      if (f.size() == 4) {
        o.baseColor = DisplayColor(static_cast<float>(f[0]), static_cast<float>(f[1]),
                                   static_cast<float>(f[2]), static_cast<float>(f[3]));
      }
      const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
      if (texture >= 0 && !InRange(texture, out_.textures.size())) {
        return Fail(error, "material " + std::to_string(i) + " names texture " +
                               std::to_string(texture) + ", which does not exist");
      }
      // A negative index is passed on and means no texture.
      o.baseColorTexture = texture;
      if (mat.emissiveFactor.size() == 3) {
        // Emission has no alpha in glTF, so 1 is filled in. Strengths above 1 are cut to 1 by
        // ToDisplay().
        o.emissive = DisplayColor(static_cast<float>(mat.emissiveFactor[0]),
                                  static_cast<float>(mat.emissiveFactor[1]),
                                  static_cast<float>(mat.emissiveFactor[2]), 1.0f);
      }
      // Any other mode, including the glTF default "OPAQUE", leaves the default in place.
      if (mat.alphaMode == "BLEND") o.alphaMode = ModelData::AlphaMode::Blend;
      if (mat.alphaMode == "MASK") o.alphaMode = ModelData::AlphaMode::Mask;
      o.alphaCutoff = static_cast<float>(mat.alphaCutoff);
      o.doubleSided = mat.doubleSided;
    }
    return true;
  }

  bool Skins(std::string& error) {
    for (std::size_t i = 0; i < m_.skins.size(); ++i) {
      const tinygltf::Skin& skin = m_.skins[i];
      ModelData::Skin& o = out_.skins.emplace_back();
      o.name = skin.name.empty() ? "skin" + std::to_string(i) : skin.name;
      const std::string at = "skin '" + o.name + "'";
      if (skin.joints.empty()) return Fail(error, at + " has no joints");
      // The same limit is applied to the vertices' joint numbers in Primitive().
      if (skin.joints.size() > static_cast<std::size_t>(GltfModelDecoder::kMaxBones)) {
        return Fail(error, at + " has " + std::to_string(skin.joints.size()) + " joints; at most " +
                               std::to_string(GltfModelDecoder::kMaxBones) + " are supported");
      }
      for (int joint : skin.joints) {
        if (!InRange(joint, m_.nodes.size())) {
          return Fail(error,
                      at + " names joint node " + std::to_string(joint) + ", which does not exist");
        }
        o.joints.push_back(joint);
      }
      // glTF lets a skin leave out these matrices, and identity is what it then means. There is
      // always one per joint.
      o.inverseBindMatrices.assign(skin.joints.size(), engine::Matrix4x4::Identity());
      if (skin.inverseBindMatrices >= 0) {
        GltfAccessor a;
        if (!a.Open(m_, skin.inverseBindMatrices, 16, error)) return Fail(error, at + ": " + error);
        // Extra matrices are allowed and ignored; too few would make the loop below read past the
        // accessor.
        if (a.count() < skin.joints.size()) {
          return Fail(error, at + " has fewer inverse bind matrices than joints");
        }
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
          engine::Matrix4x4 mat;
          for (int k = 0; k < 16; ++k) mat.m[static_cast<std::size_t>(k)] = a.Float(j, k);
          // Mirrored like the nodes and vertices, so that joint transform and inverse bind matrix
          // still cancel out in the bind pose.
          o.inverseBindMatrices[j] = Mirror(mat);
        }
      }
    }
    return true;
  }

  // Opens a named vertex attribute if the primitive has one. A missing attribute is a success with
  // present set to false, so the caller decides whether it is required. components is a minimum,
  // not an exact count: COLOR_0 asks for 3 and may bring 4, so Open() is told to accept any shape
  // and the range is checked here.
  bool Attribute(const tinygltf::Primitive& p, const char* name, int components,
                 std::size_t vertices, GltfAccessor& a, bool& present, std::string& error) {
    auto it = p.attributes.find(name);
    present = it != p.attributes.end();
    if (!present) return true;
    if (!a.Open(m_, it->second, 0, error)) return Fail(error, std::string(name) + ": " + error);
    if (a.components() < components || a.components() > 4) {
      return Fail(error,
                  std::string(name) + " has " + std::to_string(a.components()) + " components");
    }
    // Passing 0 skips the count check, as for POSITION, which sets the count. If POSITION itself
    // is empty the others go unchecked too, but the loops over n vertices then read nothing from
    // them.
    if (vertices != 0 && a.count() != vertices) {
      return Fail(error, std::string(name) + " has " + std::to_string(a.count()) + " values for " +
                             std::to_string(vertices) + " vertices");
    }
    return true;
  }

  // Converts one primitive into engine vertex arrays and a triangle list. POSITION comes first
  // because its count, n, is what the other attributes and the indices are checked against.
  // Optional arrays stay empty when the file lacks them.
  bool Primitive(const tinygltf::Primitive& p, engine::MeshData& mesh, std::string& error) {
    GltfAccessor pos, nrm, tan, uv, col, joints, weights;
    bool has = false;
    if (!Attribute(p, "POSITION", 3, 0, pos, has, error)) return false;
    if (!has) return Fail(error, "it has no POSITION");
    if (pos.components() != 3 || pos.componentType() != TINYGLTF_COMPONENT_TYPE_FLOAT) {
      return Fail(error, "POSITION must be three floats");
    }
    const std::size_t n = pos.count();
    mesh.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const float x = pos.Float(i, 0), y = pos.Float(i, 1), z = pos.Float(i, 2);
      // One NaN or infinity would spread into whatever is computed from the positions, such as
      // bounds, so it is refused here.
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        return Fail(error, "POSITION " + std::to_string(i) + " is not a finite number");
      }
      mesh.positions[i] = Point(x, y, z);
    }
    if (!Attribute(p, "NORMAL", 3, n, nrm, has, error)) return false;
    if (has) {
      mesh.normals.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        mesh.normals[i] = Point(nrm.Float(i, 0), nrm.Float(i, 1), nrm.Float(i, 2));
    }
    if (!Attribute(p, "TANGENT", 4, n, tan, has, error)) return false;
    if (has) {
      mesh.tangents.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        // Mirroring flips the handedness of the tangent frame too.
        mesh.tangents[i] = {-tan.Float(i, 0), tan.Float(i, 1), tan.Float(i, 2), -tan.Float(i, 3)};
      }
    }
    if (!Attribute(p, "TEXCOORD_0", 2, n, uv, has, error)) return false;
    if (has) {
      mesh.uvs.resize(n);
      // glTF measures v from the top of the picture; 1 - v measures it from the bottom, so 0.25
      // becomes 0.75.
      for (std::size_t i = 0; i < n; ++i) mesh.uvs[i] = {uv.Float(i, 0), 1.0f - uv.Float(i, 1)};
    }
    if (!Attribute(p, "COLOR_0", 3, n, col, has, error)) return false;
    if (has) {
      mesh.colors.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        // Three-component colours have no alpha and count as opaque; reading a fourth component
        // would run into the next value.
        mesh.colors[i] = DisplayColor(col.Float(i, 0), col.Float(i, 1), col.Float(i, 2),
                                      col.components() == 4 ? col.Float(i, 3) : 1.0f);
      }
    }
    bool hasJoints = false, hasWeights = false;
    if (!Attribute(p, "JOINTS_0", 4, n, joints, hasJoints, error) ||
        !Attribute(p, "WEIGHTS_0", 4, n, weights, hasWeights, error)) {
      return false;
    }
    // Joint numbers without weights, or the reverse, cannot be skinned.
    if (hasJoints != hasWeights)
      return Fail(error, "it has JOINTS_0 or WEIGHTS_0 without the other");
    if (hasJoints) {
      mesh.boneWeights.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        engine::BoneWeight& w = mesh.boneWeights[i];
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
          std::uint32_t bone = 0;
          if (!joints.Unsigned(i, k, bone))
            return Fail(error, "JOINTS_0 must be unsigned integers");
          // Tested on the 32-bit value before it is narrowed to 16 bits, where a large number
          // could wrap into a valid-looking one. Whether the joint exists in the skin is checked
          // later, in Meshes().
          if (bone >= static_cast<std::uint32_t>(GltfModelDecoder::kMaxBones)) {
            return Fail(error,
                        "JOINTS_0 names joint " + std::to_string(bone) + ", past the bone limit");
          }
          w.bones[k] = static_cast<std::uint16_t>(bone);
          // Negative and non-finite weights count as 0, so they cannot spoil the sum.
          w.weights[k] =
              std::isfinite(weights.Float(i, k)) ? std::max(weights.Float(i, k), 0.0f) : 0.0f;
          sum += w.weights[k];
        }
        if (sum > 0) {
          // Makes the weights add up to 1: 2, 0, 0, 2 has sum 4 and becomes 0.5, 0, 0, 0.5.
          for (float& x : w.weights) x /= sum;
        } else {
          // With no usable weight the vertex follows its first joint entirely; left at all zeros,
          // skinning would collapse it to the origin.
          w.weights[0] = 1;
        }
      }
    }
    // Indices, as a triangle list.
    std::vector<std::uint32_t> raw;
    if (p.indices >= 0) {
      GltfAccessor idx;
      if (!idx.Open(m_, p.indices, 1, error)) return Fail(error, "indices: " + error);
      raw.resize(idx.count());
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (!idx.Unsigned(i, 0, raw[i])) return Fail(error, "indices must be unsigned integers");
        // Checked for each index, so the triangle code below and later users can look up vertices
        // without a test.
        if (raw[i] >= n) {
          return Fail(error, "index " + std::to_string(raw[i]) + " is out of range (" +
                                 std::to_string(n) + " vertices)");
        }
      }
    } else {
      raw.resize(n);
      // Without indices the vertices are used in file order, and the three modes below then need
      // no special case.
      for (std::size_t i = 0; i < n; ++i) raw[i] = static_cast<std::uint32_t>(i);
    }
    if (p.mode == TINYGLTF_MODE_TRIANGLES) {
      if (raw.size() % 3 != 0) return Fail(error, "its index count is not a multiple of three");
      mesh.indices = std::move(raw);
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      // Every second triangle of a strip runs the other way round, so its last two corners are
      // swapped. Indices 0, 1, 2, 3 give (0, 1, 2) and (1, 3, 2), which face the same way. Fewer
      // than three indices give no triangle.
      for (std::size_t i = 2; i < raw.size(); ++i) {
        const bool even = i % 2 == 0;
        mesh.indices.insert(mesh.indices.end(),
                            {raw[i - 2], even ? raw[i - 1] : raw[i], even ? raw[i] : raw[i - 1]});
      }
    } else {
      // Meshes() lets only three modes through, so this is the fan: all triangles share the first
      // index, and 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
      for (std::size_t i = 2; i < raw.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {raw[0], raw[i - 1], raw[i]});
    }
    return true;
  }

  // Converts the meshes first and then checks them against the nodes that use them.
  bool Meshes(std::string& error) {
    for (std::size_t i = 0; i < m_.meshes.size(); ++i) {
      const tinygltf::Mesh& mesh = m_.meshes[i];
      ModelData::Mesh& o = out_.meshes.emplace_back();
      o.name = mesh.name.empty() ? "mesh" + std::to_string(i) : mesh.name;
      // Skipped primitives leave no gap in the output, so o.primitives may be shorter than the
      // file's list; k in the messages is the number in the file.
      for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
        const tinygltf::Primitive& p = mesh.primitives[k];
        const bool triangles = p.mode == TINYGLTF_MODE_TRIANGLES ||
                               p.mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
                               p.mode == TINYGLTF_MODE_TRIANGLE_FAN;
        if (!triangles) continue;  // points and lines are not drawn
        if (p.material >= 0 && !InRange(p.material, out_.materials.size())) {
          return Fail(error, "mesh '" + o.name + "' primitive " + std::to_string(k) +
                                 " names material " + std::to_string(p.material) +
                                 ", which does not exist");
        }
        ModelData::Primitive& prim = o.primitives.emplace_back();
        prim.material = p.material;
        if (!Primitive(p, prim.mesh, error)) {
          return Fail(error, "mesh '" + o.name + "' primitive " + std::to_string(k) + ": " + error);
        }
      }
    }
    // A skinned node's joints must cover the joint indices its mesh uses.
    for (std::size_t i = 0; i < out_.nodes.size(); ++i) {
      // The check goes by node and not by mesh, because the node pairs the two: one mesh may be
      // used with several skins of different sizes.
      const ModelData::Node& node = out_.nodes[i];
      if (node.mesh < 0) continue;
      for (const ModelData::Primitive& p :
           out_.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
        if (p.mesh.boneWeights.empty()) continue;
        if (node.skin < 0) continue;  // drawn unskinned, as the file has no skeleton for it
        const std::size_t joints = out_.skins[static_cast<std::size_t>(node.skin)].joints.size();
        for (const engine::BoneWeight& w : p.mesh.boneWeights) {
          // All four joint numbers are checked, even those with weight 0, so a lookup by joint
          // number stays in range whatever the weight.
          for (std::uint16_t b : w.bones) {
            if (b >= joints) {
              return Fail(error, "mesh '" + out_.meshes[static_cast<std::size_t>(node.mesh)].name +
                                     "' uses joint " + std::to_string(b) + " of skin '" +
                                     out_.skins[static_cast<std::size_t>(node.skin)].name +
                                     "', which has " + std::to_string(joints));
            }
          }
        }
      }
    }
    return true;
  }

  // Turns each animation into a clip and each usable channel into a track that finds its node by
  // path. Channels that are skipped add no track, so track numbers can differ from channel
  // numbers.
  bool Animations(std::string& error) {
    // Taken after Nodes() has made sibling names distinct and ruled out cycles; a path then leads
    // to a single node.
    const std::vector<std::string> paths = out_.NodePaths();
    std::set<std::string> names;
    for (std::size_t i = 0; i < m_.animations.size(); ++i) {
      const tinygltf::Animation& anim = m_.animations[i];
      engine::ClipData& clip = out_.clips.emplace_back();
      clip.name = anim.name.empty() ? "clip" + std::to_string(i) : anim.name;
      // Clip names are made distinct in the same way as node names: a second "walk" becomes "walk
      // (1)".
      for (int k = 1; !names.insert(clip.name).second; ++k)
        clip.name = anim.name + " (" + std::to_string(k) + ")";
      const std::string at = "animation '" + clip.name + "'";
      for (std::size_t c = 0; c < anim.channels.size(); ++c) {
        const tinygltf::AnimationChannel& ch = anim.channels[c];
        engine::TrackProperty property;
        if (ch.target_path == "translation") {
          property = engine::TrackProperty::Position;
        } else if (ch.target_path == "rotation") {
          property = engine::TrackProperty::Rotation;
        } else if (ch.target_path == "scale") {
          property = engine::TrackProperty::Scale;
        } else {
          continue;  // morph weights: no morph targets here
        }
        if (!InRange(ch.target_node, out_.nodes.size())) {
          return Fail(error, at + " channel " + std::to_string(c) + " targets node " +
                                 std::to_string(ch.target_node) + ", which does not exist");
        }
        if (!InRange(ch.sampler, anim.samplers.size())) {
          return Fail(
              error, at + " channel " + std::to_string(c) + " names a sampler that does not exist");
        }
        // A node outside the shown scene is never built, so nothing of it is animated.
        if (paths[static_cast<std::size_t>(ch.target_node)].empty()) continue;
        const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
        engine::TransformTrack& track = clip.tracks.emplace_back();
        track.path = paths[static_cast<std::size_t>(ch.target_node)];
        track.property = property;
        // Any name other than these two, "LINEAR" included, is treated as linear.
        track.interpolation = s.interpolation == "STEP" ? engine::TrackInterpolation::Step
                              : s.interpolation == "CUBICSPLINE"
                                  ? engine::TrackInterpolation::CubicSpline
                                  : engine::TrackInterpolation::Linear;
        GltfAccessor input, output;
        // Asked for after the property is set, and used as the exact component count for the
        // output: a rotation needs four values per entry, a position or scale three.
        const int width = track.width();
        if (!input.Open(m_, s.input, 1, error) || !output.Open(m_, s.output, width, error)) {
          return Fail(error, at + " channel " + std::to_string(c) + ": " + error);
        }
        // A cubic spline key stores an in-tangent, a value and an out-tangent, so 5 keys need 15
        // output entries; the other kinds need 5.
        const std::size_t perKey =
            track.interpolation == engine::TrackInterpolation::CubicSpline ? 3 : 1;
        if (input.count() == 0 || output.count() != input.count() * perKey) {
          return Fail(error, at + " channel " + std::to_string(c) + " has " +
                                 std::to_string(output.count()) + " values for " +
                                 std::to_string(input.count()) + " key times");
        }
        track.times.resize(input.count());
        for (std::size_t k = 0; k < input.count(); ++k) {
          const float t = input.Float(k, 0);
          // Two neighbouring keys may share a time; only a step back is refused. The k > 0 test
          // keeps the first key from looking at an entry before the array.
          if (!std::isfinite(t) || t < 0 || (k > 0 && t < track.times[k - 1])) {
            return Fail(error, at + " channel " + std::to_string(c) +
                                   ": key times must be finite, from 0 and rising");
          }
          track.times[k] = t;
        }
        // One flat array of floats: 15 rotation entries take 60, and entry k starts at k * 4.
        // Spline tangents stay in the file's order next to their values.
        track.values.resize(output.count() * static_cast<std::size_t>(width));
        for (std::size_t k = 0; k < output.count(); ++k) {
          float v[4] = {0, 0, 0, 0};
          for (int j = 0; j < width; ++j) {
            v[j] = output.Float(k, j);
            if (!std::isfinite(v[j])) {
              return Fail(error,
                          at + " channel " + std::to_string(c) + " has a value that is not finite");
            }
          }
          float* dst = &track.values[k * static_cast<std::size_t>(width)];
          if (property == engine::TrackProperty::Rotation) {
            // The same sign changes as in Rotation(), but without normalizing: spline tangents
            // pass through here too, and they are not unit quaternions.
            dst[0] = v[0], dst[1] = -v[1], dst[2] = -v[2], dst[3] = v[3];
          } else if (property == engine::TrackProperty::Position) {
            // Tangents of a position are mirrored like the position itself, since negating x is
            // linear.
            dst[0] = -v[0], dst[1] = v[1], dst[2] = v[2];
          } else {
            dst[0] = v[0], dst[1] = v[1], dst[2] = v[2];
          }
        }
      }
    }
    return true;
  }

  const tinygltf::Model& m_;
  ModelData& out_;
};

// The size test must come first, because memcmp reads four bytes.
bool IsBinary(std::span<const std::byte> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

}  // namespace

engine::ModelDecodeResult GltfModelDecoder::Decode(std::span<const std::byte> bytes,
                                                   const std::string& name,
                                                   const engine::ModelFileReader& files) {
  engine::ModelDecodeResult result;
  // Keeps the size well inside the unsigned int that tinygltf takes, so the cast below loses
  // nothing.
  if (bytes.size() > 0x7fffffffu) {
    result.error = name + ": the file is too large";
    return result;
  }
  // cx, and imageFiles below, are handed to the loader by address and so have to live until
  // parsing is done.
  FileContext cx{&files, {}};
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(Callbacks(cx));
  ImageFiles imageFiles;
  loader.SetImageLoader(&LoadImage, &imageFiles);
  loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
  tinygltf::Model model;
  std::string error, warning;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned int>(bytes.size());
  bool ok = false;
  // The base folder is empty, so paths reach the callbacks relative to the model, without a folder
  // in front.
  if (IsBinary(bytes)) {
    ok = loader.LoadBinaryFromMemory(&model, &error, &warning, data, size, "");
  } else {
    ok = loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(data),
                                    size, "");
  }
  if (!ok) {
    // A recorded file problem names the real cause and replaces tinygltf's text. Only the first
    // line is then shown, with trailing newlines removed first so that the cut cannot leave an
    // empty message.
    if (!cx.error.empty()) error = cx.error;
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    const std::size_t line = error.find('\n');
    result.error = name + ": not a glTF 2.0 file it can read (" +
                   (line == std::string::npos ? error : error.substr(0, line)) + ")";
    return result;
  }
  // Needed even after a successful parse: tinygltf can treat a missing image file as a mere
  // warning, but here it fails the whole model.
  if (!cx.error.empty()) {
    result.error = name + ": " + cx.error;
    return result;
  }
  // Filled as a local and moved into the result at the end, so a failed conversion never hands out
  // a half-built model.
  ModelData out;
  Converter converter(model, out);
  if (!converter.Run(error)) {
    result.error = name + ": " + error;
    return result;
  }
  // Images are read in order, each by its own index: the files line up with out.images.
  for (std::size_t i = 0; i < out.images.size() && i < imageFiles.size(); ++i) {
    // The encoded bytes are moved, not copied, so the entry must not be used afterwards. An empty
    // entry leaves the image with its bitmap alone.
    if (!imageFiles[i].empty()) out.images[i].source = FilePixelSource(std::move(imageFiles[i]));
  }
  result.model = std::move(out);
  return result;
}

}  // namespace lumora::platform
