/*
 * Works out where the user's pictures live and copies files into album folders below the pictures
 * folder given at construction. A save checks both names, reads the whole source into memory and
 * then hands it to the atomic writer, while a share just checks the file and records the request.
 * Both answer with a string that is empty on success and holds the reason otherwise.
 */
#include "platform/capture/desktop_media_sharing.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/atomic_file.h"

namespace lumora::platform {

namespace {

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::path(".");
}

// One value of a user-dirs file line such as XDG_PICTURES_DIR="$HOME/Pictures".
std::filesystem::path PicturesFromUserDirs(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // With HOME=/home/ana, the value $HOME/Pictures loses its first five characters and becomes
    // /home/ana/Pictures.
    if (value.rfind("$HOME", 0) == 0) return HomeFolder().string() + value.substr(5);
    // A relative value is skipped and the scan goes on to later lines.
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

// A file name of the app's own making, never a path: album and name must stay inside the
// pictures folder.
bool IsPlainName(const std::string& name) {
  // The slash check also stops absolute names: joining one with the path operator / would discard
  // the pictures folder altogether.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path UserPicturesFolder() {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path configHome =
      config && *config ? std::filesystem::path(config) : HomeFolder() / ".config";
  if (auto found = PicturesFromUserDirs(configHome / "user-dirs.dirs"); !found.empty()) {
    return found;
  }
  return HomeFolder() / "Pictures";
}

DesktopMediaSharing::DesktopMediaSharing(std::filesystem::path picturesFolder)
    : pictures_(std::move(picturesFolder)) {}

std::string DesktopMediaSharing::SaveToGallery(const std::string& sourcePath,
                                               const std::string& album,
                                               const std::string& fileName) {
  if (!IsPlainName(album) || !IsPlainName(fileName)) {
    return "not a plain album or file name: \"" + album + "\", \"" + fileName + "\"";
  }
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) return ErrnoReason("reading", sourcePath, errno);
  std::ostringstream bytes;
  // An empty source sets failbit on bytes, not on in, so it goes on as an empty view.
  bytes << in.rdbuf();
  if (in.bad()) return ErrnoReason("reading", sourcePath, errno);
  std::string error;
  if (!WriteFileAtomically(pictures_ / album / fileName, bytes.view(), error)) return error;
  return {};
}

std::string DesktopMediaSharing::Share(const engine::ShareRequest& request) {
  std::error_code ec;
  // With ec, a missing file gives false instead of throwing; a directory is refused too.
  if (!std::filesystem::is_regular_file(request.filePath, ec)) {
    return "nothing to share at " + request.filePath;
  }
  shares_.push_back(request);
  return {};
}

}  // namespace lumora::platform
