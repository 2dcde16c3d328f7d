// The drawing pipeline over the device, each layer over the ones before it:
// the render-state cache (which asks only the device), the batcher (which
// sends the pending states before it draws), the matrices and the transforms
// with the view (which flush the batcher and hand the render states what they
// need of 3D mode and the projection), and frames (scenes, clears, device
// defaults, reading the screen) over all of them. Whatever draws uses most of
// these together; one section each.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/device.h"
#include "images/bitmap32.h"

// ---------------------------------------------------------------------------
// Render states
//
// The render state cache: every fixed-function setting the runner changes goes
// through one CRenderStateManager, which keeps the pending value (what the
// game asked for) and the device value (last sent) of each state and sends
// only the changed ones, right before the batcher draws. It also holds the
// GPU state stack and the named setters of the drawing builtins.

constexpr int GR_RENDER_STATE_COUNT = 36;
constexpr int GR_SAMPLER_STAGES = 8;
constexpr int GR_SAMPLER_STATES = 10;
constexpr int GR_SAMPLER_STATE_COUNT = GR_SAMPLER_STAGES * GR_SAMPLER_STATES;
constexpr int GR_STATE_STACK_DEPTH = 32;

// Engine render-state indexes.
enum GR_RenderStateIndex : int {
  GR_RS_ZENABLE = 1, GR_RS_FILLMODE = 2, GR_RS_SHADEMODE = 3, GR_RS_ZWRITEENABLE = 4,
  GR_RS_ALPHATESTENABLE = 5, GR_RS_SRCBLEND = 6, GR_RS_DESTBLEND = 7, GR_RS_CULLMODE = 8,
  GR_RS_ZFUNC = 9, GR_RS_ALPHAREF = 10, GR_RS_ALPHAFUNC = 11, GR_RS_BLENDENABLE = 12,
  GR_RS_FOGENABLE = 13, GR_RS_FOGCOLOR = 15, GR_RS_FOGTABLEMODE = 16, GR_RS_FOGSTART = 17,
  GR_RS_FOGEND = 18, GR_RS_RANGEFOG = 20, GR_RS_LIGHTING = 21, GR_RS_FOGVERTEXMODE = 23,
  GR_RS_COLORWRITEENABLE = 24, GR_RS_STENCILENABLE = 25, GR_RS_STENCILFAIL = 26,
  GR_RS_STENCILZFAIL = 27, GR_RS_STENCILPASS = 28, GR_RS_STENCILFUNC = 29, GR_RS_STENCILREF = 30,
  GR_RS_STENCILMASK = 31, GR_RS_STENCILWRITEMASK = 32, GR_RS_SEPALPHAENABLE = 33,
  GR_RS_SRCBLENDALPHA = 34, GR_RS_DESTBLENDALPHA = 35,
};
// Engine sampler-state numbers (per stage).
enum GR_SamplerStateIndex : int {
  GR_SS_MAGFILTER = 0, GR_SS_MINFILTER = 1, GR_SS_ADDRESSU = 2, GR_SS_ADDRESSV = 3,
  GR_SS_MIPFILTER = 4, GR_SS_MINMIP = 5, GR_SS_MAXMIP = 6, GR_SS_MIPBIAS = 7,
  GR_SS_MAXANISO = 8, GR_SS_MIPENABLE = 9,
};

class CRenderStateManager {
 public:
  // Defaults everywhere, all dirty, stack emptied; resets the related draw
  // settings (fog, depth-test request, perspective, interpolation, repeat).
  void Init();
  void SetRenderState(int index, uint32_t value);
  void SetSamplerState(int stage, int state, uint32_t value);
  uint32_t GetRenderState(int index) const;
  uint32_t GetSamplerState(int stage, int state) const;
  // Sends the dirty states to the device (render states, then samplers).
  void Flush();
  // Marks all render states and stage 0's samplers dirty, then flushes.
  void ApplyAll();
  void PushState();
  void PopState();
  bool AnyDirty() const { return anyDirty; }
  int Depth() const { return stackDepth; }
  // Writes render states 1..35 little-endian into out (140 bytes); returns 35.
  int SaveToBytes(uint8_t* out) const;
  // Whether a state's pending value differs from what the device holds.
  bool RenderDirty(int index) const { return renderDirty[index]; }

