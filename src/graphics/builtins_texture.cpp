// Texture builtins: texture handles of sprite frames, texture coordinates,
// existence and size, sampling options, the global texture scale and the
// corner-id option of the quads.
#include <cstdint>

#include "core/value.h"
#include "core/diagnostics.h"
#include "assets/background.h"
#include "builtins_internal.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"

namespace {

// [left, top, right, bottom, x offset, y offset, x ratio, y ratio], or the
// first four alone.
void ReturnUVs(RValue& result, int64_t handle, int count = 8) {
  double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  const GR_TextureRef ref = GR_TextureHandle_Resolve(handle);
  if (ref.kind == GR_TextureRef::Entry) {
    const TexturePageEntry& e = *ref.entry;
    const TextureD3D* page = GR_Texture_GetD3D(ref.id);
    const float w = page != nullptr ? 1.0f / float(page->width) : 1.0f;
    const float h = page != nullptr ? 1.0f / float(page->height) : 1.0f;
    uvs[0] = float(e.sourceX) * w;
    uvs[1] = float(e.sourceY) * h;
    uvs[2] = float(e.sourceX + e.targetWidth) * w;
    uvs[3] = float(e.sourceY + e.targetHeight) * h;
    uvs[4] = e.targetX;
    uvs[5] = e.targetY;
    uvs[6] = e.boundingWidth != 0 ? double(e.sourceWidth) / e.boundingWidth : 1.0;
    uvs[7] = e.boundingHeight != 0 ? double(e.sourceHeight) / e.boundingHeight : 1.0;
  }
  Graphics_ReturnRealArray(result, count, uvs);
}

// The sprite of a builtin's first argument and the frame of its second (a
// negative frame is the calling instance's image_index); null after the report.
const CSprite* SpriteAndFrame(RValue* args, CInstance* self, int32_t* frame) {
  const CSprite* sprite = Sprite_Get(Arg_Int32(args, 0));
  if (sprite == nullptr) {
    Error_Report("Trying to get texture from non-existing sprite.", false);
    return nullptr;
  }
  *frame = Arg_Int32(args, 1);
  const auto imageIndex = Graphics_WorldSource().imageIndex;
  if (*frame < 0) *frame = self != nullptr && imageIndex != nullptr ? int32_t(imageIndex(self)) : 0;
  return sprite;
}

void ResultHandle(RValue& result, int32_t handle) { ResultPointer(result, reinterpret_cast<void*>(intptr_t(handle))); }

GRAPHICS_BUILTIN(F_SpriteGetTexture) {
  GRAPHICS_NEED(2);
  int32_t frame = 0;
  const CSprite* sprite = SpriteAndFrame(args, self, &frame);
  if (sprite == nullptr) return;
  if (sprite->kind == SPRITE_KIND_VECTOR || sprite->kind == SPRITE_KIND_SKELETON) {
    ResultReal(result, -1);
    Error_Report(sprite->kind == SPRITE_KIND_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                    : "sprite_get_texture: not supported for skeleton based sprites",
                 false);
    return;
  }
  ResultHandle(result, GR_SpriteFrame_Handle(*sprite, frame));
}

GRAPHICS_BUILTIN(F_SpriteGetUVs) {
  GRAPHICS_NEED(2);
  int32_t frame = 0;
  const CSprite* sprite = SpriteAndFrame(args, self, &frame);
  if (sprite == nullptr) return;
  if (sprite->kind != SPRITE_KIND_BITMAP) {
    Error_Report("sprite_get_uvs: not supported for vector sprites", false);
    return;
  }
  ReturnUVs(result, GR_SpriteFrame_Handle(*sprite, frame));
}

// The handle of a background's image; false after the report when there
// is no such background.
bool BackgroundHandle(RValue* args, int32_t* handle) {
  const CBackground* background = Background_Get(Arg_Int32(args, 0));
  if (background == nullptr) {
    Error_Report("Trying to get texture from non-existing background.", false);
    return false;
  }
  *handle = GR_Image_Handle(background->pageEntry, background->ownTexture);
  return true;
}
// The same for a font (the text area knows fonts).
bool FontHandle(RValue* args, int32_t* handle) {
  const GraphicsWorldSource& world = Graphics_WorldSource();
  if (world.fontTexture == nullptr || !world.fontTexture(Arg_Int32(args, 0), handle)) {
    Error_Report("trying to get texture from non-existing font", false);
    return false;
  }
  return true;
}

GRAPHICS_BUILTIN(F_BackgroundGetTexture) {
  GRAPHICS_NEED(1);
  if (int32_t handle = -1; BackgroundHandle(args, &handle)) ResultHandle(result, handle);
}
GRAPHICS_BUILTIN(F_FontGetTexture) {
  GRAPHICS_NEED(1);
  if (int32_t handle = -1; FontHandle(args, &handle)) ResultHandle(result, handle);
}
// The second arguments of these two are not read.
GRAPHICS_BUILTIN(F_BackgroundGetUVs) {
  GRAPHICS_NEED(2);
  if (int32_t handle = -1; BackgroundHandle(args, &handle)) ReturnUVs(result, handle);
}
GRAPHICS_BUILTIN(F_FontGetUVs) {
  GRAPHICS_NEED(2);
  if (int32_t handle = -1; FontHandle(args, &handle)) ReturnUVs(result, handle, 4);
}

GRAPHICS_BUILTIN(F_TextureGetUVs) {
  GRAPHICS_NEED(1);
  ReturnUVs(result, Arg_PtrOrInt(args, 0));
}
GRAPHICS_BUILTIN(F_TextureExists) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Texture_Exists(Arg_PtrOrInt(args, 0)) ? 1.0 : 0.0);
}
GRAPHICS_BUILTIN(F_TextureGetWidth) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Texture_GetWidthFraction(Arg_PtrOrInt(args, 0)));
}
GRAPHICS_BUILTIN(F_TextureGetHeight) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Texture_GetHeightFraction(Arg_PtrOrInt(args, 0)));
}
GRAPHICS_BUILTIN(F_TextureSetInterpolation) {
  GRAPHICS_NEED(1);
  GR_SetTextureInterpolation(Arg_Bool(args, 0));
}
GRAPHICS_BUILTIN(F_TextureSetInterpolationExt) {
  GRAPHICS_NEED(2);
  GR_SetTextureInterpolationStage(Arg_Int32(args, 0), Arg_Bool(args, 1));
}
GRAPHICS_BUILTIN(F_TextureSetRepeat) {
  GRAPHICS_NEED(1);
  GR_SetTextureRepeat(Arg_Bool(args, 0));
}
GRAPHICS_BUILTIN(F_TextureSetRepeatExt) {
  GRAPHICS_NEED(2);
  GR_SetTextureRepeatStage(Arg_Int32(args, 0), Arg_Bool(args, 1));
}
GRAPHICS_BUILTIN(F_TextureSetBlending) {
  GRAPHICS_NEED(1);
  GR_SetTextureBlending(Arg_Bool(args, 0));
}
// The device keeps every texture resident: preloading and priorities have
// nothing to change beyond checking the handle.
GRAPHICS_BUILTIN(F_TexturePreload) {
  GRAPHICS_NEED(1);
  GR_Texture_Preload(Arg_PtrOrInt(args, 0));
}
GRAPHICS_BUILTIN(F_TextureSetPriority) {
  GRAPHICS_NEED(2);
  GR_Texture_SetPriority(Arg_PtrOrInt(args, 0), Arg_UInt32(args, 1));
}
GRAPHICS_BUILTIN(F_TextureGlobalScale) {
  GRAPHICS_NEED(1);
  const int32_t scale = Arg_Int32(args, 0);
  if (scale <= 0 || (scale & (scale - 1)) != 0)
    RuntimeError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
  GR_Texture_SetGlobalScale(scale);
}
GRAPHICS_BUILTIN(F_ShaderEnableCornerId) {
  GRAPHICS_NEED(1);
  GR_SetCornerIdEnabled(Arg_Bool(args, 0));
}

static const BuiltinSpec kTexture[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2, true},
    {"background_get_texture", F_BackgroundGetTexture, 1, true},
    {"font_get_texture", F_FontGetTexture, 1, true},
    {"sprite_get_uvs", F_SpriteGetUVs, 2, true},
    {"background_get_uvs", F_BackgroundGetUVs, 2, true},
    {"font_get_uvs", F_FontGetUVs, 2, true},
    {"texture_get_uvs", F_TextureGetUVs, 1, true},
    {"texture_exists", F_TextureExists, 1, true},
    {"texture_get_width", F_TextureGetWidth, 1, true},
    {"texture_get_height", F_TextureGetHeight, 1, true},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1, true},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, true},
    {"texture_set_repeat", F_TextureSetRepeat, 1, true},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, true},
    {"texture_set_blending", F_TextureSetBlending, 1, true},
    {"texture_preload", F_TexturePreload, 1, true},
    {"texture_set_priority", F_TextureSetPriority, 2, true},
    {"texture_global_scale", F_TextureGlobalScale, 1, true},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1, true},
};

}  // namespace


void graphics_detail::RegisterTextureFunctions() { Builtin_RegisterTable(kTexture); }
