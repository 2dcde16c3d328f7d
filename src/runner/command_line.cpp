#include "command_line.h"

#include <cstring>

#include "core/value.h"
#include "debugger/debugger.h"
#include "platform/env.h"

namespace {

constexpr size_t kMaxTokenBytes = 4095;
constexpr size_t kMaxParameters = 100;

std::vector<std::string> g_parameters;

bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

void ResetPerPassDefaults(RunnerOptions& o) {
  o.debug = false;
  o.debugFlags = 0;
  o.trace = false;
  o.vmTrace = false;
  o.blockExtensionCalls = false;
  o.record = false;
  o.playback = false;
  o.codeExecution = true;
  o.noAudio = false;
  o.inAWindow = false;
}

void TakeLaunchLink(RunnerOptions& o, const std::string& token) {
  constexpr std::string_view kScheme = "vazuvizi:";
  constexpr std::string_view kSchemeSlashes = "vazuvizi://";
  std::string_view rest(token);
  rest.remove_prefix(rest.starts_with(kSchemeSlashes) ? kSchemeSlashes.size() : kScheme.size());
  if (rest.ends_with('/')) rest.remove_suffix(1);
  o.launchArguments = std::string(rest);
}

}  // namespace

RunnerOptions& Runner_Options() {
  static RunnerOptions options;
  return options;
}

const std::vector<std::string>& Runner_Parameters() { return g_parameters; }

size_t Runner_NextToken(const char* line, size_t position, std::string* token) {
  const auto* p = reinterpret_cast<const unsigned char*>(line);
  while (p[position] != 0 && IsSeparator(p[position])) ++position;
  std::string text;
  bool quoted = false;
  for (; p[position] != 0; ++position) {
    const unsigned char c = p[position];
    if (!quoted && IsSeparator(c)) break;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // Longer tokens are cut at the buffer size; the rest of it is skipped.
    if (text.size() < kMaxTokenBytes) text.push_back(char(c));
  }
  if (g_parameters.size() < kMaxParameters) g_parameters.push_back(text);
  if (token) *token = std::move(text);
  return position;
}

int Runner_ParseCommandLine(const char* line) {
  RunnerOptions& o = Runner_Options();
  ResetPerPassDefaults(o);
  if (line == nullptr || *line == '\0') return 0;
  g_parameters.clear();

  const size_t end = std::strlen(line);
  size_t position = 0;
  int last = 0;
  std::string token;
  auto value = [&]() {
    std::string v;
    position = Runner_NextToken(line, position, &v);
    return v;
  };
  while (position < end) {
    position = Runner_NextToken(line, position, &token);
    if (token.empty() && position >= end) break;
    int handled = 1;
    if (token == "-debug") {
      if (o.gamePath.empty()) {
        o.debug = true;
        o.debugFlags = 2;
      }
    } else if (token == "-trace") {
      o.trace = true;
    } else if (token == "-vmtrace") {
      o.vmTrace = true;
    } else if (token == "-ext") {
      o.blockExtensionCalls = true;
    } else if (token == "-noerrors") {
      o.noErrors = true;
    } else if (token == "-oldexec") {
      o.codeExecution = false;
    } else if (token == "-noaudio") {
      o.noAudio = true;
    } else if (token == "-inawindow") {
      o.inAWindow = true;
    } else if (token == "-game") {
      o.gamePath = value();
    } else if (token == "-exit") {
      o.exitGame = value();
    } else if (token == "-dir") {
      o.directory = value();
    } else if (token == "-record") {
      o.record = true;
      o.recordFile = value();
    } else if (token == "-playback") {
      o.playback = true;
      o.playbackFile = value();
    } else if (token == "-steam") {
      o.steam = true;
    } else if (token == "-software") {
      o.softwareVertexProcessing = true;
    } else if (token == "-intel") {
      o.intelWorkarounds = true;
    } else if (token == "-audiodebug") {
      o.debugFlags |= 16;
    } else if (token == "-networkdebug") {
      o.networkDebug = true;
    } else if (token == "-vanillaGFX") {
      o.vanillaGraphics = true;
    } else if (token == "-output") {
      o.outputFile = value();
    } else if (token == "-debugoutput") {
      o.debugOutputFile = value();
    } else if (token == "-headless") {
      o.headless = true;
    } else if (token == "-profiledump") {
      o.profileDumpFile = value();
      o.profileFrames = Text_ToInt32(value().c_str(), 10);
    } else if (token == "-sleepmargin") {
      o.sleepMargin = Text_ToInt32(value().c_str(), 10);
      o.sleepMarginSet = true;
    } else if (token == "-multivb") {
      o.multipleVertexBuffers = true;
      o.vertexBufferMethodSet = true;
    } else if (token == "-novb") {
      o.noVertexBuffer = true;
      o.vertexBufferMethodSet = true;
    } else if (token == "-compresstextures") {
      o.compressTextures = true;
    } else if (token == "-manualvsync") {
      o.manualVsync = true;
    } else if (token == "-nodirectinput") {
      o.noDirectInput = true;
    } else if (token == "-debugger") {
      o.debuggerPort = Text_ToInt32(value().c_str(), 10);
    } else if (token == "-debuggeraddress") {
      o.debuggerAddress = value();
    } else if (token == "-debuggertoken") {
      o.debuggerToken = value();
    } else if (token == "-debuggerwait") {
      o.debuggerWait = true;
    } else if (token.starts_with("vazuvizi:")) {
      TakeLaunchLink(o, token);
    } else {
      handled = 0;
    }
    if (handled) last = handled;
  }
  return last;
}

std::string Runner_JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line.push_back(' ');
    const std::string_view arg(argv[i]);
    const bool needsQuotes = arg.empty() ||
                             arg.find_first_of(std::string_view(" \t\n\v\f\r", 6)) != std::string_view::npos;
    if (needsQuotes) line.push_back('"');
    line.append(arg);
    if (needsQuotes) line.push_back('"');
  }
  return line;
}

DebuggerOptions Runner_DebuggerOptions() {
  const RunnerOptions& options = Runner_Options();
  DebuggerOptions debugger;
  debugger.enabled = options.debuggerPort >= 0;
  debugger.port = options.debuggerPort;
  if (!options.debuggerAddress.empty()) debugger.address = options.debuggerAddress;
  debugger.token = options.debuggerToken;
  debugger.waitAtStart = options.debuggerWait;
  if (debugger.token.empty()) debugger.token = Platform_GetEnv("VESK_DEBUGGER_TOKEN").value_or("");
  return debugger;
}
