// Shape and primitive builtins: argument lists and defaults over the 2D
// primitives.
#include "core/diagnostics.h"
#include "builtins_internal.h"
#include "graphics/draw.h"

namespace {

// Flags read as floats: true above 0 (not 0.5).
bool FloatFlag(RValue* args, int i) { return Arg_Float(args, i) > 0.0f; }

GRAPHICS_BUILTIN(F_DrawPoint) {
  GRAPHICS_NEED(2);
  GR_Draw_Point(Arg_Float(args, 0), Arg_Float(args, 1));
}
GRAPHICS_BUILTIN(F_DrawPointColour) {
  GRAPHICS_NEED(3);
  GR_Draw_PointColour(Arg_Float(args, 0), Arg_Float(args, 1), Graphics_ColourArg(args, 2));
}
GRAPHICS_BUILTIN(F_DrawLine) {
  GRAPHICS_NEED(4);
  GR_Draw_Line(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3));
}
GRAPHICS_BUILTIN(F_DrawLineWidth) {
  GRAPHICS_NEED(5);
  GR_Draw_LineWidth(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4));
}
GRAPHICS_BUILTIN(F_DrawLineColour) {
  GRAPHICS_NEED(6);
  GR_Draw_LineColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                     Graphics_ColourArg(args, 4), Graphics_ColourArg(args, 5));
}
GRAPHICS_BUILTIN(F_DrawLineWidthColour) {
  GRAPHICS_NEED(7);
  GR_Draw_LineWidthColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                          Arg_Float(args, 4), Graphics_ColourArg(args, 5), Graphics_ColourArg(args, 6));
}
GRAPHICS_BUILTIN(F_DrawRectangle) {
  GRAPHICS_NEED(5);
  GR_Draw_Rectangle(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Bool(args, 4));
}
GRAPHICS_BUILTIN(F_DrawRectangleColour) {
  GRAPHICS_NEED(9);
  GR_Draw_RectangleColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                          Graphics_ColourArg(args, 4), Graphics_ColourArg(args, 5), Graphics_ColourArg(args, 6),
                          Graphics_ColourArg(args, 7), Arg_Bool(args, 8));
}
GRAPHICS_BUILTIN(F_DrawRoundRect) {
  GRAPHICS_NEED(5);
  GR_Draw_RoundRect(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), 10, 10,
                    Arg_Bool(args, 4));
}
GRAPHICS_BUILTIN(F_DrawRoundRectExt) {
  GRAPHICS_NEED(7);
  GR_Draw_RoundRect(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                    Arg_Float(args, 5), FloatFlag(args, 6));
}
GRAPHICS_BUILTIN(F_DrawRoundRectColour) {
  GRAPHICS_NEED(7);
  GR_Draw_RoundRectColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), 10, 10,
                          Graphics_ColourArg(args, 4), Graphics_ColourArg(args, 5), Arg_Bool(args, 6));
}
GRAPHICS_BUILTIN(F_DrawRoundRectColourExt) {
  GRAPHICS_NEED(9);
  GR_Draw_RoundRectColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                          Arg_Float(args, 4), Arg_Float(args, 5), Graphics_ColourArg(args, 6),
                          Graphics_ColourArg(args, 7), Arg_Bool(args, 8));
}
GRAPHICS_BUILTIN(F_DrawTriangle) {
  GRAPHICS_NEED(7);
  GR_Draw_Triangle(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                   Arg_Float(args, 5), FloatFlag(args, 6));
}
GRAPHICS_BUILTIN(F_DrawTriangleColour) {
  GRAPHICS_NEED(10);
  GR_Draw_TriangleColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                         Arg_Float(args, 4), Arg_Float(args, 5), Graphics_ColourArg(args, 6),
                         Graphics_ColourArg(args, 7), Graphics_ColourArg(args, 8), Arg_Bool(args, 9));
}
GRAPHICS_BUILTIN(F_DrawCircle) {
  GRAPHICS_NEED(4);
  GR_Draw_Circle(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Bool(args, 3));
}
GRAPHICS_BUILTIN(F_DrawCircleColour) {
  GRAPHICS_NEED(6);
  GR_Draw_CircleColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Graphics_ColourArg(args, 3),
                       Graphics_ColourArg(args, 4), Arg_Bool(args, 5));
}
GRAPHICS_BUILTIN(F_DrawEllipse) {
  GRAPHICS_NEED(5);
  GR_Draw_Ellipse(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Bool(args, 4));
}
GRAPHICS_BUILTIN(F_DrawEllipseColour) {
  GRAPHICS_NEED(7);
  GR_Draw_EllipseColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                        Graphics_ColourArg(args, 4), Graphics_ColourArg(args, 5), Arg_Bool(args, 6));
}
GRAPHICS_BUILTIN(F_DrawArrow) {
  GRAPHICS_NEED(5);
  GR_Draw_Arrow(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4));
}
GRAPHICS_BUILTIN(F_DrawButton) {
  GRAPHICS_NEED(5);
  GR_Draw_Button(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Bool(args, 4));
}
GRAPHICS_BUILTIN(F_DrawHealthbar) {
  GRAPHICS_NEED(11);
  const uint32_t minColour = Graphics_ColourArg(args, 6), maxColour = Graphics_ColourArg(args, 7);
  GR_Draw_Healthbar(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                    Graphics_ColourArg(args, 5), minColour, Colour_Merge(int32_t(minColour), int32_t(maxColour), 0.5f),
                    maxColour, Arg_Int32(args, 8), Arg_Bool(args, 9), Arg_Bool(args, 10));
}
// The path itself belongs to the world: the scene draws it.
GRAPHICS_BUILTIN(F_DrawPath) {
  GRAPHICS_NEED(4);
  const int32_t path = Arg_Int32(args, 0);
  const bool absolute = Arg_Bool(args, 3);
  const float x = absolute ? 0.0f : Arg_Float(args, 1), y = absolute ? 0.0f : Arg_Float(args, 2);
  const GraphicsWorldSource& world = Graphics_WorldSource();
  if (world.drawPath == nullptr || !world.drawPath(path, x, y, absolute))
    Error_Report("Trying to drawn non-existing path.", false);
}
GRAPHICS_BUILTIN(F_DrawSetCirclePrecision) {
  GRAPHICS_NEED(1);
  GR_Draw_SetCirclePrecision(Arg_Int32(args, 0));
}
GRAPHICS_BUILTIN(F_DrawPrimitiveBegin) {
  GRAPHICS_NEED(1);
  GR_Primitive_Begin(Arg_Int32(args, 0), -1);
}
GRAPHICS_BUILTIN(F_DrawPrimitiveBeginTexture) {
  GRAPHICS_NEED(2);
  GR_Primitive_Begin(Arg_Int32(args, 0), Arg_PtrOrInt(args, 1));
}
GRAPHICS_BUILTIN(F_DrawVertex) {
  GRAPHICS_NEED(2);
  GR_Primitive_Vertex(Arg_Float(args, 0), Arg_Float(args, 1));
}
GRAPHICS_BUILTIN(F_DrawVertexColour) {
  GRAPHICS_NEED(4);
  GR_Primitive_VertexColour(Arg_Float(args, 0), Arg_Float(args, 1), Graphics_ColourArg(args, 2), Arg_Float(args, 3));
}
GRAPHICS_BUILTIN(F_DrawVertexTexture) {
  GRAPHICS_NEED(4);
  GR_Primitive_VertexTexture(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3));
}
GRAPHICS_BUILTIN(F_DrawVertexTextureColour) {
  GRAPHICS_NEED(6);
  GR_Primitive_VertexTextureColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                   Graphics_ColourArg(args, 4), Arg_Float(args, 5));
}
GRAPHICS_BUILTIN(F_DrawPrimitiveEnd) {
  GRAPHICS_NEED(0);
  GR_Primitive_End();
}

