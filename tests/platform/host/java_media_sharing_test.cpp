// The Java gallery saver and share sheet, driven from the module's side through the JNI host
// over stand-ins of the Android classes they use.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/host/host_media_sharing.h"
#include "platform/host/jni_host.h"
#include "platform/temp_dir.h"
#include "test_java_vm.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

// The dotted form is for the host's FindClass; the recorded calls are fetched under the same name
// with slashes.
constexpr const char* kDevice = "com.company.product.SharingDevice";

class JavaMediaSharingTest : public ::testing::Test {
 protected:
  // The second argument of the device's setUp decides how a save is made: with 30 it goes through
  // the media store, with 28 into a public folder. The two captures are written to the same
  // temporary folder that the device is given.
  void SetUp() override {
    ASSERT_TRUE(TestJavaVm());
    host_ = std::make_unique<JniHost>(TestJavaVm());
    Device("setUp", {dir_.path().string(), "30"});
    Write("lumora_1_.png", std::string(200 * 1024, 'p'));  // over the copy's buffer
    Write("recording_1.mp4", "mp4 bytes");
  }
  void TearDown() override { Device("tearDown", {}); }

  void Device(const char* method, const std::vector<std::string>& args) {
    auto device = host_->FindClass(kDevice);
    ASSERT_TRUE(device.handle) << device.error;
    const engine::HostStatus status = device.handle->CallStatic(method, args);
    ASSERT_TRUE(status.error.empty()) << status.error;
  }
  std::string TakeCalls() {
    return TakeRecordedCalls(host_->Env(), "com/company/product/SharingDevice");
  }
  // The stream is a temporary, so it is closed and flushed at the end of its statement, before the
  // path is handed out.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Only builds the path. A capture exists if Write has made it.
  std::string Capture(const std::string& name) const { return (dir_.path() / name).string(); }
  // A file that cannot be opened reads as an empty string, so a missing copy shows up as a
  // mismatch in the comparison.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Paths come back relative to the temporary folder. The error code makes a folder that does not
  // exist give an empty list instead of an exception.
  std::vector<std::string> FilesUnder(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_.path() / folder, ec);
         it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_regular_file()) names.push_back(fs::relative(it->path(), dir_.path()).string());
    }
    return names;
  }

  testing::TempDir dir_;
  std::unique_ptr<JniHost> host_;
};

TEST_F(JavaMediaSharingTest, CapturesGoIntoTheMediaStoreAsPendingItemsPublishedWhenWhole) {
  HostMediaSharing sharing(*host_);
  EXPECT_EQ(sharing.SaveToGallery(Capture("lumora_1_.png"), "lumora", "lumora_photo_1_.png"), "");
  EXPECT_EQ(sharing.SaveToGallery(Capture("recording_1.mp4"), "lumora", "lumora_video_1_.mp4"), "");
  // Each item is inserted with is_pending=1 and set to 0 after the copy, so other apps do not see
  // a half-written file. The ending of the name chooses the collection, the type and the folder:
  // .png goes to Pictures and .mp4 to Movies.
  EXPECT_EQ(TakeCalls(),
            "insert content://media/external/images/media {_display_name=lumora_photo_1_.png, "
            "is_pending=1, mime_type=image/png, relative_path=Pictures/lumora}\n"
            "update content://media/item/0/lumora_photo_1_.png {is_pending=0}\n"
            "insert content://media/external/video/media {_display_name=lumora_video_1_.mp4, "
            "is_pending=1, mime_type=video/mp4, relative_path=Movies/lumora}\n"
            "update content://media/item/1/lumora_video_1_.mp4 {is_pending=0}");
  // Checks the bytes as well as the calls: all 204,800 of them have to survive a copy that takes
  // several passes.
  EXPECT_EQ(Read(dir_.path() / "media/lumora_photo_1_.png"), std::string(200 * 1024, 'p'));
  EXPECT_EQ(Read(dir_.path() / "media/lumora_video_1_.mp4"), "mp4 bytes");
}

