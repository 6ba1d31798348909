#pragma once

#include <string>
#include <string_view>

#include "engine/render/Gl.h"

namespace engine::render {

// A linked GLSL ES 3.00 program. Owns its GL object; GL context thread only.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles both stages (each gets the "#version 300 es" line and the
  // defines prepended) and links them. False, with the compiler's message
  // logged once, when either fails.
  bool Build(std::string_view name, std::string_view defines, std::string_view vertex, std::string_view fragment);
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  GLuint Id() const { return program_; }

 private:
  GLuint program_ = 0;
};

}  // namespace engine::render
