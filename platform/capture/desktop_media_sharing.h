#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/media_sharing.h"

namespace lumora::platform {

// The user's pictures folder: $XDG_PICTURES_DIR, else its entry in the XDG user-dirs file
// ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs"), else ~/Pictures.
std::filesystem::path UserPicturesFolder();

// The desktop's gallery: an album is a folder under the pictures folder, and saving copies the
// file into it (whole or not at all). The share sheet has no system counterpart here: each
// share is recorded, and the attached file must exist.
class DesktopMediaSharing final : public engine::GallerySaver, public engine::ShareSheet {
 public:
  explicit DesktopMediaSharing(std::filesystem::path picturesFolder);

  std::string SaveToGallery(const std::string& sourcePath, const std::string& album,
                            const std::string& fileName) override;
  std::string Share(const engine::ShareRequest& request) override;

  const std::vector<engine::ShareRequest>& shares() const { return shares_; }
  const std::filesystem::path& picturesFolder() const { return pictures_; }

 private:
  std::filesystem::path pictures_;
  std::vector<engine::ShareRequest> shares_;
};

}  // namespace lumora::platform
