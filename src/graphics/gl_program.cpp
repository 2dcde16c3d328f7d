// Source and uniforms of the built-in program.
#include "gl_program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/pipeline.h"

namespace {

const char* kVertexSource = R"(
uniform mat4 u_worldView;   // row-vector matrices, uploaded as stored: m * v
uniform mat4 u_projection;
uniform mat4 u_worldViewProjection;  // the plain program's: both, then the window's conventions
uniform vec2 u_pixel;
uniform float u_mirrorY;
uniform int u_fogSource;
uniform ivec3 u_lighting;   // lighting on, normalise normals, has normals
uniform mat3 u_normalMatrix;  // inverse transpose of the world-view's 3 x 3
uniform vec4 u_ambient;
uniform vec4 u_materialAmbient;
uniform vec4 u_materialEmissive;
uniform int u_lightCount;
uniform int u_lightType[8];
uniform vec4 u_lightVector[8];
uniform vec4 u_lightDiffuse[8];
uniform vec4 u_lightAmbient[8];
uniform vec4 u_lightAttenuation[8];
#ifdef POINTS
// Packed rectangles, one a point: corners (left, top) and (right, bottom),
// their texture coordinates in 1/32768ths.
layout(location = 0) in vec4 a_rect;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_texrect;
uniform vec4 u_viewport;  // clip x y to window pixels: scale x y, offset x y
flat out vec4 v_edges;    // the triangles' pixel edges, in 1/256ths: x low, x high, y low, y high
flat out vec4 v_origin;   // the (left, top) corner in window pixels, its u v
flat out vec2 v_slope;    // u and v per window pixel
#else
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_texcoord;
#endif
// Packed 2D vertices (x y, colour, u v in 1/32768ths): (1, their z); else (0, 0).
uniform vec2 u_packed;
#ifndef POINTS
vec3 Position() { return u_packed.x != 0.0 ? vec3(a_position.xy, u_packed.y) : a_position; }
vec2 Texcoord() { return u_packed.x != 0.0 ? a_texcoord * (1.0 / 32768.0) : a_texcoord; }
#endif
#if defined(POINTS) && !defined(ONE_COLOUR)
flat out vec4 v_colour;
#elif !defined(ONE_COLOUR)
SHADE out vec4 v_colour;
#endif
#ifndef POINTS
out vec2 v_texcoord;
#endif
#ifndef PLAIN
out float v_fog;
#endif

#ifndef POINTS
// Direct3D 9's vertex lighting with the vertex colour as the diffuse
// material: emissive + material ambient x (ambient + the lights' ambient) +
// vertex colour x the lights' diffuse terms; the alpha is the vertex's.
vec4 Light(vec4 eye, vec4 diffuse) {
  // Without normals in the vertices every normal is zero: ambient only.
  vec3 n = u_lighting.z != 0 ? u_normalMatrix * a_normal : vec3(0.0);
  if (u_lighting.y != 0 && dot(n, n) > 0.0) n = normalize(n);
  vec3 ambient = u_ambient.rgb;
  vec3 lit = vec3(0.0);
  for (int i = 0; i < u_lightCount; ++i) {
    vec3 l;
    float att = 1.0;
    if (u_lightType[i] == 3) {
      l = -u_lightVector[i].xyz;
    } else {
      vec3 d = u_lightVector[i].xyz - eye.xyz;
      float dist = length(d);
      if (dist > u_lightAttenuation[i].w) continue;  // beyond the range
      l = d / max(dist, 1e-6);
      att = 1.0 / max(u_lightAttenuation[i].x + u_lightAttenuation[i].y * dist +
                      u_lightAttenuation[i].z * dist * dist, 1e-6);
    }
    ambient += u_lightAmbient[i].rgb * att;
    lit += u_lightDiffuse[i].rgb * max(dot(n, normalize(l)), 0.0) * att;
  }
  vec3 colour = u_materialEmissive.rgb + u_materialAmbient.rgb * ambient + diffuse.rgb * lit;
  return vec4(clamp(colour, 0.0, 1.0), diffuse.a);
}
#endif

void main() {
#if defined(POINTS)
  // A point over the whole rectangle and a pixel more each way; the
  // fragments keep what the rectangle's two triangles would have covered
  // (the rasteriser's 1/256 pixel grid, edges at the lower x and y taking
  // the pixel centres on them) and interpolate as they would.
  vec4 a = u_worldViewProjection * vec4(a_rect.xy, u_packed.y, 1.0);
  vec4 b = u_worldViewProjection * vec4(a_rect.zw, u_packed.y, 1.0);
  vec2 wa = a.xy * u_viewport.xy + u_viewport.zw, wb = b.xy * u_viewport.xy + u_viewport.zw;
  vec2 lo = floor((min(wa, wb) - 0.5) * 256.0 + 0.5), hi = floor((max(wa, wb) - 0.5) * 256.0 + 0.5);
  v_edges = vec4(lo.x, hi.x, lo.y, hi.y);
  vec2 t0 = a_texrect.xy * (1.0 / 32768.0), t1 = a_texrect.zw * (1.0 / 32768.0);
  v_origin = vec4(wa, t0);
  v_slope = (t1 - t0) / (wb - wa);
#ifndef ONE_COLOUR
  v_colour = a_colour;
#endif
  // Over the part inside the viewport only: a point whose centre is outside
  // is not drawn at all.
  vec2 low = max(min(wa, wb), u_viewport.zw - abs(u_viewport.xy));
  vec2 high = max(min(max(wa, wb), u_viewport.zw + abs(u_viewport.xy)), low);
  gl_Position = vec4(((low + high) * 0.5 - u_viewport.zw) / u_viewport.xy, a.z, 1.0);
  vec2 size = high - low;
  gl_PointSize = max(size.x, size.y) + 2.0;
#elif defined(ONE_COLOUR)
  // Packed, in one colour, which the fragments take from the draw.
  v_texcoord = a_texcoord * (1.0 / 32768.0);
  gl_Position = u_worldViewProjection * vec4(a_position.xy, u_packed.y, 1.0);
#elif defined(PLAIN)
  v_colour = a_colour;
  v_texcoord = Texcoord();
  gl_Position = u_worldViewProjection * vec4(Position(), 1.0);
#else
  vec4 eye = u_worldView * vec4(Position(), 1.0);
  vec4 clip = u_projection * eye;
  if (u_fogSource == 0) v_fog = clip.z / clip.w;
  else if (u_fogSource == 1) v_fog = clip.w;
  else v_fog = length(eye.xyz);
  v_colour = u_lighting.x != 0 ? Light(eye, a_colour) : a_colour;
  v_texcoord = Texcoord();
  // Targets are stored top row first, so y is mirrored (not in the window,
  // bottom row first); pixel centres move from Direct3D's integers to
  // OpenGL's half-integers; depth 0..w to -w..w.
  clip.y *= u_mirrorY;
  clip.xy += u_pixel * clip.w;
  clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
#endif
}
)";

