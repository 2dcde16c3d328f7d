// The OpenGL back end's built-in shader program: it does what Direct3D 9 does
// in fixed function and core OpenGL does not (texture stage modulate and
// select, alpha test, fog modes, flat shading, fixed lights), and absorbs the
// Direct3D conventions (row-vector matrices, 0..1 clip depth, pixel centres
// at integer coordinates, top row first in every target, bottom row first in
// the window).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>

constexpr int GR_GL_MAX_LIGHTS = 8;

enum GR_GLAttribute : GLuint { GR_GL_POSITION = 0, GR_GL_NORMAL = 1, GR_GL_COLOUR = 2, GR_GL_TEXCOORD = 3 };

// Everything the program reads that the device's states decide.
struct GR_GLFixedState {
  float worldView[16];
  float projection[16];
  float pixel[2] = {0, 0};  // +-1/viewport size: shifts D3D pixel centres onto GL's
  float mirrorY = -1;       // -1: rows top first (our targets); 1: the window's, bottom first
  int fogSource = 0;        // 0 device depth, 1 eye depth, 2 eye distance
  int colourOp = 4, colourArg1 = 2, colourArg2 = 0;
  int alphaOp = 4, alphaArg1 = 2, alphaArg2 = 0;
  int hasTexture = 0;
  int alphaTest = 0, alphaFunc = 8;
  float alphaRef = 0;
  int fogMode = 0;  // D3DFOG_*; 0 off
  float fogColour[4] = {0, 0, 0, 1};
  float fogStart = 0, fogEnd = 1, fogDensity = 1;
  int lighting = 0, normalize = 0, hasNormal = 0;
  float ambient[4] = {0, 0, 0, 0};
  // Row-major 3 x 3 taking an object normal to eye space: the inverse
  // transpose of the world-view's upper 3 x 3, as a column-vector matrix.
  float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float materialAmbient[4] = {0, 0, 0, 0};  // Direct3D's start material is all zero
  float materialEmissive[4] = {0, 0, 0, 0};
  int lightCount = 0;
  // Per enabled light: type, then position or direction in eye space, diffuse,
  // ambient and attenuation (a0, a1, a2, range).
  int lightType[GR_GL_MAX_LIGHTS] = {};
  float lightVector[GR_GL_MAX_LIGHTS][4] = {};
  float lightDiffuse[GR_GL_MAX_LIGHTS][4] = {};
  float lightAmbient[GR_GL_MAX_LIGHTS][4] = {};
  float lightAttenuation[GR_GL_MAX_LIGHTS][4] = {};
  float packed[2] = {0, 0};  // packed 2D vertices: on, their z
};

// Whether the plain program draws the state exactly as the full one would.
inline bool GR_GL_IsPlain(const GR_GLFixedState& s) {
  return s.lighting == 0 && s.fogMode == 0 && s.alphaTest == 0 && s.colourOp == 4 && s.colourArg1 == 2 &&
         s.colourArg2 == 0 && s.alphaOp == 4 && s.alphaArg1 == 2 && s.alphaArg2 == 0;
}

// The plain program's world-view-projection (row vectors), with the
// window's conventions: clip space from the 2D plane.
void GR_GL_WorldViewProjection(const GR_GLFixedState& s, float out[16]);

// Links `program` from the two shaders attached to it, then detaches and
// deletes them: a deleted shader still attached lives as long as its
// program, and the driver keeps its compiled form all that time.
void GR_GL_LinkAndReleaseShaders(GLuint program, GLuint vertexShader, GLuint fragmentShader);

class GR_GLProgram {
 public:
  // Compiles and links; flat selects first-vertex colours. Plain is the
  // common 2D case made cheaper: no lighting, fog or alpha test, both stages
  // modulating texture and diffuse (see GR_GL_IsPlain). One colour is plain
  // for packed 2D vertices without a colour: the draw's comes through
  // UploadColour. False on failure.
  // Points draws packed rectangles (GraphicsDevice::Packed2DRect), one a
  // point, in the plain state; UploadViewport gives it the viewport.
  bool Build(bool flat, bool plain = false, bool oneColour = false, bool points = false);
  // The same variant, built at its first Use instead: the driver holds a
  // linked program's compiled form for as long as the program lives, so a
  // variant no draw asks for costs nothing. One that fails to build is said
  // once and draws nothing.
  void Define(bool flat, bool plain = false, bool oneColour = false, bool points = false);
  void Destroy();
  void Use();
  void Upload(const GR_GLFixedState& s) const;
  void UploadColour(const float colour[4]) const;
  // Clip x and y to window pixels: scale x, y, then offset x, y.
  void UploadViewport(const float viewport[4]) const;
  GLuint id() const { return program_; }

 private:
  struct Variant {
    bool flat = false, plain = false, oneColour = false, points = false;
  };
  GLuint program_ = 0;
  Variant variant_;
  bool awaitsBuild_ = false;  // defined, not built yet
  GLint uWorldView = -1, uProjection = -1, uWorldViewProjection = -1, uPixel = -1, uMirrorY = -1, uFogSource = -1,
        uColourOp = -1, uAlphaOp = -1, uHasTexture = -1, uAlphaTest = -1, uAlphaRef = -1, uFogMode = -1,
        uFogColour = -1, uFogParams = -1, uLighting = -1, uAmbient = -1, uLightCount = -1, uLightType = -1,
        uLightVector = -1, uLightDiffuse = -1, uLightAmbient = -1, uLightAttenuation = -1, uTexture = -1,
        uNormalMatrix = -1, uMaterialAmbient = -1, uMaterialEmissive = -1, uPacked = -1, uColour = -1, uViewport = -1;
};
