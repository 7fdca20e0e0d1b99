#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumora::testing {

// The bytes of a sound file from tests/data/audio; empty when it cannot be read.
inline std::vector<std::byte> ReadAudioTestFile(const std::string& file) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../data/audio" / file;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> out(chars.size());
  std::memcpy(out.data(), chars.data(), chars.size());
  return out;
}

}  // namespace lumora::testing
