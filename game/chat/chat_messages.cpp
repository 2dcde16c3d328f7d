// The server's words in the chat log: players' chat lines with their pings,
// announcements and notices, the lines of the world's characters, the news,
// the billboard text, the remix window and the unofficial-host role. Every
// handler reads all of its fields before it decides anything.
#include <span>

#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "events/event_requests.h"
#include "players/remote_players.h"
#include "shops/data/world_npcs.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "windows/windows.h"

namespace game {

GAME_VARS(cwho, ctype, cmsg, character, status, unofficial_host, glomsg, gno, esk, wbt, cur_m, rclu, rstat,
          billboard_option, content, db_response, uh_who, uh_onoff, uh_mech, uh_oinst, uh_host, uh_cd_start, uh_cd_end);
GAME_VAR_AS(showrares, "__showrares");
GAME_VAR_AS(pc_m, "_pc_m");
GAME_VAR_AS(remix_who, "_remix_who");
GAME_VAR_AS(remix_token, "_remix_token");
GAME_VAR_AS(remix_msg, "_remix_msg");
GAME_VAR_AS(remix_start_datetime, "_remix_start_datetime");
GAME_VAR_AS(remix_end_datetime, "_remix_end_datetime");
GAME_VAR_AS(remix_secondsleft, "_remix_secondsleft");
GAME_VAR_AS(remix_active, "_remix_active");

namespace {

// The one remote-player lookup's answer when nobody has the name.
constexpr const char* kNobody = "--";

// Lines chosen by a number: the row whose number the message carries, if any.
struct NumberedLine {
  int number;
  const char* sender;
  int channel;
  const char* text;  // nullptr: the message's own text
};

void write_numbered_line(std::span<const NumberedLine> lines, const Value& number, const Value& own) {
  for (const NumberedLine& line : lines) {
    if (number == line.number) {
      display_chat(line.sender, line.channel, line.text != nullptr ? Value(line.text) : own);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Players' lines

// A player's line. Only senders of high standing (status 95 and above) and
// unofficial hosts can ping: a first word of "@" and the local name, or
// "@all", shows the line on the ping channel and flashes the window. Channel
// 10 is for staff: ordinary senders' lines on it reach only local players of
// status 91 and above. The local player's own lines come back by name.
SERVER_MESSAGE(on_chat_message) {
  me[cwho] = in.str();
  me[ctype] = in.u8();
  me[cmsg] = in.str();
  const Value sender = get_instance_from_character(me[cwho]);
  if (sender == kNobody) {
    if (NamesLocalPlayer(me[cwho], LetterCase::Ignored) && me[ctype] != 10) display_chat(me[cwho], me[ctype], me[cmsg]);
    return;
  }
  if (of(sender)[status] >= 95 || of(sender)[unofficial_host]) {
    const Value tag = "@" + string_lower(string(of(obj_player)[character]));
    const Value first = string_lower(string(get_word(me[cmsg], 1, kSpace)));
    if (first == tag || first == "@all") {
      display_chat(me[cwho], 9, me[cmsg]);
      window_flash(2, 5, 200);
    } else {
      display_chat(me[cwho], me[ctype], me[cmsg]);
    }
    return;
  }
  if (of(obj_player)[status] >= 91 || me[ctype] != 10) display_chat(me[cwho], me[ctype], me[cmsg]);
}

// A server-wide announcement. Unless the player asked to see them all, it
// shows only when its first two words are both the local name.
SERVER_MESSAGE(on_global_message) {
  me[glomsg] = in.str();
  const Value glword1 = get_word(me[glomsg], 1, kSpace);
  const Value glword2 = get_word(me[glomsg], 2, kSpace);
  if (!me[showrares]) {
    const Value mine = of(obj_player)[character];
    if (glword2 != mine || glword1 != mine) return;
  }
  display_chat("", 8, me[glomsg]);
}

// ---------------------------------------------------------------------------
// Notices and the world's characters

SERVER_MESSAGE(on_notice) {
  me[gno] = in.str();
  display_chat("Notice", 4, me[gno]);
}

SERVER_MESSAGE(on_guard_text) { display_chat("Castle Guard", 5, "I don't think I recognize you..."); }

// A notice framed by two music signs (U+266B).
SERVER_MESSAGE(on_chat_notice) {
  me[pc_m] = in.str();
  display_chat("", 8, "\u266B   " + string(me[pc_m]) + " \u266B");
}

SERVER_MESSAGE(on_boss_message) {
  static constexpr NumberedLine kSpeakers[] = {
      {1, "Elder Spirit", 7, nullptr}, {2, "Dovod GM", 4, nullptr}, {3, "Pirate Captain", 1, nullptr}};
  me[wbt] = in.u8();
  me[esk] = in.str();
  write_numbered_line(kSpeakers, me[wbt], me[esk]);
}

SERVER_MESSAGE(on_boss_text) {
  me[esk] = in.str();
  display_chat("", 8, me[esk]);
}

SERVER_MESSAGE(on_news) {
  static constexpr NumberedLine kBulletins[] = {
      {0, "BREAKING NEWS", 5,
       "Due to starvation caused by overpopulation, the Colossal Sea Urchins have gone extinct from our beaches. We "
       "will keep you updated on the situation as we get more information."},
      {1, "BREAKING NEWS", 5,
       "The Colossal Sea Urchin has come back from extinction! Beach goers reported seeing a single Colossal Sea "
       "Urchin on our beaches again!"}};
  me[cur_m] = in.u8();
  write_numbered_line(kBulletins, me[cur_m], Value());
}

SERVER_MESSAGE(on_npc_text_173) {
  me[rclu] = in.str();
  display_chat(kServerNpcName, 0, me[rclu]);
}

// The town character's arrival (1) and departure (0); 2 shows nothing.
SERVER_MESSAGE(on_npc_status) {
  me[rstat] = in.u8();
  if (me[rstat] == 0) display_chat("Disconnected", 4, string(kServerNpcName) + " has logged out.");
  if (me[rstat] == 1) display_chat("Connected", 4, string(kServerNpcName) + " has logged in.");
}

SERVER_MESSAGE(on_npc_text_175) {
  me[rclu] = in.str();
  display_chat("Elder Spirit", 7, me[rclu]);
}

// The answer behind the door the player knocked on.
SERVER_MESSAGE(on_doorbell_response) {
  static constexpr NumberedLine kAnswers[] = {{1, "", 6, "You got tricked!"}, {2, "", 6, "You got a treat!"}};
  me[db_response] = in.u8();
  if (me[db_response] == 0) {
    display_chat("", 6, choose("No one is home.", "GO AWAY!", "No one is answering."));
    return;
  }
  write_numbered_line(kAnswers, me[db_response], Value());
}

// What the billboards show; a billboard made later does not take it from here.
SERVER_MESSAGE(on_content) {
  global[billboard_option] = in.str();
  of(obj_billboard)[content] = global[billboard_option];
}

// The remix window: ten minutes from now when it names the local player
// (exactly); its text is shown whoever it names.
SERVER_MESSAGE(on_remix) {
  me[remix_who] = in.str();
  me[remix_token] = in.str();
  me[remix_msg] = in.str();
  if (me[remix_who] == of(obj_player)[character]) {
    me[remix_start_datetime] = date_current_datetime();
    me[remix_end_datetime] = date_inc_second(me[remix_start_datetime], 600);
    me[remix_secondsleft] = 600;
    me[remix_active] = 1;
  }
  display_chat("", 0, me[remix_msg]);
}

// ---------------------------------------------------------------------------
// Unofficial hosts

// "set" grants ("1") or revokes ("0") the role, the local player's with
// lines in the chat, another's silently; "countdown1 <start> <end>" runs the
// countdown for every player within 1280 pixels of the host, and the host.
SERVER_MESSAGE(on_unofficial_host) {
  me[uh_who] = in.str();
  me[uh_onoff] = in.str();
  me[uh_mech] = in.str();
  if (NamesLocalPlayer(me[uh_who], LetterCase::Ignored) && me[uh_mech] == "set") {
    if (me[uh_onoff] == "1") {
      of(obj_player)[unofficial_host] = 1;
      display_chat("", 9, "You've been granted Unofficial Host access.");
      display_chat("", 9, "You can now ping players (@Player or @all <message>");
      display_chat("/countdown", 9,
                   "Starts a visual for nearby players that by default counts down from 3 and ends with FIGHT!");
    } else if (me[uh_onoff] == "0") {
      of(obj_player)[unofficial_host] = 0;
      display_chat("", 9, "Your Unofficial Host access has been revoked.");
    }
  } else if (me[uh_mech] == "set") {
    me[uh_oinst] = get_instance_from_character(me[uh_who]);
    if (is_instance(me[uh_oinst])) {
      if (me[uh_onoff] == "1") of(me[uh_oinst])[unofficial_host] = 1;
      if (me[uh_onoff] == "0") of(me[uh_oinst])[unofficial_host] = 0;
    }
  } else if (get_word(me[uh_mech], 1, kSpace) == "countdown1") {
    // The host is named by the first word of the name.
    me[uh_host] = get_instance_from_character(get_word(me[uh_who], 1, kSpace));
    const bool near = is_instance(me[uh_host]) && instance_exists(obj_player) &&
                      point_distance(of(obj_player)[x], of(obj_player)[y], of(me[uh_host])[x], of(me[uh_host])[y]) <=
                          1280;
    if (near || me[uh_who] == of(obj_player)[character]) {
      me[uh_cd_start] = string(get_word(me[uh_mech], 2, kSpace));
      me[uh_cd_end] = string(get_word(me[uh_mech], 3, kSpace));
      unofficial_host_mech("countdown1", me[uh_cd_start], me[uh_cd_end]);
    }
  }
}

}  // namespace game
