/*
 * Reads and increments a server-side user count with web GETs. The public calls only start a
 * routine; the routine picks its URL, waits for the request, logs a failure and then runs the
 * callback. The two routines share no state beyond the authored URL fields, so a read and an
 * increment may overlap in either order.
 */
#include "src/data/user_counter.h"

#include <limits>

#include "engine/content/type_builder.h"
#include "engine/core/services.h"
#include "engine/json/json_node.h"
#include "engine/services/wall_clock.h"
#include "engine/services/web_requests.h"
#include "engine/text/number_format.h"

namespace lumora {

namespace {

// A null reference reads as an empty string, which the routines below treat as a URL that is not
// set.
std::string ValueOf(const engine::Ref<StringData>& data) { return data ? data->Value : ""; }

// The count in a reply, or -1.
int ParseCount(std::string_view reply, std::string& error) {
  const auto doc = engine::JsonDocument::Parse(reply);
  if (!doc.ok()) {
    error = "the reply is not JSON: " + doc.error();
    return -1;
  }
  const auto counter = doc.root()["counter"].Integer();
  // Checked before the cast below, so a count such as 2147483648 is refused instead of being
  // squeezed into an int. Zero passes, which leaves -1 free to mean failure.
  if (!counter || *counter < 0 || *counter > std::numeric_limits<int>::max()) {
    error = "the reply has no \"counter\" count: " + std::string(reply.substr(0, 200));
    return -1;
  }
  return static_cast<int>(*counter);
}

}  // namespace

void UserCounter::Describe(engine::TypeBuilder<UserCounter>& t) {
  t.field("endPointdata", &UserCounter::endPointdata)
      .field("endPointReadS3", &UserCounter::endPointReadS3)
      .field("endPointReadCloudFront", &UserCounter::endPointReadCloudFront)
      .field("endPointIncrement", &UserCounter::endPointIncrement)
      .method("IncrementUserCount", &UserCounter::IncrementUserCount);
}

void UserCounter::GetUserCount(std::function<void(int)> onComplete) {
  StartRoutine(RoutineLoadUserCount(std::move(onComplete)));
}

void UserCounter::IncrementUserCount(std::function<void()> onComplete) {
  StartRoutine(RoutineIncrementUserCount(std::move(onComplete)));
}

std::string UserCounter::GetTimeStamp() {
  // The world's clock service wins; the system clock is the fallback when none is registered.
  engine::WallClock* clock = engine::GetService<engine::WallClock>(world());
  engine::SystemWallClock system;
  return engine::FormatDouble(clock ? clock->UnixSeconds() : system.UnixSeconds());
}

engine::Routine UserCounter::RoutineLoadUserCount(std::function<void(int)> onComplete) {
  // Without endPointdata the CloudFront URL is used.
  const bool useS3 = endPointdata && endPointdata->useS3;
  const std::string base = ValueOf(useS3 ? endPointReadS3 : endPointReadCloudFront);
  // The time stamp is the whole query string, so the base URL should not bring a "?" of its own.
  const std::string url = base + "?" + GetTimeStamp();
  int result = -1;
  auto* web = engine::GetService<engine::WebRequests>(world());
  // A deployment without a counter service leaves its URLs empty: nothing to ask.
  if (base.empty()) {
    log().Warning("UserCounter: no read URL is set");
  } else if (web) {
    const auto request = web->Get(url);
    co_await request;
    std::string error;
    // Tested before the body is parsed, so an HTTP error page is logged as a request error and not
    // as a bad count.
    if (request->isNetworkError() || request->isHttpError()) {
      log().Error(request->error());
    } else if ((result = ParseCount(request->text(), error)) < 0) {
      log().Error("UserCounter: " + error);
    }
  } else {
    log().Error("UserCounter: there are no web requests to read the count with");
  }
  // Reached from each branch above, with -1 unless a count was parsed.
  if (onComplete) onComplete(result);
}

engine::Routine UserCounter::RoutineIncrementUserCount(std::function<void()> onComplete) {
  const std::string url = ValueOf(endPointIncrement);
  auto* web = engine::GetService<engine::WebRequests>(world());
  if (url.empty()) {
    log().Warning("UserCounter: no increment URL is set");
  } else if (web) {
    const auto request = web->Get(url);
    co_await request;
    if (request->isNetworkError() || request->isHttpError()) {
      log().Error(request->error());
    } else {
      log().Info("Count incremented");
    }
  } else {
    log().Error("UserCounter: there are no web requests to increment the count with");
  }
  // The default argument is an empty function, and calling one would throw.
  if (onComplete) onComplete();
}

}  // namespace lumora