// clang-format off
static const BuiltinSpec kShapes[] = {
    {"draw_point", F_DrawPoint, 2, false},
    {"draw_point_color", F_DrawPointColour, 3, true},      {"draw_point_colour", F_DrawPointColour, 3, true},
    {"draw_line", F_DrawLine, 4, false},                   {"draw_line_width", F_DrawLineWidth, 5, false},
    {"draw_line_color", F_DrawLineColour, 6, true},        {"draw_line_colour", F_DrawLineColour, 6, true},
    {"draw_line_width_color", F_DrawLineWidthColour, 7, true},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7, true},
    {"draw_rectangle", F_DrawRectangle, 5, false},
    {"draw_rectangle_color", F_DrawRectangleColour, 9, true},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9, true},
    {"draw_roundrect", F_DrawRoundRect, 5, false},         {"draw_roundrect_ext", F_DrawRoundRectExt, 7, false},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7, true},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7, true},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9, true},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9, true},
    {"draw_triangle", F_DrawTriangle, 7, false},
    {"draw_triangle_color", F_DrawTriangleColour, 10, true},
    {"draw_triangle_colour", F_DrawTriangleColour, 10, true},
    {"draw_circle", F_DrawCircle, 4, false},
    {"draw_circle_color", F_DrawCircleColour, 6, true},    {"draw_circle_colour", F_DrawCircleColour, 6, true},
    {"draw_ellipse", F_DrawEllipse, 5, false},
    {"draw_ellipse_color", F_DrawEllipseColour, 7, true},  {"draw_ellipse_colour", F_DrawEllipseColour, 7, true},
    {"draw_arrow", F_DrawArrow, 5, false},                 {"draw_button", F_DrawButton, 5, false},
    {"draw_healthbar", F_DrawHealthbar, 11, false},
    {"draw_path", F_DrawPath, 4, false},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, true},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, true},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, true},
    {"draw_vertex", F_DrawVertex, 2, true},
    {"draw_vertex_color", F_DrawVertexColour, 4, true},    {"draw_vertex_colour", F_DrawVertexColour, 4, true},
    {"draw_vertex_texture", F_DrawVertexTexture, 4, true},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, true},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, true},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0, true},
};
// clang-format on

}  // namespace

void graphics_detail::RegisterShapeFunctions() { Builtin_RegisterTable(kShapes); }
