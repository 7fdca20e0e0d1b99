/*
 * Turns a pair of GLSL sources into a linked program and looks up its uniforms. Build compiles the
 * vertex stage, then the fragment stage, then links, and stops at the first failure, so the error
 * text describes that one step.
 */
#include "platform/render/shader_program.h"

#include <vector>

namespace lumora::platform {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating zero and is 0 when there is no log; the one-byte minimum
  // keeps the result a valid empty string.
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

GlShader Compile(GLenum stage, std::string_view source, std::string* error) {
  GlShader shader(glCreateShader(stage));
  const char* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  // The length is passed because a string_view need not end in a zero.
  glShaderSource(shader.get(), 1, &text, &length);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) {
      *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader does not compile: " + ShaderLog(shader.get());
    }
    // The empty handle is what tells Build that this stage failed.
    return {};
  }
  return shader;
}

}  // namespace

std::optional<ShaderProgram> ShaderProgram::Build(std::string_view vertexSource,
                                                  std::string_view fragmentSource,
                                                  std::string* error) {
  GlShader vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return std::nullopt;
  GlShader fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) return std::nullopt;
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vertex.get());
  glAttachShader(program.get(), fragment.get());
  glLinkProgram(program.get());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "shader program does not link: " + ProgramLog(program.get());
    return std::nullopt;
  }
  return ShaderProgram(std::move(program));
}

GLint ShaderProgram::Uniform(const std::string& name) {
  auto it = uniforms_.find(name);
  if (it == uniforms_.end()) {
    // Locations are fixed once a program is linked, so the cached value stays right. A missing
    // uniform is cached as -1 too, and is not asked for again.
    it = uniforms_.emplace(name, glGetUniformLocation(program_.get(), name.c_str())).first;
  }
  return it->second;
}

}  // namespace lumora::platform