const char* kFragmentSource = R"(
uniform sampler2D u_texture;
uniform ivec3 u_colourOp;   // op, arg1, arg2
uniform ivec3 u_alphaOp;
uniform int u_hasTexture;
uniform ivec2 u_alphaTest;  // enabled, compare function
uniform float u_alphaRef;
uniform int u_fogMode;
uniform vec4 u_fogColour;
uniform vec3 u_fogParams;   // start, end, density
#ifdef ONE_COLOUR
uniform vec4 u_colour;      // the draw's one colour: no colour to interpolate
#define v_colour u_colour
#elif defined(POINTS)
flat in vec4 v_colour;
#else
SHADE in vec4 v_colour;
#endif
#ifdef POINTS
flat in vec4 v_edges;
flat in vec4 v_origin;
flat in vec2 v_slope;
#else
in vec2 v_texcoord;
#endif
#ifndef PLAIN
in float v_fog;
#endif
out vec4 o_colour;

vec4 Arg(int a, vec4 tex) { return a == 2 ? tex : v_colour; }

vec4 Stage(ivec3 op, vec4 tex) {
  if (op.x == 2) return Arg(op.y, tex);
  if (op.x == 3) return Arg(op.z, tex);
  if (op.x == 4) return Arg(op.y, tex) * Arg(op.z, tex);
  return v_colour;
}

