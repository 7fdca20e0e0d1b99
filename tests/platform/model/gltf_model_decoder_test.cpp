/*
 * Loads glTF models through LoadModelAsset with GltfModelDecoder as the world's decoder, and
 * checks the assets that come out or the reason for a refusal. The input is either the committed
 * character or a TinyGltf that the test has altered. Files a model refers to come from an
 * in-memory map, which a test fills before it loads. Results are read from an instance of the
 * returned template or looked up by key under "models/" and the file name. The refusal tests also
 * compare the number of assets before and after, since a failed load must add none.
 */
#include "platform/model/gltf_model_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/content/engine_types.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/model_asset.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "gltf_fixture.h"
#include "platform/image/png_codec.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace lumora::platform {
namespace {

using engine::SceneObject;
using engine::Vector3;
using testing::ReadModelFile;
using testing::TinyGltf;

struct ModelFixture : ::testing::Test {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<engine::TypeRegistry> registry = std::make_shared<engine::TypeRegistry>();
  std::map<std::string, std::vector<std::byte>> files;  // what the model's folder holds
  // Looks in files at the moment of the call, so a test may change the map between loads. The path
  // must match a key exactly; an unknown one returns false and leaves out untouched.
  engine::ModelFileReader reader = [this](const std::string& path, std::vector<std::byte>& out) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  };

  ModelFixture() {
    engine::RegisterEngineTypes(*registry);
    engine::ProvideService<engine::ModelDecoder>(world, std::make_shared<GltfModelDecoder>());
  }
  // The name serves twice: it starts the error messages, and with "models/" in front it starts the
  // keys of the assets, such as models/tri.gltf/clips/Turn. Two successful loads in one test
  // therefore need different names.
  engine::SceneTemplate* Load(const std::vector<std::byte>& bytes, const std::string& name,
                              std::string& error) {
    return engine::LoadModelAsset(world, *registry, bytes, name, "", "models/" + name, reader,
                                  error);
  }
};

// Looks at direct children only and returns the first with this name, or null.
SceneObject* Child(const SceneObject& parent, std::string_view name) {
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    if (parent.GetChild(i)->name() == name) return parent.GetChild(i);
  }
  return nullptr;
}

// Follows the names down from root, one level each. A missing part gives null instead of a crash,
// and an empty path gives root itself.
SceneObject* Find(SceneObject& root, std::initializer_list<std::string_view> path) {
  SceneObject* at = &root;
  for (std::string_view part : path) {
    if (!at) return nullptr;
    at = Child(*at, part);
  }
  return at;
}