 private:
  void Recompute();
  void SetSamplerFlat(int flat, uint32_t value);

  bool renderDirty[GR_RENDER_STATE_COUNT] = {};
  bool samplerDirty[GR_SAMPLER_STATE_COUNT] = {};
  uint32_t deviceRender[GR_RENDER_STATE_COUNT] = {};
  uint32_t deviceSampler[GR_SAMPLER_STATE_COUNT] = {};
  uint32_t pendingRender[GR_RENDER_STATE_COUNT] = {};
  uint32_t pendingSampler[GR_SAMPLER_STATE_COUNT] = {};
  bool anyDirty = false;
  uint32_t stack[GR_STATE_STACK_DEPTH][GR_RENDER_STATE_COUNT + GR_SAMPLER_STATE_COUNT] = {};
  int stackDepth = 0;
};

CRenderStateManager& GR_RenderStates();

// Where the manager's messages go (the output console once the runner is up);
// by default standard output.
void GR_SetMessageOutput(void (*output)(const char* text));
void GR_OutputMessage(const char* text);

// Device appliers: engine state and value to the device's state and value.
void GR_D3D_ApplyRenderState(int index, uint32_t value);
void GR_D3D_ApplySamplerState(int stage, int state, uint32_t value);
void GR_D3D_EnableNormalizeNormals();
void GR_D3D_SetStageBlending(bool on);

// Related draw settings.
struct GR_FogSettings {
  bool enabled = false;
  uint32_t colour = 0;  // ARGB
  float start = 0.0f, end = 1.0f;
};
const GR_FogSettings& GR_GetFog();
bool GR_GetZTestRequest();
bool GR_GetPerspectiveEnabled();

// Named setters of the drawing builtins (pending only).
void GR_SetBlendMode(int mode);
void GR_SetBlendFactors(uint32_t src, uint32_t dest);
void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void GR_SetCulling(bool on);
void GR_SetZTest(bool on);
// Whether 3D mode is on, as the transform says at every change: the z test
// asked for applies only then.
void GR_SetZTest3DMode(bool on);
void GR_SetZWrite(bool on);
void GR_SetLighting(bool on);
void GR_SetShading(bool smooth);
void GR_SetFog(bool enable, uint32_t colour, int16_t start, int16_t end);  // colour 0xBBGGRR
// Re-sends the fog range for the current projection.
void GR_UpdateFogRange();
// The projection's kind and depth range, handed over by the transform
// whenever they change (GR_SetProjection).
void GR_SetFogProjection(bool orthographic, float nearPlane, float farPlane);
void GR_SetAlphaTest(bool on);
bool GR_GetAlphaTest();
void GR_SetAlphaTestRef(uint32_t ref);
uint32_t GR_GetAlphaTestRef();
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationStage(int stage, bool on);
bool GR_GetTextureInterpolation();
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatStage(int stage, bool on);
bool GR_GetTextureRepeat();
void GR_SetPerspectiveEnabled(bool on);

// ---------------------------------------------------------------------------
// The batcher
//
// The primitive batcher: draws ask for room for n vertices of a primitive type,
// texture and vertex layout and write them; runs of compatible requests become
// one draw call. A batch ends when the type, texture or layout changes, when a
// render state change is pending, after every strip or fan, when the buffer is
// full, or when anything that changes the device directly flushes.

// Vertex sizes of the built-in layouts (the vertex-size argument).
enum : uint32_t {
  GR_VERTEX_COLOUR = 16,           // x y z, colour
  GR_VERTEX_TEXTURED = 24,         // x y z, colour, u v
  GR_VERTEX_NORMAL_TEXTURED = 36,  // x y z, nx ny nz, colour, u v
};

