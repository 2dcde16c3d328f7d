// The legacy d3d builtins (3D mode, render switches, fog, primitives with
// normals, shapes, projections, the world transform and its stack) and the
// registration of the whole d3d, matrix and light family by game generation.
#include <cmath>

#include "core/builtins.h"
#include "graphics/pipeline.h"
#include "builtins_internal.h"
#include "graphics/texture.h"
#include "graphics/draw.h"
#include "lights.h"
#include "model3d.h"
#include "prim3d.h"
#include "graphics/graphics_setup.h"

namespace {

// Switches read as unsigned integers whose lowest byte counts.
bool Switch(RValue* args, int i) { return (Arg_UInt32(args, i) & 0xFF) != 0; }
int64_t Texture(RValue* args, int i) { return Arg_PtrOrInt(args, i); }

GRAPHICS_BUILTIN(F_D3DStart) {
  GRAPHICS_NEED(0);
  GR_D3D_Set3DMode(true);
  ResultReal(result, 1);
}
GRAPHICS_BUILTIN(F_D3DEnd) {
  GRAPHICS_NEED(0);
  GR_D3D_Set3DMode(false);
  ResultReal(result, 1);
}
GRAPHICS_BUILTIN(F_D3DSetPerspective) {
  GRAPHICS_NEED(1);
  GR_SetPerspectiveEnabled(Arg_UInt32(args, 0) != 0);
}
GRAPHICS_BUILTIN(F_D3DSetHidden) {
  GRAPHICS_NEED(1);
  GR_SetZTest(Switch(args, 0));
}
GRAPHICS_BUILTIN(F_D3DSetDepth) {
  GRAPHICS_NEED(1);
  GR_D3D_SetDepth(Arg_Float(args, 0));
}
GRAPHICS_BUILTIN(F_D3DSetShading) {
  GRAPHICS_NEED(1);
  GR_SetShading(Switch(args, 0));
}
// The colour is a real rounded to the nearest integer; start and end are
// kept as 16-bit values, as the device's fog range always was.
GRAPHICS_BUILTIN(F_D3DSetFog) {
  GRAPHICS_NEED(4);
  const double colour = std::nearbyint(Arg_Real(args, 1));
  const uint32_t engineColour = colour >= -2147483648.0 && colour < 4294967296.0 ? uint32_t(int64_t(colour)) : 0u;
  GR_SetFog(Switch(args, 0), engineColour, int16_t(Arg_Int32(args, 2)), int16_t(Arg_Int32(args, 3)));
}
GRAPHICS_BUILTIN(F_D3DSetCulling) {
  GRAPHICS_NEED(1);
  GR_SetCulling(Switch(args, 0));
}
GRAPHICS_BUILTIN(F_D3DSetZWriteEnable) {
  GRAPHICS_NEED(1);
  GR_SetZWrite(Switch(args, 0));
}
GRAPHICS_BUILTIN(F_D3DSetLighting) {
  GRAPHICS_NEED(1);
  GR_Light_SetLighting(Switch(args, 0));
}

GRAPHICS_BUILTIN(F_D3DPrimitiveBegin) {
  GRAPHICS_NEED(1);
  GR_Prim3D_Begin(Arg_Int32(args, 0), -1);
}
GRAPHICS_BUILTIN(F_D3DPrimitiveBeginTexture) {
  GRAPHICS_NEED(2);
  GR_Prim3D_Begin(Arg_Int32(args, 0), Texture(args, 1));
}
GRAPHICS_BUILTIN(F_D3DPrimitiveEnd) {
  GRAPHICS_NEED(0);
  GR_Prim3D_End();
}
GRAPHICS_BUILTIN(F_D3DVertex) {
  GRAPHICS_NEED(3);
  GR_Prim3D_Vertex(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2));
}
GRAPHICS_BUILTIN(F_D3DVertexColour) {
  GRAPHICS_NEED(5);
  GR_Prim3D_VertexColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Graphics_ColourArg(args, 3),
                         Arg_Real(args, 4));
}
GRAPHICS_BUILTIN(F_D3DVertexTexture) {
  GRAPHICS_NEED(5);
  GR_Prim3D_VertexTexture(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                          Arg_Float(args, 4));
}
GRAPHICS_BUILTIN(F_D3DVertexTextureColour) {
  GRAPHICS_NEED(7);
  GR_Prim3D_VertexTextureColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                Arg_Float(args, 4), Graphics_ColourArg(args, 5), Arg_Real(args, 6));
}
GRAPHICS_BUILTIN(F_D3DVertexNormal) {
  GRAPHICS_NEED(6);
  GR_Prim3D_VertexNormal(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                         Arg_Float(args, 4), Arg_Float(args, 5));
}
GRAPHICS_BUILTIN(F_D3DVertexNormalColour) {
  GRAPHICS_NEED(8);
  GR_Prim3D_VertexNormalColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                               Arg_Float(args, 4), Arg_Float(args, 5), Graphics_ColourArg(args, 6), Arg_Real(args, 7));
}
GRAPHICS_BUILTIN(F_D3DVertexNormalTexture) {
  GRAPHICS_NEED(8);
  GR_Prim3D_VertexNormalTexture(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7));
}
GRAPHICS_BUILTIN(F_D3DVertexNormalTextureColour) {
  GRAPHICS_NEED(10);
  GR_Prim3D_VertexNormalTextureColour(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                      Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7),
                                      Graphics_ColourArg(args, 8), Arg_Real(args, 9));
}

