/*
 * Picks a base location from the profile name and the useS3 switch, and registers the asset's
 * fields by name. The choice is made anew on each call, so changed fields take effect at once.
 */
#include "src/loading/end_point_data.h"

#include "engine/content/type_builder.h"

namespace lumora {

std::string EndPointData::Value() const {
  // The comparison is by text and case-sensitive. With "QA" and useS3 set, the result is the value
  // of s3EndPointQA.
  if (profileCached == QA_PROFILE) return ValueOf(useS3 ? s3EndPointQA : cloudFrontEndPointQA);
  if (profileCached == PROD_PROFILE) return ValueOf(cloudFrontEndPointProd);
  // Every other profile lands here, including "DevLocal" and an empty name.
  return ValueOf(useS3 ? s3EndPointDev : cloudFrontEndPointDev);
}

void EndPointData::Describe(engine::TypeBuilder<EndPointData>& t) {
  t.field("useS3", &EndPointData::useS3)
      .field("cloudFrontEndPointDev", &EndPointData::cloudFrontEndPointDev)
      .field("cloudFrontEndPointQA", &EndPointData::cloudFrontEndPointQA)
      .field("cloudFrontEndPointProd", &EndPointData::cloudFrontEndPointProd)
      .field("s3EndPointDev", &EndPointData::s3EndPointDev)
      .field("s3EndPointQA", &EndPointData::s3EndPointQA)
      .field("s3EndPointProd", &EndPointData::s3EndPointProd)
      .field("videosRemoteFolderPath", &EndPointData::videosRemoteFolderPath)
      .field("addressablesResolvedEndPoint", &EndPointData::addressablesResolvedEndPoint)
      .field("profileCached", &EndPointData::profileCached)
      .field("videosLocalFolderPath", &EndPointData::videosLocalFolderPath);
}

}  // namespace lumora
