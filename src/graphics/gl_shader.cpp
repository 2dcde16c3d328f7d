// Compiling, linking and listing the uniforms of game shaders.
#include "gl_shader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gl_program.h"

namespace {

bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The number of a leading "#version N" line (after blank space), 0 when none.
int VersionOf(std::string_view source, size_t* lineEnd) {
  size_t i = source.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || source.compare(i, 8, "#version") != 0) return 0;
  *lineEnd = source.find('\n', i);
  if (*lineEnd == std::string_view::npos) *lineEnd = source.size();
  return std::atoi(std::string(source.substr(i + 8, *lineEnd - i - 8)).c_str());
}

std::string ReplaceWords(std::string_view source, bool vertex, bool legacy) {
  std::string out;
  out.reserve(source.size() + 64);
  for (size_t i = 0; i < source.size();) {
    if (!IdentifierStart(source[i])) {
      out += source[i++];
      continue;
    }
    size_t end = i;
    while (end < source.size() && IdentifierChar(source[end])) ++end;
    const std::string_view word = source.substr(i, end - i);
    std::string_view with = word;
    if (word == "main" && vertex) with = "vesk_main";
    else if (legacy && word == "attribute" && vertex) with = "in";
    else if (legacy && word == "varying") with = vertex ? "out" : "in";
    else if (legacy && (word == "texture2D" || word == "textureCube")) with = "texture";
    else if (legacy && word == "texture2DLod") with = "textureLod";
    else if (legacy && word == "gl_FragColor" && !vertex) with = "vesk_FragColor";
    else if (legacy && word == "gl_FragData" && !vertex) with = "vesk_FragData";
    else if (!vertex && word == "gl_FragCoord") with = "vesk_FragCoord";
    else if (!vertex && word == "dFdy") with = "vesk_dFdy";
    out += with;
    i = end;
  }
  return out;
}

// vesk_Clip: the pixel-centre offset (x, y) and the y mirror (-1 for a
// target, rows top first; 1 for the window).
constexpr const char* kClipStep = R"(
uniform vec3 vesk_Clip;
void main() {
  vesk_main();
  gl_Position.y *= vesk_Clip.z;
  gl_Position.xy += vesk_Clip.xy * gl_Position.w;
  gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
}
)";

// Fragment rows as a target counts them: vesk_FragRow turns the window's
// (from the bottom) around: (its height, -1), else (0, 1).
constexpr const char* kFragmentRows = R"(uniform highp vec2 vesk_FragRow;
#define vesk_FragCoord vec4(gl_FragCoord.x, vesk_FragRow.x + vesk_FragRow.y * gl_FragCoord.y, gl_FragCoord.zw)
#define vesk_dFdy(p) (vesk_FragRow.y * dFdy(p))
)";

GLuint Compile(GLenum kind, const std::string& text, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  *error = log;
  glDeleteShader(shader);
  return 0;
}

struct TypeShape {
  GR_ShaderValueKind kind;
  int32_t rows, columns;
};

bool ShapeOf(GLenum type, TypeShape* shape) {
  switch (type) {
    case GL_FLOAT: *shape = {GR_SHADER_FLOAT, 1, 1}; return true;
    case GL_FLOAT_VEC2: *shape = {GR_SHADER_FLOAT, 1, 2}; return true;
    case GL_FLOAT_VEC3: *shape = {GR_SHADER_FLOAT, 1, 3}; return true;
    case GL_FLOAT_VEC4: *shape = {GR_SHADER_FLOAT, 1, 4}; return true;
    case GL_INT: *shape = {GR_SHADER_INT, 1, 1}; return true;
    case GL_INT_VEC2: *shape = {GR_SHADER_INT, 1, 2}; return true;
    case GL_INT_VEC3: *shape = {GR_SHADER_INT, 1, 3}; return true;
    case GL_INT_VEC4: *shape = {GR_SHADER_INT, 1, 4}; return true;
    case GL_BOOL: *shape = {GR_SHADER_BOOL, 1, 1}; return true;
    case GL_BOOL_VEC2: *shape = {GR_SHADER_BOOL, 1, 2}; return true;
    case GL_BOOL_VEC3: *shape = {GR_SHADER_BOOL, 1, 3}; return true;
    case GL_BOOL_VEC4: *shape = {GR_SHADER_BOOL, 1, 4}; return true;
    case GL_FLOAT_MAT2: *shape = {GR_SHADER_FLOAT, 2, 2}; return true;
    case GL_FLOAT_MAT3: *shape = {GR_SHADER_FLOAT, 3, 3}; return true;
    case GL_FLOAT_MAT4: *shape = {GR_SHADER_FLOAT, 4, 4}; return true;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_3D: *shape = {GR_SHADER_SAMPLER, 1, 1}; return true;
    default: return false;  // non-square matrices and the rest: not offered to scripts
  }
}

