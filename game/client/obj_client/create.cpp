// The client's start-up, once a run, when the world room first starts after
// the login: the client's state, the globals the world shares, the local
// player and the GUI windows, the world's fixed objects and effects; it
// tells the server the world has been entered and arms the periodic
// traffic. The steps keep their order: each object's creation sees what was
// set before it.
#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client.h"
#include "client/data/client_version.h"
#include "client/gamepad.h"
#include "combat/damage.h"
#include "fireworks/fireworks.h"
#include "monsters/boss_battle.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"
#include "windows/gui_windows.h"
#include "world/world_map.h"

namespace game {

GAME_VARS(_packet_count, _packet_numsec, _packet_timer, fpshelper, spawn_x, spawn_y, lootbox, particles, resisttimer,
          equiptimer, _current_claims, sailor_fuse_effect, dots, dot_info_result, dinfo);
GAME_VAR_AS(dit, "__dit");
GAME_VAR_AS(dit_active, "__dit_active");
GAME_VAR_AS(dit_time, "__dit_time");
GAME_VAR_AS(dit_range, "__dit_range");
GAME_VAR_AS(clean_init, "__clean_init");
GAME_VAR_AS(showrares, "__showrares");
GAME_VAR_AS(pps, "__pps");
GAME_VAR_AS(ws_2, "___ws_2");
GAME_VAR_AS(ws_3, "___ws_3");
GAME_VARS(longeye, arena_view, showrealfps, got221, info_190, info_191, info_192, info_193, info_194, info_195,
          info_196, info_197, info_end, showthisevent, howmanyevents, tooltipd, timesincelast, logout, escquit, esctime,
          typing, typing_to, chatsize, chatnew, online, _remix_start_datetime, _remix_end_datetime, _remix_active,
          _remix_recount, _remix_secondsleft, _remix_texttime, moving, hb_moving, agss, ags_init);
GAME_VARS(world_wait);
GAME_VARS(clients, livemonsters, decoys, chat, chat_start, pong, ping, item_to_array, items, monster_to_array, monsters,
          guip2, movingitem, movingsprite, prevtype, prevslot, iunique, movingcount, hbm_name, hbm_sprite, hbm_type,
          hbm_slot, hbm_count, hbm_level, ctrltext, debug1, debug2, debug3, debug4, debug5, debug6, debug8);
GAME_VARS(server_cooldowns, server_xp, server_respawns, server_drop_rate, server_attack_speed, cooldowns, xp_rate,
          respawns, drop_rate, attack_speed, status, mod_spawn, mod_moveplayer, mod_move, mod_spawn_fool,
          server_debugging, debugging, cloudspeed, cloud, firework, shopname, gui, auto_pingr, player_abilities);
GAME_VARS(billboard_option, doorbell_update, blocklist, friendlist, showchat, showsnow, snownum, placing_platform,
          platform_type, gui_display, snow_display, combat, combo_key1, combo_key2, combo_key3, combo_key4, combo_key5,
          combo_alpha, screen_message, screen_message_type, screen_message_color, screen_message_line1,
          screen_message_line2, combo_display_color, spectating, spectate_who, spectate_id, ie_type, ie_size,
          ie_display, ie2_timer_start, ie2_inc, ie2_max, ie2_display, public_merchant_items, private_merchant_items,
          ruzer, usedmerchant, fireworks);
GAME_VARS(name, s1_trigger1, swx, swy, gamepad, gamepad_vibration, screen_shake_hp, showdamage, emotes, emote_key,
          damage_numbers, chat_dim_level, chat_dim_timer, chat_dim_timer_setting, castlefire_display, event_valentines,
          event_patricks, event_henrybd, event_ham, ii_js_map, last_iwheel);
GAME_VARS(circle_shop_1, circle_shop_2, circle_shop_3, circle_shop_1_price, circle_shop_2_price, circle_shop_3_price,
          cbt_initial, show_miniboss_notifications, _captain_rage_notif, mn_depth, hatfusing, weaponfusing, storage,
          cc_cdata, s_dart_length, s_dart_cd, s_dart_speed, init_bb_info, init_bb_info_e, phase, p3_extra, iinfo,
          potions, ss_pi, potions_cooldown, potions_speed, potions_jump, potions_impatience, potions_strength, event_im,
          event_tembal);

namespace {

// The castle's eleven platforms, in their order of creation.
struct Platform {
  int x, y, sprite;
};
constexpr Platform kCastlePlatforms[] = {
    {44416, 8544, spr_castleplat_1}, {45120, 8416, spr_castleplat_1}, {45216, 8672, spr_castleplat_1},
    {45824, 8832, spr_castleplat_1}, {46368, 8544, spr_castleplat_1}, {44960, 8896, spr_castleplat_2},
    {45952, 8544, spr_castleplat_3}, {45408, 8480, spr_castleplat_4}, {45408, 8288, spr_castleplat_5},
    {38496, 8816, spr_castleplat_6}, {39456, 8816, spr_castleplat_6},
};

void ClearTexts(Me me, std::initializer_list<const Var*> variables) {
  for (const Var* v : variables) me[*v] = "";
}

}  // namespace

GAME_EVENT(obj_client, Create, 0) {
  // 1. Message counting, distance culling, and the globals no one set yet.
  // clang-format off
  SetEach(me, {{_packet_count, 0}, {_packet_numsec, 0}, {_packet_timer, 1}, {dit, 15}, {dit_active, 1}, {dit_time, 1},
               {dit_range, 2000}, {clean_init, 0}, {showrares, 1}});
  // clang-format on
  global[fpshelper] = 0;

  // 2.
  qel_release_mode(false);
  window_set_cursor(cr_default);
  draw_set_circle_precision(64);

  // 3. The local player, where the login data put it.
  instance_create(global[spawn_x], global[spawn_y], obj_player);

  // 4. The equip cooldown holds until the windows below exist (step 19).
  global[lootbox][0] = 0;
  global[particles] = 1;
  global[resisttimer] = 900;
  global[equiptimer] = 150;
  me[pps] = 0;
  me[_current_claims] = "";
  me[sailor_fuse_effect] = 1;

  // 5. The damage-over-time table, from the login data.
  for (int row = 0; row < 3; ++row) me[dots](row, 0) = -1;
  me[dot_info_result] = global[dinfo];
  save_dot_info();

  // 6. Overlays, the connection's watchdog, the chat entry, the timed event.
  SetEach(me, {{longeye, 0}, {arena_view, 0}, {showrealfps, 0}, {got221, 0}, {world_wait, 0}});
  ClearTexts(me, {&info_190, &info_191, &info_192, &info_193, &info_194, &info_195, &info_196, &info_197, &info_end});
  // clang-format off
  SetEach(me, {{showthisevent, 0}, {howmanyevents, 0}, {tooltipd, 2}, {timesincelast, 0}, {logout, 0}, {escquit, 0},
               {esctime, 30}, {typing, 0}, {typing_to, 0}});
  // clang-format on
  me[chatsize] = real(global[chatsize]);
  me[chatnew] = 0;
  me[online] = 0;
  me[_remix_start_datetime] = date_current_datetime();
  me[_remix_end_datetime] = date_current_datetime();
  SetEach(me, {{_remix_active, 0}, {_remix_recount, 30}, {_remix_secondsleft, 600}, {_remix_texttime, "10:00"}});
  global[moving] = 0;
  global[hb_moving] = 0;
  me[agss] = "";
  me[ags_init] = 0;

  // 7. The other players, the monsters and the decoys of the world.
  me[clients] = ds_map_create();
  me[livemonsters] = ds_map_create();
  me[decoys] = ds_map_create();

  // 8. The chat log's first line names the game and this client.
  me[chat](0, kChatStamp) = 0;
  me[chat](0, kChatChannel) = 4;
  me[chat](0, kChatName) = "Vesk";
  me[chat](0, kChatPiece) = kClientVersion;
  SetEach(me, {{chat_start, 0}, {pong, 0}, {ping, 0}, {keyboard_lastkey, -1}});

  // 9. The item and monster tables come later from the server.
  me[item_to_array] = 0;
  global[items] = "";
  me[monster_to_array] = 0;
  global[monsters] = "";

  // 10. The inventory where the player left it (fields 5 and 6 of the saved
  // window positions), and the hotbar.
  const Value inventoryX = real(get_word(global[guip2], 5, kUnderscore));
  instance_create(inventoryX, real(get_word(global[guip2], 6, kUnderscore)), obj_inventory);
  instance_create(250, 0, obj_hotbar);

  // 11. Nothing is being dragged; the server's rates; the staff level.
  // clang-format off
  SetEach(global, {{movingitem, ""}, {movingsprite, ""}, {prevtype, ""}, {prevslot, ""}, {iunique, ""},
                   {movingcount, 0}, {hbm_name, ""}, {hbm_sprite, ""}, {hbm_type, ""}, {hbm_slot, ""}, {hbm_count, 0},
                   {hbm_level, 0}, {ctrltext, ""}});
  // clang-format on
  ClearTexts(me, {&debug1, &debug2, &debug3, &debug4, &debug5, &debug6, &debug8});
  SetEach(me, {{server_cooldowns, global[cooldowns]},
               {server_xp, global[xp_rate]},
               {server_respawns, global[respawns]},
               {server_drop_rate, global[drop_rate]},
               {server_attack_speed, global[attack_speed]},
               {status, global[status]}});

  // 12. The staff tools. The player list is kept from staff level 90 on,
  // where the networking event starts filling it.
  if (me[status] > 90) {
    me[mod_spawn] = 0;
    me[mod_moveplayer] = 0;
    me[mod_spawn_fool] = 0;
  } else {
    me[mod_spawn] = "";
    me[mod_spawn_fool] = "";
    me[mod_moveplayer] = "";
  }
  if (me[status] >= 90) me[mod_move] = ds_list_create();

  // 13. Only the text "1" switches the server's debug mode on.
  me[server_debugging] = global[debugging] == "1" ? "true" : "false";

  // 14. Clouds; the save, sync and ping cycles.
  me[cloudspeed] = 1;
  me[cloud] = 30;
  me[alarm][0] = 1800;
  me[alarm][4] = 900;
  me[alarm][8] = 300;

  // 15.
  global[firework] = "";
  global[shopname] = "";
  global[gui] = "inventory";
  me[auto_pingr] = 0;
  me[player_abilities][0] = "";

  // 16. The sound emitter, the position reports, the billboard, the
  // Christmas snow.
  CreateSoundEmitter(me);
  me[alarm][5] = 150;
  global[billboard_option] = "spr_billboard_blank";
  init_doorbells();
  StartChristmasSnow();

  // 17. The block and friend lists, from the saved names.
  global[doorbell_update] = "";
  global[blocklist] = "";
  global[friendlist] = "";
  init_blocklist();
  init_friendlist();

  // 18. Display, combo and overlay settings; item displays; merchants.
  me[showchat] = 1;
  SetEach(global, {{showsnow, 0}, {snownum, 3}, {placing_platform, 0}, {platform_type, ""}, {gui_display, 1}});
  // clang-format off
  SetEach(me, {{snow_display, 0}, {combat, "combo"}, {combo_key1, "S"}, {combo_key2, "D"}, {combo_key3, "Q"},
               {combo_key4, "W"}, {combo_key5, "E"}, {combo_alpha, 1}, {screen_message, 0}, {screen_message_type, 0}});
  // clang-format on
  ClearTexts(me, {&screen_message_color, &screen_message_line1, &screen_message_line2});
  me[combo_display_color] = 0;
  init_firework_displays();  // the shared firework effects, before any firework message
  me[spectating] = 0;
  me[spectate_who] = "";
  me[spectate_id] = "";
  // clang-format off
  SetEach(global, {{ie_type, 3}, {ie_size, 0}, {ie_display, 0}, {ie2_timer_start, 1}, {ie2_inc, 1}, {ie2_max, 20},
                   {ie2_display, 0}, {firework, "spr_firework_1_random"}, {public_merchant_items, ""},
                   {private_merchant_items, ""}, {ruzer, ""}, {usedmerchant, 0}, {fireworks, 1}});
  // clang-format on

  // 19. The two scenery regions, the combo bar (it reads the combo keys),
  // the window's place, the gamepad, the emotes, the chat dimming.
  const Value gardens = instance_create(29248, 9344, obj_sr);
  of(gardens)[name] = "gc1";
  of(gardens)[mask_index] = spr_sr_gc_0;
  const Value castle = instance_create(43888, 9184, obj_sr);
  of(castle)[name] = "cu";
  of(castle)[sprite_index] = spr_sr_cu_0;
  global[s1_trigger1] = 0;
  instance_create(0, 0, obj_combo);
  global[swx] = window_get_x();
  global[swy] = window_get_y();
  global[gamepad] = 0;
  check_gamepad();
  me[gamepad_vibration] = 1;
  me[screen_shake_hp] = 1;
  global[showdamage] = 1;
  global[emotes][0] = -1;
  instance_create(0, 0, obj_emotes);
  me[emote_key] = 192;
  global[damage_numbers] = 1;
  me[chat_dim_level] = 1;
  me[chat_dim_timer] = 5400;
  me[chat_dim_timer_setting] = 5400;
  global[equiptimer] = 0;

  // 20. The castle's platforms; the damage-over-time resist point.
  for (const Platform& p : kCastlePlatforms) {
    const Value platform = instance_create(p.x, p.y, obj_castleplat);
    of(platform)[sprite_index] = p.sprite;
    of(platform)[mask_index] = p.sprite;
  }
  instance_create(39040, 8864, obj_dotresist);

  // 21. The world has been entered: the server may speak.
  Outgoing ready(to_server::SESSION_READY);
  ready.u8(1);
  ready.send();

  // 22.
  CreateCastleFire(me);
  me[castlefire_display] = 1;

  // 23. Seasonal events; the interaction wheel and the prompt window.
  SetEach(global, {{event_valentines, 0}, {event_patricks, 0}, {event_henrybd, 0}, {event_ham, 0}});
  me[ii_js_map] = "";
  me[mod_spawn_fool] = 0;
  instance_create(0, 0, obj_iwheel);
  instance_create(0, 0, obj_prompt);
  global[last_iwheel] = "";

  // 24. The circle shop's item and price lists, and the circle and fusion
  // windows.
  for (const Var* list : {&circle_shop_1, &circle_shop_2, &circle_shop_3, &circle_shop_1_price, &circle_shop_2_price,
                          &circle_shop_3_price}) {
    me[*list] = ds_list_create();
  }
  MakeClientWindows();

  // 25.
  SetEach(me, {{cbt_initial, 1},
               {show_miniboss_notifications, 1},
               {mn_depth, -1000000},
               {hatfusing, 0},
               {weaponfusing, 0},
               {storage, 0},
               {cc_cdata, ""}});

  // 26. The falling snow; the dash.
  CreateFallingSnow(me);
  me[s_dart_length] = 130;
  me[s_dart_cd] = 1;
  me[s_dart_speed] = 5;

  // 27. A boss battle in progress: its object, and past its first stage
  // its place in the world.
  if (global[init_bb_info] > 0) {
    instance_create(0, 0, obj_bb);
    of(obj_bb)[phase] = 1;
    if (global[init_bb_info] > 1) {
      of(obj_bb)[x] = 83550;
      of(obj_bb)[y] = 9872;
      progress_bb(global[init_bb_info]);
      of(obj_bb)[p3_extra] = global[init_bb_info_e];
    }
  }

  // 28. The potions window, then the potions' values from the login data.
  const Value potionsWindow = instance_create(0, 0, obj_potions);
  of(potionsWindow)[iinfo] = global[potions];
  me[potions_cooldown] = real(get_word(global[ss_pi], 2, kColon));
  me[potions_speed] = real(get_word(global[ss_pi], 3, kColon));
  me[potions_jump] = real(get_word(global[ss_pi], 4, kColon));
  me[potions_impatience] = real(get_word(global[ss_pi], 5, kColon));
  me[potions_strength] = 1;

  // 29.
  SetEach(me, {{ws_2, 0}, {ws_3, 0}, {_captain_rage_notif, 0}, {event_im, global[event_tembal]}});

  // 30.
  instance_create(200, 300, obj_collection);
}

}  // namespace game
