// The model table, the text format and the replay into recordings.
#include "model3d.h"

#include <charconv>
#include <cmath>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/save_path.h"
#include "graphics_recorder.h"
#include "prim3d.h"
#include "graphics/draw.h"
#include "graphics/texture.h"

namespace {

struct Model3D {
  std::vector<ModelCommand> commands;
  std::list<std::unique_ptr<GraphicsRecorder>> recordings;
};

std::vector<std::unique_ptr<Model3D>> g_models;

Model3D* Find(int32_t index) {
  return index >= 0 && size_t(index) < g_models.size() ? g_models[size_t(index)].get() : nullptr;
}

// A number to an integer as C truncation does, with what C leaves undefined
// (NaN, out of range) made 0 or the nearest end.
int32_t Truncate(double v) {
  if (!(v == v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

// The device record a texture key names now (null: none).
TextureD3D* RecordOf(int64_t key) {
  if (key == -1) return nullptr;
  const GR_TextureRef ref = GR_TextureHandle_Resolve(key);
  return ref.kind == GR_TextureRef::None ? nullptr : GR_Texture_GetD3D(ref.id);
}

// A recording stays valid while its key needs no texture, names a page entry
// (pages live as long as the game), or names a slot that still holds the
// record it was made with.
bool Reusable(const GraphicsRecorder& r) {
  const int64_t key = r.TextureKey();
  if (key == -1) return true;
  const GR_TextureRef ref = GR_TextureHandle_Resolve(key);
  if (ref.kind == GR_TextureRef::Entry) return true;
  return ref.kind == GR_TextureRef::Slot && GR_Texture_GetD3D(ref.id) == r.TextureRecord();
}

// Commands that take the draw colour.
bool UsesDrawColour(int32_t kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8 || kind >= MODEL_BLOCK; }

void Replay(const ModelCommand& c, int64_t texture) {
  const float* v = c.value;
  const int32_t* n = c.integer;
  switch (c.kind) {
    case MODEL_PRIMITIVE_BEGIN: GR_Prim3D_Begin(Truncate(std::nearbyint(v[0])), texture); break;
    case MODEL_PRIMITIVE_END: GR_Prim3D_End(); break;
    case 2: GR_Prim3D_Vertex(v[0], v[1], v[2]); break;
    case 3: GR_Prim3D_VertexColour(v[0], v[1], v[2], uint32_t(n[3]), v[4]); break;
    case 4: GR_Prim3D_VertexTexture(v[0], v[1], v[2], v[3], v[4]); break;
    case 5: GR_Prim3D_VertexTextureColour(v[0], v[1], v[2], v[3], v[4], uint32_t(n[5]), v[6]); break;
    case 6: GR_Prim3D_VertexNormal(v[0], v[1], v[2], v[3], v[4], v[5]); break;
    case 7: GR_Prim3D_VertexNormalColour(v[0], v[1], v[2], v[3], v[4], v[5], uint32_t(n[6]), v[7]); break;
    case 8: GR_Prim3D_VertexNormalTexture(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
    case 9:
      GR_Prim3D_VertexNormalTextureColour(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], uint32_t(n[8]), v[9]);
      break;
    case MODEL_BLOCK: GR_Draw3D_Block(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7]); break;
    case MODEL_CYLINDER:
      GR_Draw3D_Cylinder(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7], n[8] != 0, n[9]);
      break;
    case MODEL_CONE: GR_Draw3D_Cone(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7], n[8] != 0, n[9]); break;
    case MODEL_ELLIPSOID: GR_Draw3D_Ellipsoid(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7], n[8]); break;
    case MODEL_WALL: GR_Draw3D_Wall(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7]); break;
    case MODEL_FLOOR: GR_Draw3D_Floor(v[0], v[1], v[2], v[3], v[4], v[5], texture, v[6], v[7]); break;
    default: break;
  }
}

// --- Text ----------------------------------------------------------------------

// "%.4f", padded on the left to `width`, in any locale.
void AppendFixed(std::string* out, double value, int width) {
  char digits[64];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
  const size_t length = error == std::errc{} ? size_t(end - digits) : 0;
  if (int(length) < width) out->append(size_t(width) - length, ' ');
  out->append(digits, length);
}