TEST_F(JavaMediaSharingTest, OlderPhonesGetAFileInThePublicFolderThatTheScannerAdds) {
  // Sets the device up again with 28 in place of the fixture's 30, which moves the same two saves
  // to the other path.
  Device("setUp", {dir_.path().string(), "28"});
  HostMediaSharing sharing(*host_);
  EXPECT_EQ(sharing.SaveToGallery(Capture("lumora_1_.png"), "lumora", "lumora_photo_1_.png"), "");
  EXPECT_EQ(sharing.SaveToGallery(Capture("recording_1.mp4"), "lumora", "lumora_video_1_.mp4"), "");
  const fs::path photo = dir_.path() / "external/Pictures/lumora/lumora_photo_1_.png";
  const fs::path video = dir_.path() / "external/Movies/lumora/lumora_video_1_.mp4";
  EXPECT_EQ(Read(photo), std::string(200 * 1024, 'p'));
  EXPECT_EQ(Read(video), "mp4 bytes");
  // No insert or update appears here. The scanner is told about each finished file with its path
  // and type.
  EXPECT_EQ(TakeCalls(),
            "scan " + photo.string() + " image/png\nscan " + video.string() + " video/mp4");
  // Two saves leave exactly two files, so a partial copy beside them would be noticed.
  EXPECT_EQ(FilesUnder("external").size(), 2u) << "no partial file is left";
}

TEST_F(JavaMediaSharingTest, AFailedSaveSaysWhyAndLeavesNothingInTheGallery) {
  // Each row breaks one thing and expects a fragment of the reason. The first four have a bad
  // argument; the others have a device that misbehaves.
  struct Case {
    const char* what;
    std::string setUp;  // a SharingDevice call, or empty
    std::string source, album, name;
    const char* error;  // a part of the reason
  } cases[] = {
      {"missing capture", "", "/no/such.png", "lumora", "a.png", "FileNotFoundException"},
      {"album with a path", "", Capture("lumora_1_.png"), "../DCIM", "a.png", "album"},
      {"name with a path", "", Capture("lumora_1_.png"), "lumora", "../a.png", "file name"},
      {"name of no medium", "", Capture("lumora_1_.png"), "lumora", "a.txt", "photo or"},
      {"store refuses", "refuseInserts", Capture("lumora_1_.png"), "lumora", "a.png", "refused"},
      {"disk fills", "failWritesAfter", Capture("lumora_1_.png"), "lumora", "a.png", "space"},
      {"store never publishes", "refuseUpdates", Capture("lumora_1_.png"), "lumora", "a.png",
       "did not publish"},
      {"no activity", "tearDown", Capture("lumora_1_.png"), "lumora", "a.png", "install"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each row with a working device, so the fault set by the row before does not carry
    // over.
    Device("setUp", {dir_.path().string(), "30"});
    if (c.setUp == "failWritesAfter") {
      // The limit of 100,000 is below the capture's 204,800 bytes, so the copy fails partway,
      // after the item has been inserted.
      Device(c.setUp.c_str(), {"100000"});
    } else if (!c.setUp.empty()) {
      Device(c.setUp.c_str(), {});
    }
    const std::string error = HostMediaSharing(*host_).SaveToGallery(c.source, c.album, c.name);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(FilesUnder("media").empty());
    // In these two rows the item already exists when the failure comes, so it has to be deleted
    // again. In the other rows nothing was inserted. Item 0 is expected both times, as the
    // numbering starts again with setUp.
    if (c.setUp == "failWritesAfter" || c.setUp == "refuseUpdates") {
      EXPECT_NE(TakeCalls().find("delete content://media/item/0/a.png"), std::string::npos);
    }
  }
}

TEST_F(JavaMediaSharingTest, SharingOpensTheChooserOnTheUiThreadWithTheFilesContentUri) {
  HostMediaSharing sharing(*host_);
  // The four fields are the subject, the text, the chooser's title and the file. The subject and
  // text travel in the inner SEND intent, and the title belongs to the chooser around it.
  EXPECT_EQ(sharing.Share({"Norvane Lumora", "Made with Lumora", "Share your capture",
                           Capture("recording_1.mp4")}),
            "");
  // The file is passed as a content URI from the app's provider and not as a path, since Android
  // refuses to share file paths with other apps.
  EXPECT_EQ(TakeCalls(),
            "on the UI thread\n"
            "start android.intent.action.CHOOSER null\n"
            "started android.intent.action.CHOOSER type=null flags=0 "
            "android.intent.extra.INTENT=[android.intent.action.SEND type=video/mp4 flags=1 "
            "android.intent.extra.STREAM="
            "content://com.company.product.lumora.fileprovider/captures/recording_1.mp4 "
            "android.intent.extra.SUBJECT=Norvane Lumora "
            "android.intent.extra.TEXT=Made with Lumora] "
            "android.intent.extra.TITLE=Share your capture");

  // The missing file is noticed before anything reaches the UI thread, so no call is recorded and
  // no chooser opens.
  const std::string error = sharing.Share({"S", "T", "Title", "/no/such.mp4"});
  EXPECT_NE(error.find("FileNotFoundException"), std::string::npos) << error;
  EXPECT_EQ(TakeCalls(), "");
}

}  // namespace
}  // namespace lumora::platform