// The committed character loads as a template of the figure: its hierarchy, the size of the
// body, the values of its materials and the lengths of its clips.
TEST_F(ModelFixture, TheCharacterLoadsAsATemplate) {
  std::string error;
  engine::SceneTemplate* model = Load(ReadModelFile("character.glb"), "character.glb", error);
  ASSERT_TRUE(model) << error;
  SceneObject& root = engine::Instantiate(*model, static_cast<SceneObject*>(nullptr));
  // The root is named after the file, without its extension.
  EXPECT_EQ(root.name(), "character");
  ASSERT_TRUE(root.GetComponent<engine::Animator>());

  SceneObject* hips = Find(root, {"Figure", "Root", "Hips"});
  ASSERT_TRUE(hips);
  // The first list spells out its type so that the compiler can deduce the type of the others.
  for (auto path : {std::initializer_list<std::string_view>{"Spine", "Chest", "Neck", "Head"},
                    {"Spine", "Chest", "Shoulder.R", "UpperArm.R", "ForeArm.R", "Hand.R"},
                    {"Thigh.L", "Shin.L", "Foot.L"}}) {
    EXPECT_TRUE(Find(*hips, path)) << *path.begin();
  }
  // Blender's +x (the figure's left) is glTF's +x, mirrored into the engine's -x.
  EXPECT_LT(Find(*hips, {"Thigh.L"})->transform().position().x, 0);

  SceneObject* body = Child(root, "Body");
  ASSERT_TRUE(body);
  ASSERT_EQ(body->childCount(), 6u) << "one object a primitive";
  // Starts inside out, so that the first vertex replaces both corners.
  Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  std::map<std::string, engine::Material*> materials;
  std::size_t triangles = 0;
  for (std::size_t i = 0; i < body->childCount(); ++i) {
    auto* skinned = body->GetChild(i)->GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned && skinned->sharedMesh && skinned->sharedMaterial);
    // Every primitive carries the full list of 20 bones, and the mesh needs one bind pose for each
    // of them.
    EXPECT_EQ(skinned->bones.size(), 20u);
    EXPECT_EQ(skinned->bones[0]->name(), "Root");
    const engine::MeshData& mesh = skinned->sharedMesh->data();
    EXPECT_EQ(mesh.Validate(), "");
    EXPECT_EQ(mesh.bindposes.size(), 20u);
    EXPECT_EQ(mesh.tangents.size(), mesh.vertexCount());
    EXPECT_EQ(mesh.colors.size(), mesh.vertexCount());
    triangles += mesh.triangleCount();
    // These are the mesh's stored positions, without any clip applied, so the limits below measure
    // the figure in its bind pose.
    for (Vector3 p : mesh.positions) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // Keyed by name, so the count of six below also shows that no two primitives share a material
    // name.
    materials[skinned->sharedMaterial->name()] = skinned->sharedMaterial.Get();
  }
  EXPECT_EQ(triangles, 6880u);
  EXPECT_NEAR(low.y, 0.0f, 0.01f);     // soles on the ground
  EXPECT_NEAR(high.y, 1.82f, 0.01f);   // the top of the hair
  EXPECT_NEAR(low.x, -high.x, 0.01f);  // symmetric
  EXPECT_NEAR(high.x, 0.29f, 0.01f);   // the hands
  EXPECT_NEAR(high.z, 0.16f, 0.01f) << "the toes point along +z, the figure's forward";

  ASSERT_EQ(materials.size(), 6u);
  const engine::Color skin = materials.at("Skin")->color();  // linear (0.8, 0.52, 0.36)
  // The expected values are the sRGB encoding of the linear ones: for red, 1.055 * 0.8^(1/2.4) -
  // 0.055 = 0.906.
  EXPECT_NEAR(skin.r, 0.906f, 0.002f);
  EXPECT_NEAR(skin.g, 0.749f, 0.002f);
  EXPECT_NEAR(skin.b, 0.633f, 0.002f);
  const engine::Material& shirt = *materials.at("Shirt");
  ASSERT_TRUE(shirt.mainTexture());
  EXPECT_EQ(shirt.mainTexture()->width(), 64);
  EXPECT_EQ(shirt.mainTexture()->filterMode, engine::FilterMode::Point);
  EXPECT_GT(materials.at("Badge")->GetColor("_EmissionColor").r, 0.9f);
  // A material without emission has to read as opaque black.
  EXPECT_EQ(materials.at("Trousers")->GetColor("_EmissionColor"), (engine::Color{0, 0, 0, 1}));

  struct ClipCase {
    const char* name;
    float length;
  };
  for (const ClipCase& c :
       {ClipCase{"Idle", 2.0f}, ClipCase{"Wave", 2.0f}, ClipCase{"Jump", 1.2f}}) {
    auto* clip = dynamic_cast<engine::AnimationClip*>(
        world.assets().Find(std::string("models/character.glb/clips/") + c.name));
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->length(), c.length, 1e-4f) << c.name;
    // 20 bones with 3 tracks each make 60.
    EXPECT_EQ(clip->tracks.size(), 60u) << "translation, rotation and scale of each bone";
  }
}

TEST_F(ModelFixture, AGltfFileTakesItsBufferFromBesideIt) {
  TinyGltf gltf;
  // Replaces the embedded data with a relative path, which has to equal the key in files below.
  gltf.doc["buffers"] = {{{"byteLength", gltf.buffer.size()}, {"uri", "data/tri.bin"}}};
  std::vector<std::byte> bin(gltf.buffer.size());
  std::memcpy(bin.data(), gltf.buffer.data(), bin.size());
  files["data/tri.bin"] = bin;
  std::string error;
  engine::SceneTemplate* model = Load(gltf.Bytes(), "tri.gltf", error);
  ASSERT_TRUE(model) << error;
  SceneObject& root = engine::Instantiate(*model, static_cast<SceneObject*>(nullptr));
  SceneObject* joint = Child(root, "Joint");
  ASSERT_TRUE(joint);
  EXPECT_EQ(joint->transform().localPosition(), (Vector3{-1, 2, 3})) << "x mirrored";
  // With a single primitive the renderer sits on the node's own object, unlike the character's
  // Body, which has a child for each of its six.
  auto* skinned = Child(root, "Skin")->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_TRUE(skinned);
  // The bone has to be the joint of this instance, not the one inside the template.
  EXPECT_EQ(skinned->bones[0].Get(), joint);
  EXPECT_EQ(skinned->sharedMaterial->GetFloat("_Cull"), 0) << "double-sided";
  // The second vertex is (1, 0, 0) in the file; positions are mirrored in x just as node
  // translations are.
  EXPECT_EQ(skinned->sharedMesh->data().positions[1], (Vector3{-1, 0, 0}));
}

