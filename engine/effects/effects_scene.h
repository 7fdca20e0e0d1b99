#pragma once

#include <algorithm>
#include <vector>

namespace lumora::engine {

class LineRenderer;
class ParticleSystem;
class TrailRenderer;

// The enabled effect renderers of a world, in the order they were enabled; the renderer
// draws them inside each camera's scene. Reached as world.Global<EffectsScene>().
class EffectsScene {
 public:
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<LineRenderer*>& lines() const { return lines_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }

  void Register(ParticleSystem& p) { Add(particles_, p); }
  void Unregister(ParticleSystem& p) { std::erase(particles_, &p); }
  void Register(LineRenderer& l) { Add(lines_, l); }
  void Unregister(LineRenderer& l) { std::erase(lines_, &l); }
  void Register(TrailRenderer& t) { Add(trails_, t); }
  void Unregister(TrailRenderer& t) { std::erase(trails_, &t); }

 private:
  template <class T>
  static void Add(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
  }
  std::vector<ParticleSystem*> particles_;
  std::vector<LineRenderer*> lines_;
  std::vector<TrailRenderer*> trails_;
};

}  // namespace lumora::engine