// The shapes: (x1, y1, z1, x2, y2, z2, texture, hrepeat, vrepeat, ...).
#define D3D_SHAPE(name, call)                                                                                \
  GRAPHICS_BUILTIN(name) {                                                                                   \
    GRAPHICS_NEED(9);                                                                                        \
    call(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), \
         Arg_Float(args, 5), Texture(args, 6), Arg_Float(args, 7), Arg_Float(args, 8));                      \
  }
D3D_SHAPE(F_D3DDrawBlock, GR_Draw3D_Block)
D3D_SHAPE(F_D3DDrawWall, GR_Draw3D_Wall)
D3D_SHAPE(F_D3DDrawFloor, GR_Draw3D_Floor)
#undef D3D_SHAPE
GRAPHICS_BUILTIN(F_D3DDrawCylinder) {
  GRAPHICS_NEED(11);
  GR_Draw3D_Cylinder(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                     Arg_Float(args, 5), Texture(args, 6), Arg_Float(args, 7), Arg_Float(args, 8),
                     Arg_UInt32(args, 9) != 0, Arg_Int32(args, 10));
}
GRAPHICS_BUILTIN(F_D3DDrawCone) {
  GRAPHICS_NEED(11);
  GR_Draw3D_Cone(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                 Arg_Float(args, 5), Texture(args, 6), Arg_Float(args, 7), Arg_Float(args, 8), Arg_UInt32(args, 9) != 0,
                 Arg_Int32(args, 10));
}
GRAPHICS_BUILTIN(F_D3DDrawEllipsoid) {
  GRAPHICS_NEED(10);
  GR_Draw3D_Ellipsoid(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                      Arg_Float(args, 4), Arg_Float(args, 5), Texture(args, 6), Arg_Float(args, 7), Arg_Float(args, 8),
                      Arg_Int32(args, 9));
}

GRAPHICS_BUILTIN(F_D3DSetProjection) {
  GRAPHICS_NEED(9);
  GR_D3D_SetViewLookAt(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                       Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7),
                       Arg_Float(args, 8));
}
GRAPHICS_BUILTIN(F_D3DSetProjectionExt) {
  GRAPHICS_NEED(13);
  GR_D3D_SetProjectionExt(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                          Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7),
                          Arg_Float(args, 8), Arg_Float(args, 9), Arg_Float(args, 10), Arg_Float(args, 11),
                          Arg_Float(args, 12));
}
GRAPHICS_BUILTIN(F_D3DSetProjectionOrtho) {
  GRAPHICS_NEED(5);
  GR_D3D_SetProjectionOrtho(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                            Arg_Float(args, 4));
}
GRAPHICS_BUILTIN(F_D3DSetProjectionPerspective) {
  GRAPHICS_NEED(5);
  GR_D3D_SetProjectionPerspective(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                  Arg_Float(args, 4));
}

