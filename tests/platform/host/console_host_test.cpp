/*
 * Checks a host that speaks through two file descriptors: calls go out as lines of JSON, and lines
 * coming in become messages. The fixture puts a pipe on each side and keeps the far ends, so a
 * test types into one and reads what was printed from the other. Closing a far end stands for the
 * end of input or for a lost reader.
 */
#include "platform/host/console_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace lumora::platform {
namespace {

// The host reads in_[0] and writes out_[1], while the test holds in_[1] and out_[0]. An entry of
// -1 marks an end that is already closed, so that TearDown does not close it twice.
class ConsoleHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(in_), 0);
    ASSERT_EQ(::pipe(out_), 0);
    host_ = std::make_unique<ConsoleHost>(in_[0], out_[1], "NativeBridge");
  }
  void TearDown() override {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void Type(const std::string& text) {
    ASSERT_EQ(::write(in_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Closes the write end first, because the read loop stops only at end of file. The host can
  // print nothing after this, so call it last.
  std::string Printed() {
    ::close(out_[1]);
    out_[1] = -1;
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out_[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    return all;
  }
  // Takes the waiting messages and checks their fixed address on the way, so the tests compare
  // just the texts.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (auto& m : host_->TakeMessages()) {
      EXPECT_EQ(m.object, "NativeBridge");
      EXPECT_EQ(m.method, "OnNativeMessage");
      texts.push_back(m.text);
    }
    return texts;
  }

  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::unique_ptr<ConsoleHost> host_;
};

TEST_F(ConsoleHostTest, EachCallIsOneJsonLine) {
  auto cls = host_->FindClass("com.company.product.OverridePlexaActivity");
  ASSERT_TRUE(cls.handle);
  auto instance = cls.handle->GetStaticObject("instance");
  ASSERT_TRUE(instance.handle);
  EXPECT_TRUE(instance.handle->Call("OnPlexaReady", {}).ok());
  EXPECT_TRUE(instance.handle->Call("OnTrackingEvent", {"Button Clicked", R"({"a":"b\n"})"}).ok());
  EXPECT_TRUE(cls.handle->CallStatic("onPlexaMessage", {R"({"action":"x","data":[]})"}).ok());
  EXPECT_EQ(
      Printed(),
      "{\"call\":\"OnPlexaReady\",\"args\":[]}\n"
      "{\"call\":\"OnTrackingEvent\",\"args\":[\"Button "
      "Clicked\",\"{\\\"a\\\":\\\"b\\\\n\\\"}\"]}\n"
      "{\"call\":\"onPlexaMessage\",\"args\":[\"{\\\"action\\\":\\\"x\\\",\\\"data\\\":[]}\"]}\n");
}

TEST_F(ConsoleHostTest, InputLinesBecomeMessagesWithoutBlocking) {
  EXPECT_TRUE(Texts().empty()) << "nothing typed: returns at once";
  // Three cases in one write: a whole line, an empty line that gives no message, and the start of
  // a line that is held back until its end arrives.
  Type("{\"action\":\"init\"}\n\n{\"action\":\"st");
  EXPECT_EQ(Texts(), std::vector<std::string>{"{\"action\":\"init\"}"});
  // Completes the held line. The carriage return before the newline is dropped, and text that is
  // not JSON passes through as it is.
  Type("art\"}\r\nnot json\n");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"{\"action\":\"start\"}", "not json"}));
  Type("last line without end");
  EXPECT_TRUE(Texts().empty());
  ::close(in_[1]);
  in_[1] = -1;
  // End of input finishes the last line even though it has no newline.
  EXPECT_EQ(Texts(), std::vector<std::string>{"last line without end"});
  EXPECT_TRUE(host_->inputClosed());
  EXPECT_TRUE(Texts().empty());
}

TEST_F(ConsoleHostTest, OverlongLinesAreCut) {
  // 100 characters over the limit. They are written on another thread because a full pipe blocks
  // the writer until Texts() has drained it.
  const std::string huge(ConsoleHost::kMaxLine + 100, 'x');
  // Written from a second pipe end in pieces the pipe can hold.
  std::thread writer([&] {
    for (std::size_t i = 0; i < huge.size(); i += 4096) {
      const auto n = std::min<std::size_t>(4096, huge.size() - i);
      if (::write(in_[1], huge.data() + i, n) != static_cast<ssize_t>(n)) return;
    }
    (void)!::write(in_[1], "\nnext\n", 6);
  });
  std::vector<std::string> texts;
  // Reading does not block, so the loop polls until both lines have arrived.
  while (texts.size() < 2) {
    for (auto& t : Texts()) texts.push_back(std::move(t));
  }
  writer.join();
  // The surplus 100 characters are dropped up to the newline and do not spill into the next
  // message.
  EXPECT_EQ(texts[0].size(), ConsoleHost::kMaxLine);
  EXPECT_EQ(texts[1], "next");
}

TEST_F(ConsoleHostTest, AClosedOutputIsAFailure) {
  ::close(out_[0]);
  out_[0] = -1;
  // Writing to a pipe without a reader raises SIGPIPE, which would end the test process. Ignored,
  // it turns into a write error that the host can report.
  signal(SIGPIPE, SIG_IGN);
  auto cls = host_->FindClass("any");
  const auto status = cls.handle->CallStatic("onPlexaMessage", {"{}"});
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error.find("cannot write"), std::string::npos) << status.error;
}

}  // namespace
}  // namespace lumora::platform
