#pragma once

#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The base locations of the remote JSON data and lesson videos, chosen by profile.
class EndPointData : public engine::DataAsset {
 public:
  static void Describe(engine::TypeBuilder<EndPointData>& t);

  static constexpr const char* DEV_PROFILE = "Dev";
  static constexpr const char* QA_PROFILE = "QA";
  static constexpr const char* PROD_PROFILE = "Prod";
  static constexpr const char* DEVLOCAL_PROFILE = "DevLocal";

  bool useS3 = false;
  engine::Ref<StringData> cloudFrontEndPointDev;
  engine::Ref<StringData> cloudFrontEndPointQA;
  engine::Ref<StringData> cloudFrontEndPointProd;
  engine::Ref<StringData> s3EndPointDev;
  engine::Ref<StringData> s3EndPointQA;
  engine::Ref<StringData> s3EndPointProd;  // held, never chosen: Prod always reads the CDN
  engine::Ref<StringData> videosRemoteFolderPath;
  engine::Ref<StringData> videosLocalFolderPath;
  std::string addressablesResolvedEndPoint;
  std::string profileCached;

  // The base location for the active profile (empty when its StringData is missing).
  std::string Value() const;
  std::string VideosRemoteFolderPath() const { return ValueOf(videosRemoteFolderPath); }
  std::string VideosLocalFolderPath() const { return ValueOf(videosLocalFolderPath); }
  const std::string& AddressablesEndPoint() const { return addressablesResolvedEndPoint; }

 private:
  static std::string ValueOf(const engine::Ref<StringData>& data) {
    return data ? data->Value : "";
  }
};

}  // namespace lumora