bool Mentions(const char* source, const std::string& word) {
  for (const char* p = std::strstr(source, word.c_str()); p != nullptr; p = std::strstr(p + 1, word.c_str())) {
    const bool before = p == source || !IdentifierChar(p[-1]);
    const bool after = !IdentifierChar(p[word.size()]);
    if (before && after) return true;
  }
  return false;
}

// Constants in Direct3D's order: the vertex stage's first, then the rest;
// samplers get texture stages 0, 1, ... in that order.
void ListConstants(GR_GLShaderProgram* p, const char* vertex) {
  GLint count = 0;
  glGetProgramiv(p->program, GL_ACTIVE_UNIFORMS, &count);
  struct Found {
    GR_ShaderConstant constant;
    GLint location;
    GLenum type;
  };
  std::vector<Found> found;
  for (GLint i = 0; i < count; ++i) {
    char name[1024];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p->program, GLuint(i), sizeof name, &length, &size, &type, name);
    std::string text(name, size_t(length));
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0) text.resize(text.size() - 3);
    TypeShape shape;
    if (text.rfind("vesk_", 0) == 0 || text.rfind("gl_", 0) == 0 || !ShapeOf(type, &shape)) continue;
    GR_ShaderConstant c;
    c.name = text;
    c.kind = shape.kind;
    c.rows = shape.rows;
    c.columns = shape.columns;
    c.elements = size;
    c.registerCount = size * shape.rows;
    c.vertex = Mentions(vertex, text);
    found.push_back({c, glGetUniformLocation(p->program, text.c_str()), type});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.constant.vertex && !b.constant.vertex; });
  int32_t stage = 0;
  glUseProgram(p->program);
  for (Found& f : found) {
    if (f.constant.kind == GR_SHADER_SAMPLER) {
      f.constant.registerIndex = stage;
      glUniform1i(f.location, stage);
      stage += f.constant.elements;
    } else {
      f.constant.registerIndex = f.location;
    }
    p->constants.push_back(f.constant);
    p->locations.push_back(f.location);
    p->types.push_back(f.type);
  }
  p->clip = glGetUniformLocation(p->program, "vesk_Clip");
  p->fragCoord = glGetUniformLocation(p->program, "vesk_FragRow");
}

}  // namespace

std::string GR_GLSL_ToCore(std::string_view source, bool vertex) {
  size_t lineEnd = 0;
  const int version = VersionOf(source, &lineEnd);
  const bool legacy = version < 130;
  std::string head, body;
  if (legacy) {
    head = "#version 330 core\n";
    body = ReplaceWords(version > 0 ? source.substr(lineEnd) : source, vertex, true);
    // One colour, or one for each of the four simultaneous targets.
    if (!vertex) {
      head += body.find("vesk_FragData") != std::string::npos ? "out vec4 vesk_FragData[4];\n"
                                                              : "out vec4 vesk_FragColor;\n";
    }
  } else {
    head = std::string(source.substr(0, lineEnd)) + "\n";
    body = ReplaceWords(source.substr(lineEnd), vertex, false);
  }
  if (!vertex && (body.find("vesk_FragCoord") != std::string::npos || body.find("vesk_dFdy") != std::string::npos))
    head += kFragmentRows;
  // Line numbers in compiler logs keep matching the game's source.
  head += "#line 1\n";
  return head + body + (vertex ? kClipStep : "");
}

