#pragma once

#include <memory>
#include <string>

#include "engine/catalog/catalog.h"
#include "engine/core/ref.h"
#include "src/loading/loader_base.h"
#include "src/loading/network_status_view.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Base of the loaders that go through the remote catalog.
class AddressableLoaderBase : public LoaderBase {
 public:
  static void Describe(engine::TypeBuilder<AddressableLoaderBase>& t);

  engine::Ref<NetworkStatusView> networkStatusView;

 protected:
  // The world's catalog; with none provided, requests get a failed operation of type Op.
  template <class Op>
  static std::shared_ptr<Op> Unavailable() {
    auto op = std::make_shared<Op>();
    op->Fail("no catalog is available");
    return op;
  }
  engine::Catalog* catalog() const;
  // Shows the offline panel when the device has no connection.
  void CheckNetwork();
};

}  // namespace lumora
