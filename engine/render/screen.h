#pragma once

namespace lumora::engine {

// What the app draws into: the window, or the headless screen. A world global
// (world.Global<Screen>()); the composition root sets it, cameras and the UI read it. The
// default is a portrait phone.
struct Screen {
  int width = 1080;
  int height = 1920;
};

}  // namespace lumora::engine