bool GR_GL_BuildShader(const char* vertex, const char* fragment, GR_GLShaderProgram* out, std::string* error,
                       int32_t* stage) {
  *out = GR_GLShaderProgram{};
  GLuint vs = Compile(GL_VERTEX_SHADER, GR_GLSL_ToCore(vertex, true), error);
  if (vs == 0) {
    *stage = 0;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, GR_GLSL_ToCore(fragment, false), error);
  if (fs == 0) {
    glDeleteShader(vs);
    *stage = 1;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  for (const auto& a : kGR_GLAttributeNames) glBindAttribLocation(program, a.location, a.name);
  glBindFragDataLocation(program, 0, "vesk_FragColor");
  glBindFragDataLocation(program, 0, "vesk_FragData");
  GR_GL_LinkAndReleaseShaders(program, vs, fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    *error = log;
    *stage = 2;
    glDeleteProgram(program);
    return false;
  }
  out->program = program;
  ListConstants(out, vertex);
  return true;
}

void GR_GL_WriteConstantF(const GR_GLShaderProgram& p, uint32_t constant, const float* registers, uint32_t count) {
  if (constant >= p.constants.size() || count == 0) return;
  const GR_ShaderConstant& c = p.constants[constant];
  const GLint location = p.locations[constant];
  if (c.kind == GR_SHADER_SAMPLER) return;  // samplers keep their stages
  if (c.kind != GR_SHADER_FLOAT) {
    std::vector<int32_t> ints(size_t(count) * 4);
    for (size_t i = 0; i < ints.size(); ++i) ints[i] = int32_t(registers[i]);
    GR_GL_WriteConstantI(p, constant, ints.data(), count);
    return;
  }
  // Each register's first `columns` values make one row; a matrix's rows
  // are its registers in order.
  const GLsizei elements = GLsizei(std::min<int64_t>(count / uint32_t(c.rows), c.elements));
  std::vector<float> packed;
  for (GLsizei e = 0; e < std::max<GLsizei>(elements, 1) && uint32_t(e * c.rows) < count; ++e)
    for (int32_t r = 0; r < c.rows; ++r)
      for (int32_t k = 0; k < c.columns; ++k) packed.push_back(registers[(size_t(e) * c.rows + r) * 4 + k]);
  const GLsizei n = c.rows > 1 ? elements : GLsizei(std::min<int64_t>(count, c.elements));
  if (n <= 0) return;
  if (c.rows == 1) {
    switch (c.columns) {
      case 1: glUniform1fv(location, n, packed.data()); break;
      case 2: glUniform2fv(location, n, packed.data()); break;
      case 3: glUniform3fv(location, n, packed.data()); break;
      default: glUniform4fv(location, n, packed.data()); break;
    }
  } else if (c.rows == 2) {
    glUniformMatrix2fv(location, n, GL_TRUE, packed.data());
  } else if (c.rows == 3) {
    glUniformMatrix3fv(location, n, GL_TRUE, packed.data());
  } else {
    glUniformMatrix4fv(location, n, GL_TRUE, packed.data());
  }
}

void GR_GL_WriteConstantI(const GR_GLShaderProgram& p, uint32_t constant, const int32_t* registers, uint32_t count) {
  if (constant >= p.constants.size() || count == 0) return;
  const GR_ShaderConstant& c = p.constants[constant];
  if (c.kind == GR_SHADER_SAMPLER) return;
  if (c.kind == GR_SHADER_FLOAT) {
    std::vector<float> floats(size_t(count) * 4);
    for (size_t i = 0; i < floats.size(); ++i) floats[i] = float(registers[i]);
    GR_GL_WriteConstantF(p, constant, floats.data(), count);
    return;
  }
  const GLsizei n = GLsizei(std::min<int64_t>(count, c.elements));
  std::vector<GLint> packed;
  for (GLsizei e = 0; e < n; ++e)
    for (int32_t k = 0; k < c.columns; ++k) packed.push_back(registers[size_t(e) * 4 + k]);
  const GLint location = p.locations[constant];
  switch (c.columns) {
    case 1: glUniform1iv(location, n, packed.data()); break;
    case 2: glUniform2iv(location, n, packed.data()); break;
    case 3: glUniform3iv(location, n, packed.data()); break;
    default: glUniform4iv(location, n, packed.data()); break;
  }
}