bool Compare(int f, float a, float b) {
  if (f == 1) return false;
  if (f == 2) return a < b;
  if (f == 3) return a == b;
  if (f == 4) return a <= b;
  if (f == 5) return a > b;
  if (f == 6) return a != b;
  if (f == 7) return a >= b;
  return true;
}

void main() {
#ifdef POINTS
  vec2 at = (gl_FragCoord.xy - 0.5) * 256.0;
  if (at.x < v_edges.x || at.x >= v_edges.y || at.y < v_edges.z || at.y >= v_edges.w) discard;
  vec2 v_texcoord = v_origin.zw + (gl_FragCoord.xy - v_origin.xy) * v_slope;
#endif
  vec4 tex = u_hasTexture != 0 ? texture(u_texture, v_texcoord) : vec4(1.0);
#ifdef PLAIN
  o_colour = tex * v_colour;  // both stages modulating texture and diffuse
#else
  vec4 c = vec4(Stage(u_colourOp, tex).rgb, Stage(u_alphaOp, tex).a);
  if (u_alphaTest.x != 0 && !Compare(u_alphaTest.y, floor(c.a * 255.0 + 0.5), u_alphaRef)) discard;
  if (u_fogMode != 0) {
    float d = v_fog, f;
    if (u_fogMode == 1) f = exp(-d * u_fogParams.z);
    else if (u_fogMode == 2) f = exp(-(d * u_fogParams.z) * (d * u_fogParams.z));
    else {
      // Linear; with start and end equal everything at or past them is fogged.
      float range = u_fogParams.y - u_fogParams.x;
      f = range != 0.0 ? (u_fogParams.y - d) / range : (d < u_fogParams.y ? 1.0 : 0.0);
    }
    c.rgb = mix(u_fogColour.rgb, c.rgb, clamp(f, 0.0, 1.0));
  }
  o_colour = c;
#endif
}
)";

