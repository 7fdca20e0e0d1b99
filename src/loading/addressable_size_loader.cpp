/*
 * Answers how many bytes an address still has to download. Both GetDownloadSize overloads end in
 * one routine started on the caller, which asks the world's catalog, waits, and passes a result to
 * the callback.
 */
#include "src/loading/addressable_size_loader.h"

#include "engine/catalog/catalog.h"
#include "engine/core/services.h"

namespace lumora {

void AddressableSizeLoader::GetDownloadSize(engine::Component& caller, std::string address,
                                            Callback onCompleted) {
  caller.StartRoutine(
      RoutineGetDownloadSize(caller.world(), std::move(address), std::move(onCompleted)));
}

void AddressableSizeLoader::GetDownloadSize(engine::Component& caller,
                                            const engine::Ref<StringData>& stringData,
                                            Callback onCompleted) {
  // A missing StringData becomes an empty address, which the routine reports as Failed, so the
  // callback still gets an answer.
  GetDownloadSize(caller, stringData ? stringData->Value : std::string(), std::move(onCompleted));
}

// Address and callback are taken by value so that the coroutine owns them across its suspension.
engine::Routine AddressableSizeLoader::RoutineGetDownloadSize(engine::World& world,
                                                              std::string address,
                                                              Callback onCompleted) {
  auto* catalog = engine::GetService<engine::Catalog>(world);
  if (address.empty() || !catalog) {
    if (onCompleted) onCompleted(AddressableSizeResult::Failed());
    co_return;
  }
  auto operation = catalog->GetDownloadSize(address);
  co_await operation;
  // Calling an empty std::function throws, so a missing callback is tested on both exits.
  if (!onCompleted) co_return;
  onCompleted(
      operation->succeeded()
          ? AddressableSizeResult{AddressableSizeResult::Status::Succeeded, operation->result}
          : AddressableSizeResult::Failed());
}

}  // namespace lumora
