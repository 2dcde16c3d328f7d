// The runner's builtin variables that the game reads and writes, declared
// once: `me[x]`, `me[alarm][0] = 30`, `of(obj_player)[y]`. Keep the list sorted.
#pragma once

#include "core/game_api.h"

#define GAME_BUILTIN_VARIABLES(X) \
  X(alarm)                        \
  X(application_surface)          \
  X(argument_count)               \
  X(async_load)                   \
  X(background_color)             \
  X(background_visible)           \
  X(bbox_bottom)                  \
  X(bbox_left)                    \
  X(bbox_right)                   \
  X(depth)                        \
  X(direction)                    \
  X(fps)                          \
  X(fps_real)                     \
  X(friction)                     \
  X(gravity)                      \
  X(hspeed)                       \
  X(id)                           \
  X(image_alpha)                  \
  X(image_angle)                  \
  X(image_blend)                  \
  X(image_index)                  \
  X(image_speed)                  \
  X(image_xscale)                 \
  X(image_yscale)                 \
  X(keyboard_lastchar)            \
  X(keyboard_lastkey)             \
  X(keyboard_string)              \
  X(mask_index)                   \
  X(mouse_x)                      \
  X(mouse_y)                      \
  X(object_index)                 \
  X(persistent)                   \
  X(phy_position_x)               \
  X(phy_position_y)               \
  X(phy_rotation)                 \
  X(phy_speed_x)                  \
  X(phy_speed_y)                  \
  X(room)                         \
  X(room_height)                  \
  X(room_width)                   \
  X(solid)                        \
  X(speed)                        \
  X(sprite_height)                \
  X(sprite_index)                 \
  X(sprite_width)                 \
  X(view_angle)                   \
  X(view_current)                 \
  X(view_hborder)                 \
  X(view_hport)                   \
  X(view_hview)                   \
  X(view_object)                  \
  X(view_vborder)                 \
  X(view_visible)                 \
  X(view_wport)                   \
  X(view_wview)                   \
  X(view_xport)                   \
  X(view_xview)                   \
  X(view_yport)                   \
  X(view_yview)                   \
  X(visible)                      \
  X(vspeed)                       \
  X(x)                            \
  X(xprevious)                    \
  X(xstart)                       \
  X(y)                            \
  X(yprevious)                    \
  X(ystart)

namespace game {
#define GAME_BUILTIN_VARIABLE_DECLARE_(name) extern const Var name;
GAME_BUILTIN_VARIABLES(GAME_BUILTIN_VARIABLE_DECLARE_)
#undef GAME_BUILTIN_VARIABLE_DECLARE_
}  // namespace game
