#pragma once

namespace lumora {

// The versions file: which copy and content versions the remote location holds.
struct DataVersions {
  int copyVersion = 0;
  int contentVersion = 0;

  template <class Self, class Fields>
  static void JsonFields(Self& self, Fields& f) {
    f("copyVersion", self.copyVersion);
    f("contentVersion", self.contentVersion);
  }
};

}  // namespace lumora