GLuint CompileVariant(GLenum kind, const char* body, bool flat, bool plain, bool oneColour, bool points) {
  std::string source = std::string("#version 330 core\n#define SHADE ") + (flat ? "flat" : "") + "\n" +
                       (plain ? "#define PLAIN\n" : "") + (oneColour ? "#define ONE_COLOUR\n" : "") +
                       (points ? "#define POINTS\n" : "") + body;
  const char* text = source.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "graphics: built-in shader failed to compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

void GR_GL_LinkAndReleaseShaders(GLuint program, GLuint vertexShader, GLuint fragmentShader) {
  glLinkProgram(program);
  glDetachShader(program, vertexShader);
  glDetachShader(program, fragmentShader);
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
}

void GR_GLProgram::Define(bool flat, bool plain, bool oneColour, bool points) {
  Destroy();
  variant_ = Variant{flat, plain, oneColour, points};
  awaitsBuild_ = true;
}

bool GR_GLProgram::Build(bool flat, bool plain, bool oneColour, bool points) {
  awaitsBuild_ = false;
  plain = plain || oneColour || points;
  GLuint vs = CompileVariant(GL_VERTEX_SHADER, kVertexSource, flat, plain, oneColour, points);
  GLuint fs = CompileVariant(GL_FRAGMENT_SHADER, kFragmentSource, flat, plain, oneColour, points);
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  GR_GL_LinkAndReleaseShaders(program_, vs, fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    std::fprintf(stderr, "graphics: built-in program failed to link: %s\n", log);
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  uWorldView = at("u_worldView");
  uProjection = at("u_projection");
  uWorldViewProjection = at("u_worldViewProjection");
  uPixel = at("u_pixel");
  uMirrorY = at("u_mirrorY");
  uFogSource = at("u_fogSource");
  uColourOp = at("u_colourOp");
  uAlphaOp = at("u_alphaOp");
  uHasTexture = at("u_hasTexture");
  uAlphaTest = at("u_alphaTest");
  uAlphaRef = at("u_alphaRef");
  uFogMode = at("u_fogMode");
  uFogColour = at("u_fogColour");
  uFogParams = at("u_fogParams");
  uLighting = at("u_lighting");
  uAmbient = at("u_ambient");
  uNormalMatrix = at("u_normalMatrix");
  uMaterialAmbient = at("u_materialAmbient");
  uMaterialEmissive = at("u_materialEmissive");
  uLightCount = at("u_lightCount");
  uLightType = at("u_lightType");
  uLightVector = at("u_lightVector");
  uLightDiffuse = at("u_lightDiffuse");
  uLightAmbient = at("u_lightAmbient");
  uLightAttenuation = at("u_lightAttenuation");
  uTexture = at("u_texture");
  uPacked = at("u_packed");
  uColour = at("u_colour");
  uViewport = at("u_viewport");
  return true;
}

void GR_GLProgram::Destroy() {
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
  awaitsBuild_ = false;
}

void GR_GLProgram::Use() {
  if (awaitsBuild_) Build(variant_.flat, variant_.plain, variant_.oneColour, variant_.points);
  glUseProgram(program_);
}

void GR_GLProgram::UploadColour(const float colour[4]) const { glUniform4fv(uColour, 1, colour); }

void GR_GLProgram::UploadViewport(const float viewport[4]) const { glUniform4fv(uViewport, 1, viewport); }

void GR_GL_WorldViewProjection(const GR_GLFixedState& s, float out[16]) {
  // The same conventions as the full program's last lines, as a matrix
  // (row vectors): y mirrored, x and y shifted by pixel x w, z to 2z - w.
  const float conventions[16] = {1, 0, 0, 0, 0, s.mirrorY, 0, 0, 0, 0, 2, 0, s.pixel[0], s.pixel[1], -1, 1};
  Matrix4x4 worldView, projection, convert, both, all;
  std::memcpy(worldView.m, s.worldView, sizeof worldView.m);
  std::memcpy(projection.m, s.projection, sizeof projection.m);
  std::memcpy(convert.m, conventions, sizeof convert.m);
  Matrix_Multiply(both, worldView, projection);
  Matrix_Multiply(all, both, convert);
  std::memcpy(out, all.m, sizeof all.m);
}

void GR_GLProgram::Upload(const GR_GLFixedState& s) const {
  glUniformMatrix4fv(uWorldView, 1, GL_FALSE, s.worldView);
  glUniformMatrix4fv(uProjection, 1, GL_FALSE, s.projection);
  if (uWorldViewProjection >= 0) {
    float all[16];
    GR_GL_WorldViewProjection(s, all);
    glUniformMatrix4fv(uWorldViewProjection, 1, GL_FALSE, all);
  }
  glUniform2f(uPixel, s.pixel[0], s.pixel[1]);
  glUniform1f(uMirrorY, s.mirrorY);
  glUniform1i(uFogSource, s.fogSource);
  glUniform3i(uColourOp, s.colourOp, s.colourArg1, s.colourArg2);
  glUniform3i(uAlphaOp, s.alphaOp, s.alphaArg1, s.alphaArg2);
  glUniform1i(uHasTexture, s.hasTexture);
  glUniform2i(uAlphaTest, s.alphaTest, s.alphaFunc);
  glUniform1f(uAlphaRef, s.alphaRef);
  glUniform1i(uFogMode, s.fogMode);
  glUniform4fv(uFogColour, 1, s.fogColour);
  glUniform3f(uFogParams, s.fogStart, s.fogEnd, s.fogDensity);
  glUniform3i(uLighting, s.lighting, s.normalize, s.hasNormal);
  glUniform4fv(uAmbient, 1, s.ambient);
  glUniformMatrix3fv(uNormalMatrix, 1, GL_TRUE, s.normalMatrix);  // row-major: n' = M n
  glUniform4fv(uMaterialAmbient, 1, s.materialAmbient);
  glUniform4fv(uMaterialEmissive, 1, s.materialEmissive);
  glUniform1i(uLightCount, s.lightCount);
  if (s.lightCount > 0) {
    glUniform1iv(uLightType, s.lightCount, s.lightType);
    glUniform4fv(uLightVector, s.lightCount, &s.lightVector[0][0]);
    glUniform4fv(uLightDiffuse, s.lightCount, &s.lightDiffuse[0][0]);
    glUniform4fv(uLightAmbient, s.lightCount, &s.lightAmbient[0][0]);
    glUniform4fv(uLightAttenuation, s.lightCount, &s.lightAttenuation[0][0]);
  }
  glUniform1i(uTexture, 0);
  glUniform2f(uPacked, s.packed[0], s.packed[1]);
}
