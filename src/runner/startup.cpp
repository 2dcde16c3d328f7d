#include "startup.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "audio/audio.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "ds/ds.h"
#include "files/files.h"
#include "graphics/pipeline.h"
#include "graphics/graphics_setup.h"
#include "builtins_display.h"
#include "builtins_window_services.h"
#include "scene/camera.h"
#include "world/room.h"
#include "scene/scene.h"
#include "skeleton/skeleton.h"
#include "input/input.h"
#include "net/net.h"
#include "objscript/objscript.h"
#include "actions/actions.h"
#include "particles/particles.h"
#include "physics/physics.h"
#include "resources/resources.h"
#include "savegame/savegame.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "command_line.h"
#include "display.h"
#include "frame.h"
#include "game_header.h"
#include "loader.h"
#include "runner_state.h"
#include "splash.h"
#include "wiring.h"
#include "services/extensions.h"
#include "services/interaction.h"
#include "services/services.h"
#include "stdlib/stdlib.h"
#include "steam/steam.h"
#include "text/text.h"
#include "world/instance.h"
#include "world/world_run.h"
#include "world/events.h"
#include "world/movement.h"
#include "vm/vm.h"

namespace {

// The game family: motion and collision builtins, the instance and room
// builtins, then saving and loading the game.
void RegisterGameFamily() {
  InitMotionAndCollisionFunctions();
  InitGameFunctions(Runner_Config().header.secondGeneration);
  GameSave_RegisterBuiltins();
}

// The graphics family: drawing, the tile builtins, the display and window
// builtins, skeletons, text, cameras, then the layers with their tilemaps
// (the two tilemap drawing builtins stand between the tilemap and the
// tile-word builtins).
void RegisterGraphicsFamily() {
  InitGraphicsFunctions();
  InitTileFunctions();
  InitDisplayFunctions();
  InitSkeletonFunctions();
  InitTextFunctions();
  InitCameraFunctions();
  InitLayerFunctions();
  InitTilemapDrawFunctions();
  Layer_RegisterTileWordFunctions();
  if (Runner_Config().header.secondGeneration) InitGpuFunctions();
}

// The resource family: the sprite, background and sound builtins come
// before the font builtins.
void RegisterResourceFamily() {
  Resource_RegisterFunctions(Runner_Config().header.secondGeneration);
  InitFontFunctions();
}

// The interaction family: splash settings, dialogs, the high-score table,
// then the keyboard, mouse and joystick builtins.
void RegisterInteractionFamily() { InitInteractionFunctions(Runner_Config().header.secondGeneration); }

// The platform family: Steam (started first), push notifications, the
// platform builtins, Windows 8.
void RegisterPlatformFamily() {
  InitSteamFunctions();
  InitPushFunctions();
  InitZarnFunctions();
  InitWin8Functions();
}

// The builtin families, in the order the runner registers them; a family
// whose area is not built yet has no function.
struct BuiltinFamily {
  const char* label;
  void (*registerFamily)();
};

// clang-format off
const BuiltinFamily kFamilies[] = {
    {"HighScore..", nullptr}, {"Game..", RegisterGameFamily},     {"Math..", InitMathFunctions},        {"Graphic..", RegisterGraphicsFamily},
    {"Action..", InitActionFunctions},
    {"File..", InitFileFunctions},
    {"Resource..", RegisterResourceFamily},    {"Interaction..", RegisterInteractionFamily},
    {"3D..", [] { Function_D3D_Init(Runner_Config().header.secondGeneration); }},
    {"Particle..", [] { InitParticleFunctions(Runner_Config().header.secondGeneration); }},
    {"Misc..", [] { InitMiscWorldFunctions(); InitWindowServiceFunctions(); VM_RegisterBuiltins(); }},
    {"DS..", InitDataStructureFunctions},
    {"Sound..", InitSoundFunctions},     {"Physics..", InitPhysicsFunctions},  {"Gamepad..", InitGamepadFunctions},    {"Buffers..", [] { InitBufferFunctions(); InitBufferSurfaceFunctions(); }},
    {"Networking..", InitNetworkingFunctions}, {"Shaders..", InitShaderFunctions}, {"Zarn..", RegisterPlatformFamily},
    // The hook builtins of object code close the platform builtins.
    {"", JS_RegisterHooks},
};
// clang-format on

struct PrepareStep {
  const char* label;
  bool (*prepare)();
  const char* failure;
};

bool PrepareScripts() { return Script_Prepare(reinterpret_cast<CInstance*>(Variable_GlobalObject())); }
bool PrepareObjects() {
  DebugConsole()->Output("Preparing %d objects:\n", Object_Count());
  for (int32_t i = 0; i < Object_Count(); ++i) {
    if (Object_Exists(i)) DebugConsole()->Output("\tObjects %d: %s\n", i, Object_Name(i));
  }
  Object_ResolveParents();
  return true;
}
bool Succeed() { return true; }
// The sound hardware and the engine start, then every sound is made playable.
bool PrepareSounds() {
  Sound_InitHardware(Runner_Options().noAudio, Runner_Config().options.useNewAudio);
  if (!Sound_Prepare()) return false;
  Audio_PrepareSounds();
  return true;
}
bool PrepareConstants() {
  std::vector<ConstantDefinition> definitions;
  for (const GameOptions::Constant& c : Runner_Config().options.constants) {
    definitions.push_back({c.name.c_str(), c.value.c_str()});
  }
  return Code_Constant_Prepare(definitions.data(), definitions.size());
}

const PrepareStep kPrepareSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", PrepareConstants, "Failed to define the constants."},
    {"Script_Prepare() \n", PrepareScripts, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", Succeed, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", PrepareObjects, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", Succeed, nullptr},
    {"Sound_Prepare() \n", PrepareSounds, "Failed to prepare the sounds."},
};

void Label(const char* text) { DebugConsole()->Output("%s\n", text); }

}  // namespace

