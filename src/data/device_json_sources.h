#pragma once

#include <functional>

#include "engine/core/world.h"
#include "src/data/json_data_sources.h"

namespace lumora {

class UserData;

// The JSON load's sources on a real device: the world's web requests, file system and
// preferences store. `progress` gives the user's record that holds the stored file versions
// (it may give null: then every version reads as 0 and nothing is stored). A missing
// service leaves its part empty, and the load reports it as an error when it needs it.
JsonDataSources DeviceJsonSources(engine::World& world, std::function<UserData*()> progress);

}  // namespace lumora
