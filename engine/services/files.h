#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::engine {

// The app's two folders and whole-file access to them. The persistent-data folder keeps what
// the app writes between runs; the packaged folder holds what ships with the app (its
// "streaming assets") and is only read.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual const std::filesystem::path& persistentDataPath() const = 0;
  virtual const std::filesystem::path& packagedPath() const = 0;

  virtual bool Exists(const std::filesystem::path& path) const = 0;
  // Creates the folder and any missing parents; true when it exists afterwards.
  virtual bool CreateDirectories(const std::filesystem::path& path, std::string& error) = 0;
  // Replaces the whole file, or leaves the old one if anything fails: a crash part-way never
  // leaves a partial file. Missing parent folders are created.
  virtual bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                               std::string& error) = 0;
  // Deletes the file; true when it is gone afterwards (also when it never was). A file system
  // that cannot delete says so.
  virtual bool Remove(const std::filesystem::path& path, std::string& error) {
    error = "this file system cannot remove " + path.string();
    return false;
  }
  // The whole file, or nullopt with the reason.
  virtual std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                             std::string& error) const = 0;
};

// A file URL ("file:///abs/path", characters outside the unreserved set percent-encoded) for
// an absolute path, as the web requests take it.
std::string FileUrl(const std::filesystem::path& absolutePath);

}  // namespace lumora::engine
