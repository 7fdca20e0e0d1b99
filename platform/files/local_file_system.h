#pragma once

#include <filesystem>

#include "engine/services/files.h"

namespace lumora::platform {

// The app's folders on the local disk.
class LocalFileSystem final : public engine::FileSystem {
 public:
  LocalFileSystem(std::filesystem::path persistentData, std::filesystem::path packaged);

  // Where persistent data goes unless told otherwise: $XDG_DATA_HOME/lumora, else
  // ~/.local/share/lumora, else ./lumora-data.
  static std::filesystem::path DefaultPersistentDataPath();

  const std::filesystem::path& persistentDataPath() const override { return persistent_; }
  const std::filesystem::path& packagedPath() const override { return packaged_; }

  bool Exists(const std::filesystem::path& path) const override;
  bool CreateDirectories(const std::filesystem::path& path, std::string& error) override;
  // Writes "<folder>/.<name>.partial", flushes it to disk, renames it over the target and
  // flushes the folder, so after a crash the target is either the old file or the new one.
  bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                       std::string& error) override;
  bool Remove(const std::filesystem::path& path, std::string& error) override;
  std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                     std::string& error) const override;

 private:
  std::filesystem::path persistent_;
  std::filesystem::path packaged_;
};

}  // namespace lumora::platform
