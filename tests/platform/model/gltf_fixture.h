/*
 * Supplies glTF input for decoder tests: model files from the test data folder, and a tiny model
 * built in memory. TinyGltf packs its arrays into one byte buffer, describes them in a JSON
 * document and embeds the buffer there as a base64 data URI. A test changes the buffer or the
 * document and then takes the file's bytes from Bytes(). The document holds an encoded copy of the
 * buffer, so a changed buffer has to be embedded again first.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "platform/platform_testing.h"

namespace lumora::platform::testing {

// A file that cannot be opened gives an empty vector, so a wrong name shows up only when the bytes
// are decoded.
inline std::vector<std::byte> ReadModelFile(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../data/models" / name;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  // The data pointers of empty vectors may be null, which memcpy does not allow even for zero
  // bytes.
  if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), chars.size());
  return bytes;
}

// Each group of three bytes becomes four characters of six bits. A short last group is filled with
// zero bits and padded with '=': the single byte 77 gives "TQ==". Empty input gives an empty
// string.
inline std::string Base64(const std::vector<std::uint8_t>& data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                            (i + 1 < data.size() ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < data.size() ? std::uint32_t{data[i + 2]} : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // The third character carries bits of the second byte and the fourth those of the third, so
    // each is '=' when its byte is absent.
    out += i + 1 < data.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// A small, valid skinned glTF: one triangle on node 0 bound to joint node 1, with a
// one-second clip turning the joint. Its buffer is `buffer`; the JSON can be broken at will.
struct TinyGltf {
  std::vector<std::uint8_t> buffer;
  nlohmann::json doc;

  TinyGltf() {
    // Appends the host's memory as it is; glTF data is little-endian, so the host must be too.
    auto put = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const std::uint8_t*>(p);
      buffer.insert(buffer.end(), b, b + n);
    };
    // The ranges noted beside these arrays are byte offsets that the buffer views repeat and that
    // tests use to patch single values, so a change of size or order here has to be carried over
    // to both.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // 0..36
    put(positions, sizeof positions);
    const std::uint16_t indices[] = {0, 1, 2, 0};  // 36..44 (padded to 4)
    put(indices, sizeof indices);
    const std::uint8_t joints[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 44..56
    put(joints, sizeof joints);
    const float weights[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // 56..104
    put(weights, sizeof weights);
    const float ibm[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // 104..168
    put(ibm, sizeof ibm);
    const float times[] = {0, 1};  // 168..176
    put(times, sizeof times);
    // Quaternions in x, y, z, w order: no rotation at 0 s, then a quarter turn about y at 1 s.
    const float rotations[] = {0, 0, 0, 1, 0, 0.7071068f, 0, 0.7071068f};  // 176..208
    put(rotations, sizeof rotations);
    using nlohmann::json;
    // Accessor n reads buffer view n, and view n covers the nth array above, counted from 0. View
    // 1 is 6 bytes long and leaves out the padding index.
    doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", {0, 1}}}})},
        {"nodes", json::array({{{"name", "Skin"}, {"mesh", 0}, {"skin", 0}},
                               {{"name", "Joint"}, {"translation", {1, 2, 3}}}})},
        {"meshes",
         json::array(
             {{{"name", "Tri"},
               {"primitives",
                json::array({{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}},
                              {"indices", 1},
                              {"material", 0}}})}}})},
        {"materials", json::array({{{"name", "Red"},
                                    {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}},
                                    {"doubleSided", true}}})},
        {"skins", json::array({{{"joints", {1}}, {"inverseBindMatrices", 4}}})},
        {"animations",
         json::array(
             {{{"name", "Turn"},
               {"samplers", json::array({{{"input", 5}, {"output", 6}}})},
               {"channels", json::array({{{"sampler", 0},
                                          {"target", {{"node", 1}, {"path", "rotation"}}}}})}}})},
        {"accessors",
         json::array({
             {{"bufferView", 0},
              {"componentType", 5126},
              {"count", 3},
              {"type", "VEC3"},
              {"min", {0, 0, 0}},
              {"max", {1, 1, 0}}},
             {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
             {{"bufferView", 2}, {"componentType", 5121}, {"count", 3}, {"type", "VEC4"}},
             {{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
             {{"bufferView", 4}, {"componentType", 5126}, {"count", 1}, {"type", "MAT4"}},
             {{"bufferView", 5},
              {"componentType", 5126},
              {"count", 2},
              {"type", "SCALAR"},
              {"min", {0}},
              {"max", {1}}},
             {{"bufferView", 6}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
         })},
        {"bufferViews", json::array({
                            {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                            {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}},
                            {{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 12}},
                            {{"buffer", 0}, {"byteOffset", 56}, {"byteLength", 48}},
                            {{"buffer", 0}, {"byteOffset", 104}, {"byteLength", 64}},
                            {{"buffer", 0}, {"byteOffset", 168}, {"byteLength", 8}},
                            {{"buffer", 0}, {"byteOffset", 176}, {"byteLength", 32}},
                        })},
    };
    EmbedBuffer();
  }

  // Replaces the whole "buffers" entry, so a test that wants a false length or another uri must
  // set it after this call.
  void EmbedBuffer() {
    doc["buffers"] = nlohmann::json::array(
        {{{"byteLength", buffer.size()},
          {"uri", "data:application/octet-stream;base64," + Base64(buffer)}}});
  }
  // Writes the document as it stands, without embedding the buffer again.
  std::vector<std::byte> Bytes() const {
    const std::string text = doc.dump();
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
  }
};

}  // namespace lumora::platform::testing