void InitQELFunctions() {
  for (const BuiltinFamily& family : kFamilies) {
    DebugConsole()->Output("%s", family.label);
    if (family.registerFamily) family.registerFamily();
  }
  DebugConsole()->Output("Fini\n");
  // Every pass starts checked, whatever the previous pass's game chose.
  Platform_SetReleaseMode(false);
}

bool Runner_PrepareResources() {
  for (const PrepareStep& step : kPrepareSteps) {
    DebugConsole()->Output("%s", step.label);
    if (!step.prepare()) {
      Runner_ReportFailure(step.failure);
      return false;
    }
  }
  DebugConsole()->Output("InitGraphics() \n");
  DebugConsole()->Output("Finished PrepareGame() \n");
  return true;
}

bool PrepareGame() {
  std::srand(unsigned(std::time(nullptr)));
  if (!LoadGameData()) {
    Runner_ReportFailure("Failed to load the game");
    return false;
  }
  Variable_AllocGlobalDeclared(10000);
  DebugConsole()->Output("PrepareGame()\n");
  if (!Runner_PrepareResources()) return false;
  DebugConsole()->Output("Run_Start\n");
  Runner_RunStart();
  return true;
}

void Runner_RunStart() {
  RunnerState& state = Runner_State();
  if (state.runState == 0) {
    state.runState = 1;
    // The extensions' initialisation functions run before the first room;
    // when one cannot be found the run ends with its error.
    if (Extension_RunInitFunctions()) Runner_StartGame();
  }
  Runner_RestartFrameTiming();
  DebugConsole()->Output("**********************************.\n");
  DebugConsole()->Output("Entering main loop.\n");
  DebugConsole()->Output("**********************************.\n");
}

bool Runner_StartUp() {
  Label("Create Error Form");
  MemoryManager_SetPooling(true);
  MemoryManager_KeepFreedPages();
  DebugConsole()->Output(
      "\n***************************************\n*     Zarn Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      1, 0, 999, 32908);
  if (!RunnerLoadGame()) return false;
  Label("Get Resolution");
  if (!Runner_GetHeaderInformation()) return false;
  // What depends on the header (the save area among it) is bound before the
  // window and input start.
  Runner_BindGameServices();
  Label("Create Window");
  if (!Runner_Options().headless) Runner_CreateWindow();
  Label("Init Graphics");
  // Without a device the run cannot go on: the process ends with -1.
  if (!Runner_InitGraphics()) Process_Exit(-1);
  Label("IO Init");
  {
    const RunnerOptions& options = Runner_Options();
    IO_SetRecordingFiles(options.record ? options.recordFile.c_str() : nullptr,
                         options.playback ? options.playbackFile.c_str() : nullptr);
    IO_Init();
  }
  Label("Process Messages");
  Runner_ProcessMessages();
  Label("Splash!");
  Splash_Show();
  Label("Start Frame");
  GR_D3D_StartFrame();
  Label("Part Create Textures");
  Particle_CreateShapeTextures();
  Label("Debug Init Remote Interface");
  Label("VM Init");
  VM_Init();
  Label("Create Score Form");
  Label("Create Load Form");
  Label("Do The Work");
  return PrepareGame();
}