TEST_F(ModelFixture, TexturesArePngFilesBesideTheModelOrEmbeddedJpegs) {
  const engine::Bitmap orange(4, 2, {255, 128, 0, 255});
  const std::vector<std::uint8_t> png = EncodePng(orange);
  files["textures/orange.png"].resize(png.size());
  std::memcpy(files["textures/orange.png"].data(), png.data(), png.size());
  std::vector<std::uint8_t> jpeg;
  const engine::Bitmap teal(8, 8, {0, 128, 128, 255});
  stbi_write_jpg_to_func(
      [](void* out, void* data, int size) {
        // The writer delivers the JPEG in pieces, so each call appends to the vector.
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
      },
      &jpeg, teal.width(), teal.height(), 4, teal.bytes(), 95);
  TinyGltf gltf;
  gltf.doc["images"] = {{{"uri", "textures/orange.png"}},
                        {{"uri", "data:image/jpeg;base64," + testing::Base64(jpeg)}}};
  // Only texture 0 uses this sampler and is expected to be Point and Clamp. Texture 1 names none
  // and gets Repeat, the glTF default.
  gltf.doc["samplers"] = {{{"magFilter", 9728}, {"wrapS", 33071}}};
  gltf.doc["textures"] = {{{"source", 0}, {"sampler", 0}}, {{"source", 1}}};
  // The index counts textures, so the material must end up with the JPEG.
  gltf.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 1}};
  std::string error;
  ASSERT_TRUE(Load(gltf.Bytes(), "tex.gltf", error)) << error;
  auto* png0 = dynamic_cast<engine::Texture*>(world.assets().Find("models/tex.gltf/textures/0"));
  auto* jpg1 = dynamic_cast<engine::Texture*>(world.assets().Find("models/tex.gltf/textures/1"));
  ASSERT_TRUE(png0 && jpg1);
  EXPECT_EQ(png0->image(), orange);
  EXPECT_EQ(png0->filterMode, engine::FilterMode::Point);
  EXPECT_EQ(png0->wrapMode, engine::WrapMode::Clamp);
  EXPECT_EQ(jpg1->width(), 8);
  // JPEG is lossy, so the colour is compared with a tolerance; the PNG above must match exactly.
  EXPECT_NEAR(jpg1->image().At(3, 3).g, 128, 4);
  EXPECT_EQ(jpg1->wrapMode, engine::WrapMode::Repeat);
  auto* material =
      dynamic_cast<engine::Material*>(world.assets().Find("models/tex.gltf/materials/0"));
  ASSERT_TRUE(material);
  EXPECT_EQ(material->mainTexture().Get(), jpg1);
  // Once on the GPU both pictures may go: the image files' bytes bring them back, the same.
  for (engine::Texture* texture : {png0, jpg1}) {
    SCOPED_TRACE(texture->name());
    EXPECT_FALSE(texture->readable);
    // Has to be a copy, to compare with what image() returns after the release.
    const engine::Bitmap decoded = texture->image();
    ASSERT_TRUE(texture->ReleaseImage());
    EXPECT_EQ(texture->image(), decoded);
  }

  // Loaded under a new name, because the keys of tex.gltf are taken and would be a second reason
  // to refuse it.
  gltf.doc["images"][0]["uri"] = "textures/missing.png";
  EXPECT_FALSE(Load(gltf.Bytes(), "tex2.gltf", error));
  EXPECT_NE(error.find("refers to a file it does not have: 'textures/missing.png'"),
            std::string::npos)
      << error;
}

