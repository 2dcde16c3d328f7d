// MP3 background music of the legacy sound system and the CD audio builtins,
// both spoken to the media control interface (mci.h): the music plays, the
// CD drive is never there.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio_builtin_tables.h"
#include "mci.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/save_path.h"

namespace {

int32_t g_alias = 0;
char g_errorText[1024];

// Sends a command; on an error logs `message` with the path (when given)
// and the error's text. The sequence always goes on.
void Send(const char* command, const char* message, const char* path) {
  const uint32_t code = Mci_SendString(command, nullptr, 0);
  if (code == 0) return;
  Mci_GetErrorString(code, g_errorText, sizeof g_errorText);
  if (path != nullptr) OutputConsole()->Output(message, path, g_errorText);
  else OutputConsole()->Output(message, g_errorText);
}

std::string Format(const char* format, int32_t a, int32_t b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The mode of the open music file ("" when MCI gives none).
std::string MusicMode() {
  char reply[1024] = "";
  const std::string command = Format("status MediaFile%d mode", g_alias);
  if (const uint32_t code = Mci_SendString(command.c_str(), reply, sizeof reply)) {
    Mci_GetErrorString(code, g_errorText, sizeof g_errorText);
    OutputConsole()->Output("error getting mp3 status - %s\n", g_errorText);
  }
  return reply;
}

double g_musicVolume = 1.0;

}  // namespace

void MP3_Play(const char* name, bool loop) {
  std::string path = name;
  if (name[0] != '\\' && name[0] != '/') path = LoadSave_Places().gameDirectory + "/" + name;
  // A file that played out on its own is still open (stopping leaves it);
  // it is closed here rather than kept, with its decoder, for the rest of
  // the run. The numbering goes on as before.
  if (g_alias != 0) Mci_SendString(Format("close MediaFile%d", g_alias).c_str(), nullptr, 0);
  ++g_alias;
  const std::string open = "open \"" + path + "\" type mpegvideo alias MediaFile" + std::to_string(g_alias);
  Send(open.c_str(), "error opening mp3 file %s - %s\n", path.c_str());
  Send(Format("set MediaFile%d time format milliseconds", g_alias).c_str(),
       "error opening set file time format for %s - %s\n", path.c_str());
  Send(Format("set MediaFile%d seek exactly on", g_alias).c_str(), "error opening set file seek exactly for %s - %s\n",
       path.c_str());
  Send(Format(loop ? "play MediaFile%d repeat" : "play MediaFile%d", g_alias).c_str(),
       "error playing file for %s - %s\n", path.c_str());
  MP3_SetVolume(g_musicVolume);
}

bool MP3_IsActive() {
  const std::string mode = MusicMode();
  return strcasecmp(mode.c_str(), "playing") == 0 || strcasecmp(mode.c_str(), "paused") == 0;
}

bool MP3_IsPlaying() { return strcasecmp(MusicMode().c_str(), "playing") == 0; }

void MP3_Stop() {
  if (g_alias == 0 || !MP3_IsActive()) return;
  Send(Format("seek MediaFile%d to start", g_alias).c_str(), "error stopping mp3 file seeking - %s\n", nullptr);
  Send(Format("stop MediaFile%d", g_alias).c_str(), "error stopping mp3 - %s\n", nullptr);
  Send(Format("close MediaFile%d", g_alias).c_str(), "error closing mp3 - %s\n", nullptr);
  g_alias = 0;
}

void MP3_SetVolume(double volume) {
  g_musicVolume = volume;
  if (g_alias == 0) return;
  const int32_t level = int32_t(volume * 1000);
  const std::string command = Format("setaudio MediaFile%d volume to %d", g_alias, level);
  if (const uint32_t code = Mci_SendString(command.c_str(), nullptr, 0)) {
    Mci_GetErrorString(code, g_errorText, sizeof g_errorText);
    OutputConsole()->Output("error setting mp3 volume to %g(%d) - %s\n", volume, level, g_errorText);
  }
}

void MP3_Close() { MP3_Stop(); }

int32_t MP3_AliasNumber() { return g_alias; }

// ---------------------------------------------------------------------------
// CD audio

namespace {

char g_cdReply[20];

void Cd(const std::string& command) { Mci_SendString(command.c_str(), g_cdReply, sizeof g_cdReply); }

bool CdPresent() {
  Cd("open cdaudio");
  Cd("status cdaudio media present");
  return std::strcmp(g_cdReply, "true") == 0;
}

int32_t ReplyNumber() { return int32_t(std::strtol(g_cdReply, nullptr, 10)); }

int32_t CdTrackCount() {
  Cd("open cdaudio");
  if (!CdPresent()) return 0;
  Cd("status cdaudio number of tracks");
  return ReplyNumber();
}

bool CdMode(const char* a, const char* b) {
  Cd("open cdaudio");
  if (!CdPresent()) return false;
  Cd("status cdaudio mode");
  return std::strcmp(g_cdReply, a) == 0 || (b != nullptr && std::strcmp(g_cdReply, b) == 0);
}

int32_t CdTrack() {
  Cd("open cdaudio");
  Cd("set cdaudio time format tmsf wait");
  if (!CdPresent()) return 0;
  Cd("status cdaudio position");
  const char digits[3] = {g_cdReply[0], g_cdReply[0] != '\0' ? g_cdReply[1] : '\0', '\0'};
  return int32_t(std::strtol(digits, nullptr, 10));
}

// A millisecond query between two changes of the time format.
int32_t CdMilliseconds(const char* format, const std::string& query) {
  Cd(format);
  int32_t value = 0;
  if (CdPresent()) {
    Cd(query);
    value = ReplyNumber();
  }
  Cd("set cdaudio time format tmsf wait");
  return value;
}

int32_t CdTrackPosition() {
  Cd("open cdaudio");
  Cd("set cdaudio time format tmsf wait");
  if (!CdPresent()) return 0;
  Cd("status cdaudio position");
  const size_t n = std::strlen(g_cdReply);
  auto two = [&](size_t at) {
    const char digits[3] = {g_cdReply[at], g_cdReply[at + 1], '\0'};
    return int32_t(std::strtol(digits, nullptr, 10));
  };
  const int32_t minutes = n >= 5 ? two(3) : 0;
  const int32_t seconds = n >= 8 ? two(6) : 0;
  return (minutes * 60 + seconds) * 1000;
}

void CdPlay(int32_t first, int32_t last) {
  if (!CdPresent()) return;
  Cd("set cdaudio time format tmsf wait");
  if (last < first) return;
  if (first <= 0) first = 1;
  if (last < CdTrackCount()) Cd(Format("play cdaudio from %d to %d", first, last + 1));
  else Cd(Format("play cdaudio from %d", first));
}

void CdWhenPresent(const char* command) {
  if (CdPresent()) Cd(command);
}

void CdSetPosition(int32_t ms) {
  if (!CdPresent()) return;
  Cd("set cdaudio time format milliseconds wait");
  Cd(Format(CdMode("playing", nullptr) ? "play cdaudio from %d" : "seek cdaudio to %d", ms));
  Cd("set cdaudio time format tmsf");
}

void CdSetTrackPosition(int32_t ms) {
  if (!CdPresent()) return;
  const int32_t track = CdTrack();
  if (track <= 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "%d:%d:%d", track, ms / 60000, (ms % 60000) / 1000);
  Cd("set cdaudio time format tmsf wait");
  Cd(std::string(CdMode("playing", nullptr) ? "play cdaudio from " : "seek cdaudio to ") + text);
  Cd("set cdaudio time format tmsf");
}

AUDIO_BUILTIN(F_CdInit) {
  Cd("close cdaudio");
  Cd("open cdaudio");
}
AUDIO_BUILTIN(F_CdPresent) { ResultReal(result, CdPresent() ? 1 : 0); }
AUDIO_BUILTIN(F_CdNumber) { ResultReal(result, CdTrackCount()); }
AUDIO_BUILTIN(F_CdPlaying) { ResultReal(result, CdMode("playing", nullptr) ? 1 : 0); }
AUDIO_BUILTIN(F_CdPaused) { ResultReal(result, CdMode("paused", "stopped") ? 1 : 0); }
AUDIO_BUILTIN(F_CdTrack) { ResultReal(result, CdTrack()); }
AUDIO_BUILTIN(F_CdLength) {
  Cd("open cdaudio");
  ResultReal(result, CdMilliseconds("set cdaudio time format ms wait", "status cdaudio length wait"));
}
AUDIO_BUILTIN(F_CdTrackLength) {
  const int32_t track = Arg_Int32(args, 0);
  Cd("open cdaudio");
  if (track <= 0 || track > CdTrackCount()) return ResultReal(result, 0);
  ResultReal(result, CdMilliseconds("set cdaudio time format milliseconds wait",
                                    Format("status cdaudio length track %d", track)));
}
AUDIO_BUILTIN(F_CdPosition) {
  Cd("open cdaudio");
  ResultReal(result, CdMilliseconds("set cdaudio time format milliseconds wait", "status cdaudio position"));
}
AUDIO_BUILTIN(F_CdTrackPosition) { ResultReal(result, CdTrackPosition()); }
AUDIO_BUILTIN(F_CdPlay) { CdPlay(Arg_Int32(args, 0), Arg_Int32(args, 1)); }
AUDIO_BUILTIN(F_CdStop) { CdWhenPresent("stop cdaudio"); }
AUDIO_BUILTIN(F_CdPause) { CdWhenPresent("pause cdaudio"); }
AUDIO_BUILTIN(F_CdResume) { CdWhenPresent("play cdaudio"); }
AUDIO_BUILTIN(F_CdSetPosition) { CdSetPosition(Arg_Int32(args, 0)); }
AUDIO_BUILTIN(F_CdSetTrackPosition) { CdSetTrackPosition(Arg_Int32(args, 0)); }
AUDIO_BUILTIN(F_CdOpenDoor) {
  Cd("open cdaudio");
  Cd("set cdaudio door open");
}
AUDIO_BUILTIN(F_CdCloseDoor) {
  Cd("open cdaudio");
  Cd("set cdaudio door closed");
}
AUDIO_BUILTIN(F_MciCommand) {
  char reply[256] = {};
  Mci_SendString(Arg_String(args, 0), reply, sizeof reply - 1);
  ResultText(result, reply);
}

const BuiltinSpec kMci[] = {
    {"cd_init", F_CdInit, 0, true},
    {"cd_present", F_CdPresent, 0, true},
    {"cd_number", F_CdNumber, 0, true},
    {"cd_playing", F_CdPlaying, 0, true},
    {"cd_paused", F_CdPaused, 0, true},
    {"cd_track", F_CdTrack, 0, true},
    {"cd_length", F_CdLength, 0, true},
    {"cd_track_length", F_CdTrackLength, 1, true},
    {"cd_position", F_CdPosition, 0, true},
    {"cd_track_position", F_CdTrackPosition, 0, true},
    {"cd_play", F_CdPlay, 2, true},
    {"cd_stop", F_CdStop, 0, true},
    {"cd_pause", F_CdPause, 0, true},
    {"cd_resume", F_CdResume, 0, true},
    {"cd_set_position", F_CdSetPosition, 1, true},
    {"cd_set_track_position", F_CdSetTrackPosition, 1, true},
    {"cd_open_door", F_CdOpenDoor, 0, true},
    {"cd_close_door", F_CdCloseDoor, 0, true},
    {"MCI_command", F_MciCommand, 1, true},
};

}  // namespace

void RegisterMciBuiltins() { Builtin_RegisterTable(kMci); }
