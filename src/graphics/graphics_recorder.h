// A recording of 3D primitives: while it is the active recorder, the 3D
// primitive builder hands it every finished primitive instead of the batch;
// strips and fans become plain lists, kept in device vertex buffers made at
// the first draw and drawn at a chosen position from then on.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/pipeline.h"

struct TextureD3D;

class GraphicsRecorder {
 public:
  // The lists in drawing order.
  enum List { Triangles, Lines, Points, ListCount };

  GraphicsRecorder(uint32_t colour, int64_t textureKey, const TextureD3D* textureRecord)
      : colour_(colour), textureKey_(textureKey), textureRecord_(textureRecord) {}
  ~GraphicsRecorder() { ReleaseBuffers(); }
  GraphicsRecorder(const GraphicsRecorder&) = delete;
  GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

  // One finished primitive of a device primitive type (1 point list .. 6
  // triangle fan; any other type is taken as points).
  void AddPrimitive(uint32_t type, int32_t count, const GR_VertexNormalTextured* vertices);
  // Every vertex whose colour is the recorded colour takes `colour` (bit 0
  // cleared), which becomes the recorded colour.
  void Recolour(uint32_t colour);
  // Draws the lists moved by (x, y, z) before the world transform, with the
  // device texture `texture` (0: none) on the base stage.
  void Draw(float x, float y, float z, GR_Texture texture);
  void ReleaseBuffers();

  uint32_t Colour() const { return colour_; }
  void SetColour(uint32_t colour) { colour_ = colour; }
  int64_t TextureKey() const { return textureKey_; }
  const TextureD3D* TextureRecord() const { return textureRecord_; }
  const std::vector<GR_VertexNormalTextured>& Vertices(List list) const { return lists_[list].vertices; }

 private:
  struct VertexList {
    std::vector<GR_VertexNormalTextured> vertices;
    GR_VertexBuffer buffer = 0;
  };
  uint32_t colour_;
  int64_t textureKey_;
  const TextureD3D* textureRecord_;  // compared, never dereferenced
  VertexList lists_[ListCount];
};

// The recorder the 3D primitive builder hands its primitives to (null: the batch).
GraphicsRecorder* GR_Recorder_Active();
void GR_Recorder_SetActive(GraphicsRecorder* recorder);
