#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gl_handle.h"

namespace lumora::platform {

// A linked GLSL ES 3.00 program. Attributes use explicit layout locations in the source.
class ShaderProgram {
 public:
  // Nothing with the compiler's or linker's log in *error when the sources do not build.
  static std::optional<ShaderProgram> Build(std::string_view vertexSource,
                                            std::string_view fragmentSource, std::string* error);

  void Use() const { glUseProgram(program_.get()); }
  // -1 for a uniform the program does not have (GL ignores writes to -1).
  GLint Uniform(const std::string& name);
  GLuint id() const { return program_.get(); }

 private:
  explicit ShaderProgram(GlProgram program) : program_(std::move(program)) {}
  GlProgram program_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace lumora::platform