GRAPHICS_BUILTIN(F_D3DTransformSetIdentity) {
  GRAPHICS_NEED(0);
  GR_Transform_SetIdentity();
}
#define D3D_TRANSFORM3(name, call)                                    \
  GRAPHICS_BUILTIN(name) {                                            \
    GRAPHICS_NEED(3);                                                 \
    call(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2)); \
  }
#define D3D_TRANSFORM1(name, call) \
  GRAPHICS_BUILTIN(name) {         \
    GRAPHICS_NEED(1);              \
    call(Arg_Float(args, 0));      \
  }
#define D3D_TRANSFORM4(name, call)                                                        \
  GRAPHICS_BUILTIN(name) {                                                                \
    GRAPHICS_NEED(4);                                                                     \
    call(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3)); \
  }
D3D_TRANSFORM3(F_D3DTransformSetTranslation, GR_Transform_SetTranslation)
D3D_TRANSFORM3(F_D3DTransformSetScaling, GR_Transform_SetScaling)
D3D_TRANSFORM1(F_D3DTransformSetRotationX, GR_Transform_SetRotationX)
D3D_TRANSFORM1(F_D3DTransformSetRotationY, GR_Transform_SetRotationY)
D3D_TRANSFORM1(F_D3DTransformSetRotationZ, GR_Transform_SetRotationZ)
D3D_TRANSFORM4(F_D3DTransformSetRotationAxis, GR_Transform_SetRotationAxis)
D3D_TRANSFORM3(F_D3DTransformAddTranslation, GR_Transform_AddTranslation)
D3D_TRANSFORM3(F_D3DTransformAddScaling, GR_Transform_AddScaling)
D3D_TRANSFORM1(F_D3DTransformAddRotationX, GR_Transform_AddRotationX)
D3D_TRANSFORM1(F_D3DTransformAddRotationY, GR_Transform_AddRotationY)
D3D_TRANSFORM1(F_D3DTransformAddRotationZ, GR_Transform_AddRotationZ)
D3D_TRANSFORM4(F_D3DTransformAddRotationAxis, GR_Transform_AddRotationAxis)
#undef D3D_TRANSFORM3
#undef D3D_TRANSFORM1
#undef D3D_TRANSFORM4

GRAPHICS_BUILTIN(F_D3DTransformStackClear) {
  GRAPHICS_NEED(0);
  GR_TransformStack_Clear();
}
#define D3D_STACK(name, call)   \
  GRAPHICS_BUILTIN(name) {      \
    GRAPHICS_NEED(0);           \
    ResultBool(result, call()); \
  }
D3D_STACK(F_D3DTransformStackEmpty, GR_TransformStack_IsEmpty)
D3D_STACK(F_D3DTransformStackPush, GR_TransformStack_Push)
D3D_STACK(F_D3DTransformStackPop, GR_TransformStack_Pop)
D3D_STACK(F_D3DTransformStackTop, GR_TransformStack_Top)
D3D_STACK(F_D3DTransformStackDiscard, GR_TransformStack_Discard)
#undef D3D_STACK

GRAPHICS_BUILTIN(F_D3DTransformVertex) {
  GRAPHICS_NEED(3);
  float x = Arg_Float(args, 0), y = Arg_Float(args, 1), z = Arg_Float(args, 2);
  GR_Transform_Vertex(&x, &y, &z);
  const double values[3] = {x, y, z};
  Graphics_ReturnRealArray(result, 3, values);
}

