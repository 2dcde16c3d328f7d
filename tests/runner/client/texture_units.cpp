// Units of the test client for textures made on demand: one that draws a
// sprite, flushes its texture and the whole set, prefetches it again, and
// prints how the textures the device holds change with each step.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin sprite_flush{"sprite_flush"};
game::Builtin sprite_prefetch{"sprite_prefetch"};
game::Builtin draw_texture_flush{"draw_texture_flush"};
game::Builtin game_end{"game_end"};
game::Builtin test_device_textures{"test_device_textures"};
game::Builtin background_get_texture{"background_get_texture"};
game::Builtin background_get_uvs{"background_get_uvs"};
game::Builtin font_get_texture{"font_get_texture"};
game::Builtin font_get_uvs{"font_get_uvs"};
game::Builtin texture_get_uvs{"texture_get_uvs"};
game::Builtin typeof_{"typeof"};
game::Builtin array_length_1d{"array_length_1d"};

int Live() { return test_device_textures(0).Int(); }

std::string Reals(game::Value array) {
  std::string out;
  const int n = array_length_1d(array).Int();
  for (int i = 0; i < n; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%g", i ? " " : "", RValue_ToReal(RValue_ElementForRead(array.Raw(), i)));
    out += text;
  }
  return out;
}
}  // namespace

// Each count is the change of the textures alive on the device that one
// step makes.
GAME_EVENT(obj_textures, Draw, 0) {
  int before = Live();
  auto change = [&before] {
    const int now = Live(), made = now - before;
    before = now;
    return made;
  };
  draw_sprite(0, 0, 10, 10);
  const int drawn = change();
  sprite_flush(0);
  const int flushed = change();
  draw_sprite(0, 0, 10, 10);
  const int drawnAgain = change();
  draw_texture_flush();  // every texture but those kept: fonts' and shapes' too
  change();
  draw_sprite(0, 0, 10, 10);
  const int drawnAfterAll = change();
  sprite_flush(0);
  change();
  sprite_prefetch(0);
  const int prefetched = change();
  std::printf("textures drawn %+d flushed %+d drawn again %+d after flushing all %+d prefetched %+d compressed %d\n",
              drawn, flushed, drawnAgain, drawnAfterAll, prefetched, test_device_textures(1).Int());
  game_end();
}

// The texture handles of background 0 and font 0 (both on page entries) and
// their texture coordinates; a background and a font that do not exist.
GAME_EVENT(obj_handles, Create, 0) {
  const game::Value background = background_get_texture(0), font = font_get_texture(0);
  std::printf("handles %s %s\n", typeof_(background).Text(), typeof_(font).Text());
  std::printf("background uvs %s\n", Reals(background_get_uvs(0, 0)).c_str());
  std::printf("its handle's uvs %s\n", Reals(texture_get_uvs(background)).c_str());
  std::printf("font uvs %s\n", Reals(font_get_uvs(0, 0)).c_str());
  std::printf("missing %s %s\n", typeof_(background_get_uvs(9, 0)).Text(), typeof_(font_get_texture(9)).Text());
}
