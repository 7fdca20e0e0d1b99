/*
 * Passes gallery saves and shares to static methods of a Java helper, returning the error text of
 * the lookup or the call.
 */
#include "platform/host/host_media_sharing.h"

namespace lumora::platform {

std::string HostMediaSharing::CallHelper(const char* method, const std::vector<std::string>& args) {
  auto found = host_.FindClass(kHelperClass);
  if (!found.handle) return found.error;
  return found.handle->CallStatic(method, args).error;
}

std::string HostMediaSharing::SaveToGallery(const std::string& sourcePath, const std::string& album,
                                            const std::string& fileName) {
  return CallHelper("saveToGallery", {sourcePath, album, fileName});
}

std::string HostMediaSharing::Share(const engine::ShareRequest& request) {
  // All four are strings, so a swapped order would still match the Java signature and go
  // unnoticed.
  return CallHelper("share", {request.subject, request.text, request.title, request.filePath});
}

}  // namespace lumora::platform
