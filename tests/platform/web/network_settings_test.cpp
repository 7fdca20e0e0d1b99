/*
 * Checks how the "network" object of a JSON settings text becomes limits for web requests and for
 * the bundle catalog. ReadNetworkSettings parses the text into a NetworkSettings, whose web part
 * is read directly, and ApplyTo carries the rest into the catalog's options. A refused text must
 * name the offending key and leave the settings as they were.
 */
#include "platform/web/network_settings.h"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

using namespace std::chrono_literals;

TEST(NetworkSettingsTest, TheNetworkObjectOverridesTheDefaults) {
  NetworkSettings s;
  std::string error;
  // Each number is different where it can be, so a value stored in the wrong field shows up. Keys
  // outside "network", such as page_hostname, are passed over.
  ASSERT_TRUE(ReadNetworkSettings(R"({"page_hostname":"x","network":{
      "connectTimeoutMs":500,"lowSpeedBytesPerSecond":0,"lowSpeedTimeMs":200,
      "totalTimeoutMs":9000,"maxJsonBytes":1024,"maxCatalogBytes":2048,"maxCatalogBundles":3,
      "maxCatalogEntries":4,"maxDependencyDepth":5,"maxConcurrentDownloads":2,
      "streamBundlesAboveBytes":0}})",
                                  s, error))
      << error;
  EXPECT_EQ(s.web.connectTimeout, 500ms);
  // Zero is accepted for this setting, unlike connectTimeoutMs, which must be at least 1.
  EXPECT_EQ(s.web.lowSpeedBytesPerSecond, 0u);
  EXPECT_EQ(s.web.lowSpeedTime, 200ms);
  EXPECT_EQ(s.web.totalTimeout, 9000ms);
  // Set by maxJsonBytes: the JSON limit is the general body limit of web requests.
  EXPECT_EQ(s.web.maxBodyBytes, 1024u);
  BundleCatalog::Options o;
  s.ApplyTo(o);
  EXPECT_EQ(o.catalogLimits.maxBytes, 2048u);
  EXPECT_EQ(o.catalogLimits.maxBundles, 3u);
  EXPECT_EQ(o.catalogLimits.maxEntries, 4u);
  EXPECT_EQ(o.catalogLimits.maxDependencyDepth, 5u);
  EXPECT_EQ(o.maxConcurrentDownloads, 2u);
  EXPECT_EQ(o.streamToFileAbove, 0);

  NetworkSettings untouched;
  // A text without a "network" object is valid and keeps the defaults.
  ASSERT_TRUE(ReadNetworkSettings(R"({"page_hostname":"x"})", untouched, error));
  EXPECT_EQ(untouched.web.lowSpeedTime, CurlWebRequests::Limits().lowSpeedTime);
}

// Whole messages are compared, so the key path and the allowed range are part of the contract. The
// upper bound is the largest 32-bit signed number, which 99999999999 exceeds.
TEST(NetworkSettingsTest, BadValuesAreRefusedNamingTheKeyAndChangeNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {"{", "not a JSON object"},
      {R"({"network":7})", "network: not an object"},
      {R"({"network":{"lowSpeedTime":5}})", "network.lowSpeedTime: unknown setting"},
      {R"({"network":{"connectTimeoutMs":0}})",
       "network.connectTimeoutMs: not a whole number from 1 to 2147483647"},
      {R"({"network":{"maxJsonBytes":-1}})",
       "network.maxJsonBytes: not a whole number from 1 to 2147483647"},
      {R"({"network":{"totalTimeoutMs":1.5}})",
       "network.totalTimeoutMs: not a whole number from 1 to 2147483647"},
      {R"({"network":{"maxCatalogBytes":"big"}})",
       "network.maxCatalogBytes: not a whole number from 1 to 2147483647"},
      {R"({"network":{"lowSpeedTimeMs":99999999999}})",
       "network.lowSpeedTimeMs: not a whole number from 1 to 2147483647"},
  };
  for (const auto& [text, message] : cases) {
    NetworkSettings s;
    std::string error;
    EXPECT_FALSE(ReadNetworkSettings(text, s, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
  NetworkSettings s;
  std::string error;
  // The valid key comes before the unknown one, so applying values while reading would leave
  // maxBodyBytes at 5.
  EXPECT_FALSE(ReadNetworkSettings(R"({"network":{"maxJsonBytes":5,"bogus":1}})", s, error));
  EXPECT_EQ(s.web.maxBodyBytes, CurlWebRequests::Limits().maxBodyBytes);
}

}  // namespace
}  // namespace lumora::platform