double ValueOf(const ModelCommand& c, int k) {
  return ModelCommand_IsInteger(c.kind, k) ? double(c.integer[k]) : double(c.value[k]);
}

// Lines of the text; empty ones are skipped.
class LineReader {
 public:
  LineReader(const char* text, size_t length) : text_(text, length) {}
  bool Next(std::string_view* line) {
    while (at_ < text_.size()) {
      size_t end = at_;
      while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n' && text_[end] != '\0') ++end;
      std::string_view found = text_.substr(at_, end - at_);
      at_ = end + 1;
      if (!found.empty()) {
        *line = found;
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// Numbers separated by white space, as scanf reads them.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}
  bool Integer(int64_t* out) {
    if (!Start()) return false;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), *out);
    return Advance(end, error);
  }
  bool Real(double* out) {
    if (!Start()) return false;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), *out);
    // Out of range: as scanf, the nearest infinity (or zero) stands.
    return Advance(end, error == std::errc::result_out_of_range ? std::errc{} : error);
  }

 private:
  bool Start() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    return at_ < text_.size();
  }
  bool Advance(const char* end, std::errc error) {
    if (error != std::errc{}) return false;
    at_ = size_t(end - text_.data());
    return true;
  }
  std::string_view text_;
  size_t at_ = 0;
};

bool ParseCommand(std::string_view line, ModelCommand* c) {
  NumberReader numbers(line);
  int64_t kind = 0;
  if (!numbers.Integer(&kind) || kind < 0 || kind >= MODEL_KIND_COUNT) return false;
  c->kind = int32_t(kind);
  for (int k = 0; k < 10; ++k) {
    double v = 0;
    if (!numbers.Real(&v)) return false;
    if (ModelCommand_IsInteger(c->kind, k)) c->integer[k] = Truncate(v);
    else c->value[k] = float(v);
  }
  return true;
}

}  // namespace

bool ModelCommand_IsInteger(int32_t kind, int k) {
  switch (kind) {
    case 3: return k == 3;
    case 5: return k == 5;
    case 7: return k == 6;
    case 9: return k == 8;
    case MODEL_CYLINDER:
    case MODEL_CONE: return k == 8 || k == 9;
    case MODEL_ELLIPSOID: return k == 8;
    default: return false;
  }
}

int32_t Model3D_Create() {
  for (size_t i = 0; i < g_models.size(); ++i)
    if (g_models[i] == nullptr) {
      g_models[i] = std::make_unique<Model3D>();
      return int32_t(i);
    }
  g_models.push_back(std::make_unique<Model3D>());
  return int32_t(g_models.size() - 1);
}

bool Model3D_Clear(int32_t index) {
  Model3D* m = Find(index);
  if (m == nullptr) return false;
  m->commands = {};
  m->recordings.clear();
  return true;
}

bool Model3D_Destroy(int32_t index) {
  if (!Model3D_Clear(index)) return false;
  g_models[size_t(index)].reset();
  return true;
}

void Model3D_FreeAll() { g_models.clear(); }

bool Model3D_AddCommand(int32_t index, const ModelCommand& command) {
  Model3D* m = Find(index);
  if (m == nullptr) return false;
  m->commands.push_back(command);
  return true;
}

int32_t Model3D_CommandCount(int32_t index) {
  const Model3D* m = Find(index);
  return m != nullptr ? int32_t(m->commands.size()) : -1;
}

const ModelCommand* Model3D_Command(int32_t index, int32_t command) {
  const Model3D* m = Find(index);
  if (m == nullptr || command < 0 || size_t(command) >= m->commands.size()) return nullptr;
  return &m->commands[size_t(command)];
}

int32_t Model3D_RecordingCount(int32_t index) {
  const Model3D* m = Find(index);
  return m != nullptr ? int32_t(m->recordings.size()) : -1;
}

