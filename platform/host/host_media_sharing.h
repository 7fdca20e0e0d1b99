#pragma once

#include "engine/services/host.h"
#include "engine/services/media_sharing.h"

namespace lumora::platform {

// The phone's gallery and share sheet, through the Java helper class com.lumora.MediaSharing
// of the host app: static saveToGallery(path, album, fileName) and share(subject, text, title,
// path), both taking strings. The host must outlive this.
class HostMediaSharing final : public engine::GallerySaver, public engine::ShareSheet {
 public:
  static constexpr const char* kHelperClass = "com.lumora.MediaSharing";

  explicit HostMediaSharing(engine::Host& host) : host_(host) {}

  std::string SaveToGallery(const std::string& sourcePath, const std::string& album,
                            const std::string& fileName) override;
  std::string Share(const engine::ShareRequest& request) override;

 private:
  std::string CallHelper(const char* method, const std::vector<std::string>& args);
  engine::Host& host_;
};

}  // namespace lumora::platform
