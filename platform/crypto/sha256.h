#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::platform {

// SHA-256 over bytes that arrive in pieces (a download, hashed while it runs).
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(std::string_view bytes);
  // The lower-case hex digest; the hasher is spent afterwards.
  std::string FinishHex();

 private:
  void* context_;  // EVP_MD_CTX
};

// Lower-case hex SHA-256 of a byte string.
std::string Sha256Hex(std::string_view bytes);
// Of a file's contents, streamed; nullopt when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file);
// 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace lumora::platform
