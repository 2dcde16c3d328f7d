// The 3D primitive builder and the 3D shapes. Vertices (position, normal,
// colour, texture coordinates) collect in a store of 1,000 and go, when a
// primitive ends or the store fills, to the batch, or to the active
// graphics recorder while a 3D model is being recorded.
#pragma once

#include <cstdint>

// texture: -1 for none, a texture id, or a texture-page entry handle (whose
// coordinates are then mapped into its page); anything else draws untextured.
void GR_Prim3D_Begin(int32_t type, int64_t texture);
void GR_Prim3D_Vertex(float x, float y, float z);
void GR_Prim3D_VertexColour(float x, float y, float z, uint32_t colour, double alpha);
void GR_Prim3D_VertexTexture(float x, float y, float z, float u, float v);
void GR_Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, double alpha);
void GR_Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void GR_Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                  double alpha);
void GR_Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         uint32_t colour, double alpha);
void GR_Prim3D_End();

// Shapes in the draw colour, with texture repeat on while they are built.
void GR_Draw3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);
void GR_Draw3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                        float vrepeat, bool closed, int32_t steps);
void GR_Draw3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat, bool closed, int32_t steps);
void GR_Draw3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                         float vrepeat, int32_t steps);
void GR_Draw3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat);
void GR_Draw3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                     float vrepeat);
