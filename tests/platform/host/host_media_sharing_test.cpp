/*
 * Runs the media sharing service over a recording host and checks which static calls it makes and
 * how their failures come back as text.
 */
#include <gtest/gtest.h>

#include "engine/services/recording_host.h"
#include "platform/host/host_media_sharing.h"

namespace lumora::platform {
namespace {

using Call = engine::RecordingHost::Call;

TEST(HostMediaSharingTest, SavesAndSharesThroughTheHostsHelperClass) {
  engine::RecordingHost host;
  host.AddClass(HostMediaSharing::kHelperClass);
  HostMediaSharing sharing(host);
  // An empty string means success; any other text is the reason for the failure.
  EXPECT_EQ(sharing.SaveToGallery("/data/lumora_1_.png", "lumora", "lumora_photo_1_.png"), "");
  EXPECT_EQ(sharing.Share({"S", "T", "Title", "/data/v.mp4"}), "");
  // The empty second field marks calls made on the class itself and not on an object, and the
  // arguments pass through in order.
  EXPECT_EQ(host.calls(),
            (std::vector<Call>{
                {"com.lumora.MediaSharing",
                 "",
                 "saveToGallery",
                 {"/data/lumora_1_.png", "lumora", "lumora_photo_1_.png"}},
                {"com.lumora.MediaSharing", "", "share", {"S", "T", "Title", "/data/v.mp4"}}}));
}

TEST(HostMediaSharingTest, AMissingHelperOrAThrowingHostIsTheReason) {
  // No class is registered on this host, so the helper cannot be found.
  engine::RecordingHost bare;
  EXPECT_NE(HostMediaSharing(bare).SaveToGallery("/a.png", "lumora", "b.png"), "");
  engine::RecordingHost host;
  host.AddClass(HostMediaSharing::kHelperClass);
  // The text of the exception must reach the caller unchanged.
  host.FailMethod("share", "java.lang.SecurityException: no");
  EXPECT_EQ(HostMediaSharing(host).Share({"S", "T", "Title", "/a.png"}),
            "java.lang.SecurityException: no");
}

}  // namespace
}  // namespace lumora::platform