GRAPHICS_BUILTIN(F_DrawEnableAlphaBlend) {
  GRAPHICS_NEED(1);
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, uint32_t(Arg_Int32(args, 0)));
}
GRAPHICS_BUILTIN(F_DrawFlush) {
  GRAPHICS_NEED(0);
  GR_Batch_Flush();
  ResultReal(result, 0);
}
// Textures are never created on demand here, so there are no device copies
// to give back: the flush is all that is left to do.
// Textures made on demand give their device copies back (the batch is drawn
// first); they are made again when next drawn.
GRAPHICS_BUILTIN(F_DrawTextureFlush) {
  GRAPHICS_NEED(0);
  GR_Batch_Flush();
  GR_Texture_ReleaseAllDeviceCopies(false);
  ResultReal(result, 0);
}

// clang-format off
const BuiltinSpec kLegacy[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0},
    {"d3d_vertex", F_D3DVertex, 3},
    {"d3d_vertex_color", F_D3DVertexColour, 5},
    {"d3d_vertex_colour", F_D3DVertexColour, 5},
    {"d3d_vertex_texture", F_D3DVertexTexture, 5},
    {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7},
    {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7},
    {"d3d_vertex_normal", F_D3DVertexNormal, 6},
    {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8},
    {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8},
    {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8},
    {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10},
    {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10},
    {"d3d_draw_block", F_D3DDrawBlock, 9},
    {"d3d_draw_cylinder", F_D3DDrawCylinder, 11},
    {"d3d_draw_cone", F_D3DDrawCone, 11},
    {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10},
    {"d3d_draw_wall", F_D3DDrawWall, 9},
    {"d3d_draw_floor", F_D3DDrawFloor, 9},
    {"d3d_set_projection", F_D3DSetProjection, 9},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_D3DTransformSetTranslation, 3},
    {"d3d_transform_set_scaling", F_D3DTransformSetScaling, 3},
    {"d3d_transform_set_rotation_x", F_D3DTransformSetRotationX, 1},
    {"d3d_transform_set_rotation_y", F_D3DTransformSetRotationY, 1},
    {"d3d_transform_set_rotation_z", F_D3DTransformSetRotationZ, 1},
    {"d3d_transform_set_rotation_axis", F_D3DTransformSetRotationAxis, 4},
    {"d3d_transform_add_translation", F_D3DTransformAddTranslation, 3},
    {"d3d_transform_add_scaling", F_D3DTransformAddScaling, 3},
    {"d3d_transform_add_rotation_x", F_D3DTransformAddRotationX, 1},
    {"d3d_transform_add_rotation_y", F_D3DTransformAddRotationY, 1},
    {"d3d_transform_add_rotation_z", F_D3DTransformAddRotationZ, 1},
    {"d3d_transform_add_rotation_axis", F_D3DTransformAddRotationAxis, 4},
    {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0},
    {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0},
    {"d3d_transform_stack_push", F_D3DTransformStackPush, 0},
    {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0},
    {"d3d_transform_stack_top", F_D3DTransformStackTop, 0},
    {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0},
    {"d3d_transform_vertex", F_D3DTransformVertex, 3},
};
const BuiltinSpec kAlphaBlend[] = {
    {"Zarn_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, false},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, false},
};
const BuiltinSpec kFlush[] = {
    {"draw_texture_flush", F_DrawTextureFlush, 0, false},
    {"draw_flush", F_DrawFlush, 0, false},
};
// clang-format on

}  // namespace

void Function_D3D_Init(bool newStyle) {
  GR_Draw_SetStartColour(newStyle ? 0xFFFFFFFFu : 0xFF000000u);
  if (!newStyle) {
    Builtin_RegisterTable(kLegacy);
    InitModelFunctions();
    graphics_detail::RegisterLegacyLightFunctions();
    Builtin_RegisterTable(kAlphaBlend);
  }
  graphics_detail::RegisterMatrixFunctions();
  Builtin_RegisterTable(kFlush);
  if (newStyle) {
    graphics_detail::RegisterMatrixStackFunctions();
    graphics_detail::RegisterLightFunctions();
  }
}