struct GR_VertexColour {
  float x, y, z;
  uint32_t colour;  // ARGB
};
struct GR_VertexTextured {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
struct GR_VertexNormalTextured {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(GR_VertexColour) == 16 && sizeof(GR_VertexTextured) == 24 &&
              sizeof(GR_VertexNormalTextured) == 36);

// Vertex sizes from here up are ids of script vertex formats, whose stride
// and device layout the vertex formats give (VertexFormat_Layout).
inline constexpr uint32_t GR_VERTEX_FORMAT_ID = 0x1000000;
struct GR_BatchLayout {
  uint32_t stride = 0;
  GR_VertexDecl declaration = 0;
  uint32_t fvf = 0;  // the flexible vertex format read when there is no declaration
};

// Room for count vertices; vertexSize is 16, 24, 36, an FVF code or a format id. texture 0
// draws untextured. The caller writes all count vertices before its next call
// into the graphics layer. Null when count exceeds GR_Batch_MaxVertices().
void* GR_Batch_Alloc(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count);
// Gives back the last count vertices of the latest allocation.
void GR_Batch_Unreserve(int32_t count);
int32_t GR_Batch_MaxVertices();
int32_t GR_Batch_MaxBytes();
// Draws vertices kept on the device (after drawing the open batch).
void GR_Batch_DrawStatic(uint32_t primitiveType, int32_t vertices, GR_Texture texture, GR_VertexBuffer buffer,
                         const GR_BatchLayout& layout);
// Draws the open batch, then sends the pending render and sampler states.
void GR_Batch_Flush();
// The stage the batcher binds its texture to (a shader may move it).
void GR_Batch_SetBaseTextureStage(uint32_t stage);
uint32_t GR_Batch_BaseTextureStage();
// Texture blending on or off for the stages; what is batched is drawn first,
// with the blending it was made with.
void GR_SetTextureBlending(bool on);

// Where batches are kept: one ring buffer on the device for every layout, a
// pool of device buffers of one layout each, or system memory drawn with
// DrawPrimitiveUP. A change flushes first; values outside 0..2 are ignored.
enum : int { GR_VB_METHOD_RING = 0, GR_VB_METHOD_POOL = 1, GR_VB_METHOD_SYSTEM_MEMORY = 2 };
inline constexpr int GR_VB_METHOD_DEFAULT = GR_VB_METHOD_RING;
void GR_Batch_SetVertexBufferMethod(int method);
int GR_Batch_VertexBufferMethod();
// Manual clears (drivers that clear badly): pool buffers are retired after
// each draw and the pool's buffers made smaller.
void GR_Batch_SetManualClears(bool on);
bool GR_Batch_ManualClears();

// Frame end: device buffers are unlocked and the frame's pool buffers
// recycled; the open batch is closed (the caller flushed it).
void GR_VertexPool_EndFrame();
// Releases the device buffers and the vertex memory (shut-down) and forgets
// any open batch.
void GR_VertexPool_FreeAll();
// The same without calling the device (its buffers went with it).
void GR_VertexPool_Forget();

// ---------------------------------------------------------------------------
// Matrices
//
// 4x4 matrices in the device's layout: 16 floats row-major, element (r, c) at
// 4r + c; points are row vectors, so translation lies in 12..14 and A x B
// applies A first. Builders write all 16 elements; out must not be an input.

struct Matrix4x4 {
  float m[16];
  float& operator()(int r, int c) { return m[4 * r + c]; }
  float operator()(int r, int c) const { return m[4 * r + c]; }
};

struct Vec3 {
  float x, y, z;
};

// Degrees to radians as every builder does it: in single precision.
constexpr float GR_DEG_TO_RAD = 0.017453292f;

Vec3 Vec3_Normalise(Vec3 v);  // v / |v|; a zero vector is not special-cased
Vec3 Vec3_Cross(Vec3 a, Vec3 b);
float Vec3_Dot(Vec3 a, Vec3 b);

void Matrix_BuildIdentity(Matrix4x4& out);
void Matrix_Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
// The inverse of m; false (out untouched) when the determinant is exactly 0.
bool Matrix_Inverse(Matrix4x4& out, const Matrix4x4& m);
// Rotations by the negated angle (degrees), the sense every builtin uses.
void Matrix_BuildRotationX(Matrix4x4& out, float degrees);
void Matrix_BuildRotationY(Matrix4x4& out, float degrees);
void Matrix_BuildRotationZ(Matrix4x4& out, float degrees);
// Normalises axis in place; rotates by the angle as given (callers negate).
void Matrix_BuildRotationAxis(Matrix4x4& out, Vec3& axis, float degrees);
// Left-handed look-at.
void Matrix_BuildLookAt(Matrix4x4& out, Vec3 eye, Vec3 target, Vec3 up);
// Left-handed projections; identity for a zero size or zn == zf.
void Matrix_BuildPerspective(Matrix4x4& out, float w, float h, float zn, float zf);
void Matrix_BuildPerspectiveFov(Matrix4x4& out, float fov, float aspect, float zn, float zf);
void Matrix_BuildOrtho(Matrix4x4& out, float w, float h, float zn, float zf);
// Ry(yrot) x Rx(xrot) x Rz(zrot) x S(xs, ys, zs) with (x, y, z) as translation.
void Matrix_BuildFromTRS(Matrix4x4& out, float x, float y, float z, float xrot, float yrot, float zrot, float xs,
                         float ys, float zs);

// Six planes (a, b, c, d) of view x projection: left, right, top, bottom,
// near, far, each scaled so a x + b y + c z + d is a signed distance.
void Frustum_ExtractPlanes(float planes[6][4], const Matrix4x4& viewProjection);

// ---------------------------------------------------------------------------
// Transforms and the view
//
// The device transforms: view, projection and world kept as the runner's own
// matrices (with world-view and world-view-projection derived), the one setter
// every drawing layer calls, world-transform operations with their stack, the
// legacy projection setters, 3D mode, the drawing depth and the view.

enum GR_MatrixSlot : int {
  GR_MATRIX_VIEW = 0,
  GR_MATRIX_PROJECTION = 1,
  GR_MATRIX_WORLD = 2,
  GR_MATRIX_WORLD_VIEW = 3,
  GR_MATRIX_WORLD_VIEW_PROJECTION = 4,
};

// Projection bookkeeping read by the fog range.
struct GR_ProjectionInfo {
  bool orthographic = true;
  float nearPlane = 1.0f;
  float farPlane = 32000.0f;
};
const GR_ProjectionInfo& GR_Projection();
// Set by whoever builds a projection matrix, beside it (the fog range reads
// it).
void GR_SetProjection(const GR_ProjectionInfo& info);

// Puts every matrix slot, flag, the transform stack and the view back to
// start values.
void GR_Transform_ResetAll();

// Slot 0..2: flushes the batch, stores the matrix (a projection gets the
// half-pixel shift while the correction is on), derives slots 3 and 4 and
// sends the slot to the device. Nothing without a device.
void GR_D3D_SetMatrix(int slot, const Matrix4x4& matrix);
// Slot 0..4.
void GR_D3D_GetMatrix(int slot, Matrix4x4& out);
const Matrix4x4* GR_D3D_Matrices();  // the five slots, contiguous

// Every matrix slot and the projection facts as they stand, and put back as
// they were (the projection is not shifted a second time).
struct GR_MatrixSnapshot {
  Matrix4x4 slots[5];
  GR_ProjectionInfo projection;
};
void GR_Matrices_Save(GR_MatrixSnapshot* out);
void GR_Matrices_Restore(const GR_MatrixSnapshot& snapshot);

void GR_SetHalfPixelCorrection(bool on);
bool GR_GetHalfPixelCorrection();
// Offset the 2D primitives add to their coordinates.
void GR_GetPrimitiveOffset(float* x, float* y);

// World-transform operations (degrees).
void GR_Transform_SetIdentity();
void GR_Transform_SetTranslation(float x, float y, float z);
void GR_Transform_SetScaling(float x, float y, float z);
void GR_Transform_SetRotationX(float degrees);
void GR_Transform_SetRotationY(float degrees);
void GR_Transform_SetRotationZ(float degrees);
void GR_Transform_SetRotationAxis(float x, float y, float z, float degrees);
void GR_Transform_AddTranslation(float x, float y, float z);
void GR_Transform_AddScaling(float x, float y, float z);
void GR_Transform_AddRotationX(float degrees);
void GR_Transform_AddRotationY(float degrees);
void GR_Transform_AddRotationZ(float degrees);
void GR_Transform_AddRotationAxis(float x, float y, float z, float degrees);
void GR_Transform_Vertex(float* x, float* y, float* z);

void GR_TransformStack_Clear();
bool GR_TransformStack_IsEmpty();
bool GR_TransformStack_Push();
bool GR_TransformStack_Pop();
bool GR_TransformStack_Top();
bool GR_TransformStack_Discard();

void GR_D3D_SetViewLookAt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz);
void GR_D3D_SetProjectionExt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz,
                             float angle, float aspect, float zn, float zf);
