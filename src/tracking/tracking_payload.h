#pragma once

#include <string>

namespace lumora {

// The attributes a report carries once and then forgets.
struct PendingAttributes {
  std::string lensId;
  std::string lensName;
  std::string buttonTag;
  std::string galleryURL;
  std::string componentType;
  std::string cameraEffect;
  std::string challengeDuration;
  std::string rewardDuration;
  std::string screenDuration;
  std::string timestamp;
  std::string nonInteraction = "1";
};

// The flat JSON objects the host's analytics receives. Keys come in a fixed order that the
// host's reports rely on; every value is a JSON string, empty attributes are left out.
std::string BuildEventPayload(const std::string& eventId, const std::string& screenId,
                              const PendingAttributes& attributes);
std::string BuildPagePayload(const std::string& pageId, const PendingAttributes& attributes,
                             const std::string& pageHostname);

}  // namespace lumora
