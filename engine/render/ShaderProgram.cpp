/*
 * Compiles a vertex and a fragment shader and links them into one GL program. Build swaps the new
 * program in only after linking succeeds, so a failed rebuild leaves the previous one usable.
 * Shader and program objects made along a failing path are deleted before it returns.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine::render {
namespace {

// GL's length includes the terminating zero and may be 0; at least one zeroed char keeps the
// result a valid, empty string.
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum stage, std::string_view name, std::string_view defines, std::string_view body) {
  // The version directive has to open the source, so defines follow it. GLSL ES fragment shaders
  // have no default float precision.
  std::string source = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  source.append(defines).append("\n").append(body);
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error("Shader '" + std::string(name) + "' does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, std::string_view defines, std::string_view vertex,
                          std::string_view fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, name, defines, vertex);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, name, defines, fragment);
  // Checked after both stages have compiled, so one Build logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only flagged here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("Shader '" + std::string(name) + "' does not link: " + InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace engine::render