void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle);
bool GR_SkipViewCulling();
void GR_SetSkipViewCulling(bool skip);

bool GR_D3D_Set3DMode(bool on);
// The flag alone, leaving perspective and the depth test as they are (room
// drawing's passes in the window, which put it back after).
void GR_D3D_Set3DModeFlag(bool on);
bool GR_D3D_Get3DMode();
// The game header's new-style flag (lets 2D drawing use depth).
void GR_SetNewStyleGame(bool on);
void GR_D3D_SetDepth(float depth);
float GR_D3D_GetDepth();

// The view: the device viewport, the visible region with the culling bounds
// the sprite and tile drawers read (the region mapped back through the world
// matrix), and the view and projection made from a view rectangle.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
const GR_Viewport& GR_GetViewport();

struct GR_Rect {
  int32_t left, top, right, bottom;
};
void GR_View_SetVisibleRegion(float x, float y, float w, float h, float angle);
const GR_Rect& GR_View_VisibleRegion();
void GR_ViewBounds_Invalidate();
void GR_ViewBounds_Update();
const GR_Rect& GR_ViewBounds();
void GR_SetViewProjection(float x, float y, float w, float h, float angle);
// What the view/projection setter was last given: x, y, w, h, angle.
struct GR_ViewRect {
  float x = 0, y = 0, w = 0, h = 0, angle = 0;
};
const GR_ViewRect& GR_LastViewRect();
// A camera applied: its visible rectangle becomes the last view rectangle.
void GR_SetLastViewRect(const GR_ViewRect& rect);

