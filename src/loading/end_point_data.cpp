#include "src/loading/end_point_data.h"

namespace lumora {

std::string EndPointData::Value() const {
  if (profileCached == QA_PROFILE) return ValueOf(useS3 ? s3EndPointQA : cloudFrontEndPointQA);
  if (profileCached == PROD_PROFILE) return ValueOf(cloudFrontEndPointProd);
  return ValueOf(useS3 ? s3EndPointDev : cloudFrontEndPointDev);
}

}  // namespace lumora
