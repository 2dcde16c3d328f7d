// 3D models: lists of recorded d3d drawing commands, drawn by replaying them
// once per texture into a graphics recorder and drawing that recording from
// then on; saved and loaded in the text format "100", as files in the save
// area or inside buffers.
#pragma once

#include <cstdint>
#include <string>

class IBuffer;

// One command: a kind 0..15 and ten values; the colour, closed and steps
// values are integers (held in `integer` at their place).
struct ModelCommand {
  int32_t kind = 0;
  float value[10] = {};
  int32_t integer[10] = {};
};
enum : int32_t {
  // clang-format off
  MODEL_PRIMITIVE_BEGIN = 0, MODEL_PRIMITIVE_END = 1, MODEL_VERTEX = 2, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR = 9,
  MODEL_BLOCK = 10, MODEL_CYLINDER = 11, MODEL_CONE = 12, MODEL_ELLIPSOID = 13, MODEL_WALL = 14, MODEL_FLOOR = 15,
  // clang-format on
  MODEL_KIND_COUNT = 16,
};
// Whether value k of a command kind is an integer.
bool ModelCommand_IsInteger(int32_t kind, int k);

// Operations on a bad index (out of the table, or destroyed) do nothing and
// return false.
int32_t Model3D_Create();
bool Model3D_Destroy(int32_t index);
bool Model3D_Clear(int32_t index);
bool Model3D_AddCommand(int32_t index, const ModelCommand& command);
int32_t Model3D_CommandCount(int32_t index);  // -1 for a bad index
const ModelCommand* Model3D_Command(int32_t index, int32_t command);
int32_t Model3D_RecordingCount(int32_t index);

// The text form: file lines, or the NUL-terminated lines of a buffer.
bool Model3D_ToText(int32_t index, std::string* out);
bool Model3D_Save(int32_t index, const char* name);  // into the save area
bool Model3D_SaveBuffer(int32_t index, IBuffer* buffer);
// Clears the model and reads the text; true when its first line is "100".
// A command line that does not hold a kind 0..15 and ten numbers, or a text
// that ends before the count is reached, ends the reading there (with a
// message on the debug console); the commands before it stay.
bool Model3D_Parse(int32_t index, const char* text, size_t length);
bool Model3D_LoadBuffer(int32_t index, IBuffer* buffer);

// texture: -1, a texture id or a texture-page entry handle.
bool Model3D_Draw(int32_t index, float x, float y, float z, int64_t texture);

// Every model destroyed (game end).
void Model3D_FreeAll();

void InitModelFunctions();
