#pragma once

#include <memory>
#include <string>

#include "src/framework/singleton_data_asset.h"

namespace lumora {

// The host's start parameters: its language value and an optional experience address.
struct StartParams {
  std::string countryCode;
  std::string contentID;
};

// Parks the host's start parameters while only the app scene exists, so the app flow can
// pick them up once the content data is in. Reads and writes always reach the single loaded
// instance, whichever reference they go through.
class NativeBridgeData : public SingletonDataAsset<NativeBridgeData> {
 public:
  std::shared_ptr<StartParams> queueStartParams;

  std::shared_ptr<StartParams> QueueStartParams() const { return Shared().queueStartParams; }
  void SetQueueStartParams(std::shared_ptr<StartParams> params) {
    Shared().queueStartParams = std::move(params);
  }

 private:
  NativeBridgeData& Shared() const {
    NativeBridgeData* single = Instance(world()).Get();
    return single ? *single : const_cast<NativeBridgeData&>(*this);
  }
};

}  // namespace lumora