// ---------------------------------------------------------------------------
// Frames
//
// Frames on the device, clearing the target, the default state of a new or
// reset device, and reading the screen back.

// Starts the drawing layers on a device (or none): state cache, matrices,
// batch and view settings back to their start values; screen size from the
// back buffer.
void GR_Graphics_Init(GraphicsDevice* device);

bool GR_D3D_StartFrame();
// Frames ended so far (GR_D3D_EndFrame counts them); caches stamp their use
// with it.
int64_t GR_FrameNumber();
// Ends the scene (its batches sent); the present time starts.
bool GR_D3D_EndScene();
// Presents when asked. The present time counts from the scene's end, so a
// wait for the frame's turn between the two (the display's pacing of the
// alternate sync mode) counts in it.
bool GR_D3D_Present(bool present);
// Both, with no wait between.
bool GR_D3D_EndFrame(bool present);
bool GR_D3D_InScene();

// Clears the current target. colour 0xBBGGRR with alpha on top; flags bit 0
// colour, bit 1 depth, bit 2 stencil. Only inside a scene.
void GR_D3D_Clear(uint32_t colour, float depth, uint32_t flags);
// The clear drawn as a quad (manual clears); colour ARGB, flags D3DCLEAR_*.
// Stencil is not touched.
void GR_D3D_ManualClear(uint32_t argb, float depth, uint32_t flags);
int64_t GR_PresentTime();  // microseconds the last present took

void GR_State_ApplyDefaults();
// The end of the graphics: the application surface and every other surface,
// the device data of frozen vertex buffers and the batcher's device buffers
// are freed while the device still exists (the caller then releases it).
void GR_Shutdown();
// Resizes the back buffer (the device's reset), clears it and re-sends state.
bool GR_Display_Reset(int32_t width, int32_t height, bool newStyleGame);

void GR_GetScreenSize(int32_t* width, int32_t* height);

// A back-buffer pixel as 0xAABBGGRR (engine colour with alpha); 0 when it
// cannot be read.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y);
// A rectangle of the back buffer (or current target) as a new bitmap, read as
// if the visible region were the whole surface: negative x and y become 0 and
// the size is cut to the region. None when nothing is left; a bitmap left
// clear when the read fails.
std::unique_ptr<CBitmap32> GR_Screen_CopyToBitmap(int32_t x, int32_t y, int32_t w, int32_t h);
