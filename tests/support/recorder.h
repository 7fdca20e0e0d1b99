/*
 * Records the order of lifecycle calls across objects. Several RecorderComponents can write to one
 * Journal, so its lines show how their hooks interleave; a test then checks them or empties them
 * with Take.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace lumora::testing {

// A shared, ordered record of what happened ("A.Awake", "B.Update", ...).
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  // Leaves the journal empty, so the next Take gives just what happened since.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  bool Has(const std::string& line) const;
  std::size_t Count(const std::string& line) const;
};

// Writes every lifecycle hook into a journal as "<object name>.<hook>".
class RecorderComponent : public engine::Component {
 public:
  // The journal is kept by address and must outlive the component, including its OnDestroy.
  // Without recordFrames the three update hooks stay silent, which keeps long runs readable.
  explicit RecorderComponent(Journal& journal, bool recordFrames = true)
      : journal_(&journal), recordFrames_(recordFrames) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFrames_) Note("FixedUpdate");
  }
  void Update() override {
    if (recordFrames_) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames_) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  // The name is read at the call, so a renamed object logs under its new name.
  void Note(const std::string& what) { journal_->Add(sceneObject().name() + "." + what); }

 private:
  Journal* journal_;
  bool recordFrames_;
};

}  // namespace lumora::testing
