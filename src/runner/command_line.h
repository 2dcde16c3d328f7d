// The runner's command line: tokens, the parameter list the game reads, and
// the switches it sets. Parsed once per pass of the restart loop.
#pragma once

#include <string>
#include <vector>

struct DebuggerOptions;

struct RunnerOptions {
  // Restored at the start of every parse.
  bool debug = false;
  int debugFlags = 0;
  bool trace = false;
  bool vmTrace = false;
  bool blockExtensionCalls = false;
  bool record = false;
  bool playback = false;
  bool codeExecution = true;
  bool noAudio = false;
  bool inAWindow = false;

  // Kept from one pass to the next.
  bool headless = false;
  bool noErrors = false;  // the code-error dialog switch is off
  bool steam = false;
  bool softwareVertexProcessing = false;
  bool intelWorkarounds = false;
  bool networkDebug = false;
  bool vanillaGraphics = false;
  bool multipleVertexBuffers = false;
  bool noVertexBuffer = false;
  bool compressTextures = false;
  bool manualVsync = false;
  bool noDirectInput = false;
  bool sleepMarginSet = false;
  bool vertexBufferMethodSet = false;
  int sleepMargin = 10;
  int profileFrames = 0;
  std::string gamePath;
  std::string exitGame;
  std::string directory;
  std::string recordFile;
  std::string playbackFile;
  std::string outputFile;
  std::string debugOutputFile;
  std::string profileDumpFile;
  std::string launchArguments;  // from a "vazuvizi:" link
  // The remote debugger: "-debugger <port>" opens its server, on loopback
  // unless "-debuggeraddress <address>" names another; "-debuggertoken
  // <token>" (else VESK_DEBUGGER_TOKEN) is what a debugger must present.
  int debuggerPort = -1;
  std::string debuggerAddress;
  std::string debuggerToken;
  // "-debuggerwait": an object-script game waits at its start until the
  // debugger releases it (the resume command).
  bool debuggerWait = false;
};

RunnerOptions& Runner_Options();
// The remote debugger's options: "-debugger", "-debuggeraddress",
// "-debuggertoken" (else VESK_DEBUGGER_TOKEN), "-debuggerwait".
DebuggerOptions Runner_DebuggerOptions();
// Every token of the last parse, in order ("parameter_string").
const std::vector<std::string>& Runner_Parameters();

// Reads the whole command line (UTF-8). A null or empty line resets the
// per-pass defaults and leaves the parameter list as it was.
int Runner_ParseCommandLine(const char* commandLine);
// Reads one token from `position`; returns the position after it. The token
// is appended to the parameter list and, when `token` is given, stored there.
size_t Runner_NextToken(const char* commandLine, size_t position, std::string* token);
// Joins argv back into one line, quoting arguments that need it.
std::string Runner_JoinArguments(int argc, const char* const* argv);
