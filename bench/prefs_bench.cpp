#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json_fields.h"
#include "engine/services/memory_preferences.h"
#include "platform/prefs/sqlite_preferences.h"
#include "src/data/user_data.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// A store in a fresh folder under the temporary directory, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
    std::string error;
    prefs_ = platform::SqlitePreferences::Open(fs::path(dir_) / "preferences.sqlite", error);
  }
  ~BenchStore() {
    prefs_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  platform::SqlitePreferences* get() { return prefs_.get(); }

 private:
  std::string dir_;
  std::unique_ptr<platform::SqlitePreferences> prefs_;
};

// One string set and saved: the progress record, as every change of it does.
void BM_PrefsSave(benchmark::State& state) {
  BenchStore store;
  if (!store.get()) return state.SkipWithError("no store");
  engine::Log log;
  engine::MemoryPreferences scratch;
  std::string record = engine::ToJson(UserData::InitialiseData(scratch, log));
  std::size_t n = 0;
  for (auto _ : state) {
    record[1] = "abcdefgh"[n++ % 8];  // a different value each time
    store.get()->SetString("UserData", record);
    if (!store.get()->Save()) return state.SkipWithError(store.get()->lastError().c_str());
  }
  state.SetLabel(std::to_string(record.size()) + " bytes");
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// UnlockExperience over all 24 slots: one save of the whole record per slot.
void BM_UnlockExperience24(benchmark::State& state) {
  BenchStore store;
  if (!store.get()) return state.SkipWithError("no store");
  engine::Log log;
  log.SetStderrEnabled(false);
  std::vector<int> ids(24);
  for (int i = 0; i < 24; ++i) ids[static_cast<std::size_t>(i)] = i;
  UserData data = UserData::GetUserData(*store.get(), log);
  for (auto _ : state) {
    for (auto& slot : data.experienceDataList.experiences) slot.available = false;
    data.UnlockExperience(ids);
  }
}
BENCHMARK(BM_UnlockExperience24)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
}  // namespace lumora
