// The 2D primitives and the draw state they share with the textured quads:
// the draw colour (ARGB with the draw alpha on top), circle precision and the
// primitive builder. Each shape computes its vertices on the CPU and writes
// them into the batch with the white texture (the builder uses its own
// texture or none); nothing here talks to the device. Colours given are
// engine colours 0xBBGGRR, combined with the draw alpha.
#pragma once

#include <cstdint>

// --- Draw state --------------------------------------------------------------
void GR_Draw_SetColour(uint32_t colour);
void GR_Draw_SetAlpha(double alpha);
uint32_t GR_Draw_GetColour();  // engine colour with the alpha byte on top
double GR_Draw_GetAlpha();
uint32_t GR_Draw_ColourARGB();  // the draw colour as the device takes it
uint32_t GR_Draw_AlphaByte();
// Back to start values: the start colour (opaque black unless set),
// precision 24, builder empty.
void GR_Draw_InitPrimitives();
// The draw colour (ARGB) of new-style games from registration on, kept
// through later graphics starts.
void GR_Draw_SetStartColour(uint32_t argb);
void GR_Draw_Clear(uint32_t colourWithAlpha);
void GR_Draw_ClearAlpha(uint32_t colour, double alpha);

// --- Shapes --------------------------------------------------------------------
void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// A one-pixel line strip through count points (x, y pairs) in the draw colour.
void GR_Draw_Polyline(const float* xy, int32_t count);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerW, float cornerH, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t centre,
                             uint32_t edge, bool outline);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);
// Clamped to 4..64 and rounded down to a multiple of 4.
void GR_Draw_SetCirclePrecision(int32_t n);
int32_t GR_Draw_GetCirclePrecision();

// --- Primitive builder -----------------------------------------------------------
// texture: a texture handle (texture_handle of texture.h) or -1. Returns
// false (after the fatal "Illegal texture supplied." report) for a value
// that is neither.
bool GR_Primitive_Begin(int32_t type, int64_t texture);
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, double alpha);
void GR_Primitive_VertexTexture(float x, float y, float u, float v);
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha);
void GR_Primitive_End();