// Every bad file is refused whole, with the file and the reason, and leaves no asset behind.
TEST_F(ModelFixture, BadFilesAreRefusedWithTheirReason) {
  struct Case {
    // A function, so that each file is built only when its case runs.
    const char* what;
    std::function<std::vector<std::byte>()> bytes;
    const char* reason;
  };
  // Wraps a change into a function that applies it to a fresh TinyGltf, so no case sees the damage
  // of another. The change is captured by value because the parameter is gone by the time the
  // function runs.
  auto broken = [](std::function<void(TinyGltf&)> change) {
    return [change] {
      TinyGltf g;
      change(g);
      return g.Bytes();
    };
  };
  // Each case aims at one fault. View 6 starts at byte 176, so a length of 64 would end at 240 in
  // a buffer of 208. Four VEC3 positions need 48 bytes, but view 0 has 36.
  const std::vector<Case> cases = {
      {"truncated glb",
       [] {
         auto bytes = ReadModelFile("character.glb");
         bytes.resize(bytes.size() / 2);
         return bytes;
       },
       "not a glTF 2.0 file it can read"},
      {"not json", [] { return std::vector<std::byte>(8, std::byte{'x'}); }, "not a glTF 2.0 file"},
      {"buffer shorter than said", broken([](TinyGltf& g) {
         g.buffer.resize(100);
         g.EmbedBuffer();
         // Set after EmbedBuffer, which would otherwise put the true length of 100 back.
         g.doc["buffers"][0]["byteLength"] = 208;
       }),
       "not a glTF 2.0 file"},
      {"view past its buffer",
       broken([](TinyGltf& g) { g.doc["bufferViews"][6]["byteLength"] = 64; }),
       "its buffer view reaches past the end of its buffer"},
      {"accessor past its view", broken([](TinyGltf& g) { g.doc["accessors"][0]["count"] = 4; }),
       "accessor 0 reads past the end of its buffer view"},
      {"index out of range", broken([](TinyGltf& g) {
         // Indices start at byte 36 and take two bytes each, so this is the low byte of the
         // second. Three vertices allow 0 to 2.
         g.buffer[38] = 7;  // the second index
         g.EmbedBuffer();
       }),
       "index 7 is out of range (3 vertices)"},
      {"missing joint", broken([](TinyGltf& g) { g.doc["skins"][0]["joints"] = {5}; }),
       "names joint node 5, which does not exist"},
      {"joint past the skin", broken([](TinyGltf& g) {
         // Joints start at byte 44 with four bytes a vertex, so the second vertex starts at 48.
         // The skin has one joint, so only 0 is valid.
         g.buffer[48] = 1;  // the second vertex's first joint
         g.EmbedBuffer();
       }),
       "uses joint 1 of skin 'skin0', which has 1"},
      {"too many bones", broken([](TinyGltf& g) {
         // One more than the limit, all naming the existing node 1. The inverse bind matrices go
         // because their accessor holds a single matrix, which would not fit 65 joints.
         std::vector<int> joints(65, 1);
         g.doc["skins"][0]["joints"] = joints;
         g.doc["skins"][0].erase("inverseBindMatrices");
       }),
       "has 65 joints; at most 64 are supported"},
      {"node cycle", broken([](TinyGltf& g) {
         // The scene lists both nodes as roots, which contradicts their being each other's
         // children, so it is removed to leave the cycle as the fault.
         g.doc.erase("scene");
         g.doc.erase("scenes");
         g.doc["nodes"][0]["children"] = {1};
         g.doc["nodes"][1]["children"] = {0};
       }),
       "is its own ancestor"},
      {"animation of a missing node",
       broken([](TinyGltf& g) { g.doc["animations"][0]["channels"][0]["target"]["node"] = 9; }),
       "targets node 9, which does not exist"},
      {"keys without values", broken([](TinyGltf& g) { g.doc["accessors"][6]["count"] = 1; }),
       "has 1 values for 2 key times"},
      {"missing file", broken([](TinyGltf& g) { g.doc["buffers"][0]["uri"] = "gone.bin"; }),
       "refers to a file it does not have: 'gone.bin'"},
      {"file outside its folder",
       broken([](TinyGltf& g) { g.doc["buffers"][0]["uri"] = "../secret.bin"; }),
       "refers to '../secret.bin', outside the model's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted anew for each case, as all of them share one world.
    const std::size_t before = world.assets().size();
    std::string error;
    EXPECT_FALSE(Load(c.bytes(), "bad.gltf", error));
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(error.rfind("bad.gltf: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(world.assets().size(), before);
  }
}

TEST_F(ModelFixture, AKeyInUseLeavesNothingBehind) {
  TinyGltf gltf;
  std::string error;
  // Occupies the key that the model's clip needs. The asset here is a material, so the clash is
  // about the key and not the type.
  world.assets().Create<engine::Material>("taken", "", "models/tri.gltf/clips/Turn");
  // Counted after the material is created, so the final count must still include it.
  const std::size_t before = world.assets().size();
  EXPECT_FALSE(Load(gltf.Bytes(), "tri.gltf", error));
  EXPECT_NE(error.find("'models/tri.gltf/clips/Turn' is already in use"), std::string::npos)
      << error;
  EXPECT_EQ(world.assets().size(), before);
  EXPECT_FALSE(world.assets().Find("models/tri.gltf/meshes/0/0/skin0"));
}

}  // namespace
}  // namespace lumora::platform