bool Model3D_ToText(int32_t index, std::string* out) {
  const Model3D* m = Find(index);
  if (m == nullptr) return false;
  out->append("100\n").append(std::to_string(m->commands.size())).append("\n");
  for (const ModelCommand& c : m->commands) {
    out->append(std::to_string(c.kind));
    for (int k = 0; k < 10; ++k) {
      out->push_back(' ');
      AppendFixed(out, ValueOf(c, k), 10);
    }
    out->push_back('\n');
  }
  return true;
}

bool Model3D_Save(int32_t index, const char* name) {
  std::string text;
  return Model3D_ToText(index, &text) && LoadSave_WriteSaveFile(name, text.data(), text.size());
}

bool Model3D_SaveBuffer(int32_t index, IBuffer* buffer) {
  const Model3D* m = Find(index);
  if (m == nullptr || buffer == nullptr) return false;
  buffer->WriteString("100\n");
  buffer->WriteString((std::to_string(m->commands.size()) + "\n").c_str());
  std::string line;
  for (const ModelCommand& c : m->commands) {
    line = std::to_string(c.kind);
    for (int k = 0; k < 10; ++k) {
      line.push_back(' ');
      AppendFixed(&line, ValueOf(c, k), 0);
    }
    line.push_back('\n');
    buffer->WriteString(line.c_str());
  }
  buffer->Seek(buffer_seek_start, 0);
  return true;
}

bool Model3D_Parse(int32_t index, const char* text, size_t length) {
  if (!Model3D_Clear(index)) return false;
  Model3D* m = Find(index);
  LineReader lines(text, length);
  std::string_view line;
  if (!lines.Next(&line) || line != "100") return false;
  int64_t count = 0;
  if (lines.Next(&line)) {
    NumberReader number(line);
    if (!number.Integer(&count) || count < 0) count = 0;
  }
  for (int64_t i = 0; i < count; ++i) {
    ModelCommand c;
    if (!lines.Next(&line)) {
      DebugConsole()->Output("d3d_model_load - the model ends after %lld of %lld commands\n", static_cast<long long>(i),
                             static_cast<long long>(count));
      break;
    }
    if (!ParseCommand(line, &c)) {
      DebugConsole()->Output("d3d_model_load - command %lld is not a kind and ten numbers: %.*s\n",
                             static_cast<long long>(i + 1), int(std::min<size_t>(line.size(), 200)), line.data());
      break;
    }
    m->commands.push_back(c);
  }
  return true;
}

bool Model3D_LoadBuffer(int32_t index, IBuffer* buffer) {
  if (buffer == nullptr || Find(index) == nullptr) return false;
  return Model3D_Parse(index, reinterpret_cast<const char*>(buffer->GetData()),
                       buffer->GetData() != nullptr ? size_t(buffer->m_Size) : 0);
}

bool Model3D_Draw(int32_t index, float x, float y, float z, int64_t texture) {
  Model3D* m = Find(index);
  if (m == nullptr) return false;
  const uint32_t drawColour = GR_Draw_ColourARGB() & ~1u;
  for (auto it = m->recordings.begin(); it != m->recordings.end(); ++it) {
    GraphicsRecorder& r = **it;
    if (r.TextureKey() != texture) continue;
    if (Reusable(r)) {
      if (r.Colour() != drawColour) r.Recolour(drawColour);
      const TextureD3D* record = RecordOf(texture);
      r.Draw(x, y, z, record != nullptr ? record->device : 0);
      return true;
    }
    m->recordings.erase(it);
    break;
  }
  TextureD3D* record = RecordOf(texture);
  auto recording = std::make_unique<GraphicsRecorder>(drawColour, texture, record);
  GraphicsRecorder& r = *recording;
  m->recordings.push_back(std::move(recording));
  GR_Recorder_SetActive(&r);
  bool usesDrawColour = false;
  for (const ModelCommand& c : m->commands) {
    Replay(c, texture);
    usesDrawColour = usesDrawColour || UsesDrawColour(c.kind);
  }
  GR_Recorder_SetActive(nullptr);
  if (!usesDrawColour) r.SetColour(0);
  r.Draw(x, y, z, record != nullptr ? record->device : 0);
  return true;
}
