// Looking assets and constants up by a long name measures the name once,
// however many assets of the kind there are: the test program is linked with
// its calls to strlen routed through a counter (-Wl,--wrap=strlen, in this
// program alone), so the count is the finders' own, with nothing added to
// the runner's code.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "assets/background.h"
#include "audio/audio.h"
#include "audio/audio_engine.h"
#include "audio/engine_fixture.h"
#include "core/program.h"
#include "core/value.h"
#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "graphics/shader_chunk.h"
#include "resources/resources.h"
#include "support/builtin_call.h"
#include "text/font.h"
#include "world/movement.h"
#include "world/room.h"

extern "C" size_t __real_strlen(const char* text);

namespace {

// Counted on the test's own thread only: other threads of the runner may
// measure texts of their own meanwhile.
thread_local bool t_counting = false;
thread_local size_t t_measured = 0;
// Of them, the texts of at least kLongName bytes.
constexpr size_t kLongName = 4096;
thread_local size_t t_measured_long = 0;

}  // namespace

extern "C" size_t __wrap_strlen(const char* text) {
  const size_t length = __real_strlen(text);
  if (t_counting) {
    ++t_measured;
    if (length >= kLongName) ++t_measured_long;
  }
  return length;
}

namespace {

// How many texts `lookUp` measures.
template <typename LookUp>
size_t MeasuredBy(LookUp lookUp) {
  t_measured = 0;
  t_measured_long = 0;
  t_counting = true;
  lookUp();
  t_counting = false;
  return t_measured;
}

// How many texts of at least kLongName bytes `lookUp` measures.
template <typename LookUp>
size_t LongMeasuredBy(LookUp lookUp) {
  MeasuredBy(lookUp);
  return t_measured_long;
}

// A container of `count` sounds named "snd_0", "snd_1", ..., written by our
// container writer.
std::vector<uint8_t> SoundsContainer(int count) {
  std::string sounds;
  for (int i = 0; i < count; ++i)
    sounds += (i ? ", " : "") + std::string(R"({"name": "snd_)") + std::to_string(i) + R"(", "audio": 0})";
  return audio_test::WriteContainer(R"({"options": {"new_audio": true}, "sounds": [)" + sounds +
                                    R"(], "audio": [{"sine": {"frequency": 440, "seconds": 0.01}}]})");
}

// Tables of every kind a name is looked up in, `count` assets each.
class NameLookups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Resource_RegisterFunctions(true); }

  void SetUp() override {
    device_ = std::make_unique<GR_RecordingDevice>(64, 64);
    GR_Graphics_Init(device_.get());
  }
  void TearDown() override {
    Empty();
    GR_Graphics_Init(nullptr);
  }

  void Fill(int count) {
    Empty();
    sounds_ = Container(SoundsContainer(count));
    for (const Chunk& chunk : sounds_.Chunks()) {
      if (chunk.tag == ChunkTag("SOND")) {
        ASSERT_TRUE(Audio_Load(ChunkView(sounds_, chunk)));
      }
    }
    std::vector<ShaderChunkBuilder::Entry> shaders;
    for (int i = 0; i < count; ++i) shaders.push_back({"sh_" + std::to_string(i), "", ""});
    shaders_ = std::make_unique<LoadedShaders>(shaders);
    for (int i = 0; i < count; ++i) {
      Background_AddSlot();
      Path_Add();
      Room_Add();
      TimeLine_Add();
      Font_AddSpriteExt(-1, "a", false, 0);
      Code_Constant_AddReal(("kConstant" + std::to_string(i)).c_str(), i);
    }
  }
  void Empty() {
    shaders_.reset();
    Code_Constant_Clear();
    TimeLine_FreeAll();
    Room_FreeAll();
    Path_FreeAll();
    Background_Reset();
    Font_Shutdown();
    Audio_Engine() = AudioEngine{};
  }

  std::unique_ptr<GR_RecordingDevice> device_;
  Container sounds_;
  std::unique_ptr<LoadedShaders> shaders_;
};

TEST_F(NameLookups, EachFinderMeasuresALongNameOnceWhateverTheAssetsItComparesItWith) {
  constexpr int kAssets = 40;
  Fill(kAssets);
  const std::string name(4096, 'n');
  struct Finder {
    const char* kind;
    int32_t (*find)(const char* name);
    int32_t (*count)();
  };
  const Finder finders[] = {{"background", Background_Find, Background_GetCount},
                            {"sound", Audio_FindSoundByName, Audio_GetSoundCount},
                            {"shader", Shader_FindByName, Shader_Count},
                            {"font", Font_Find, Font_GetCount},
                            {"path", Path_Find, Path_Count},
                            {"room", Room_Find, Room_Count},
                            {"time line", TimeLine_Find, TimeLine_Count}};
  for (const Finder& finder : finders) {
    SCOPED_TRACE(finder.kind);
    ASSERT_GE(finder.count(), kAssets);  // there is something to compare the name with
    EXPECT_LE(MeasuredBy([&] { EXPECT_EQ(finder.find(name.c_str()), -1); }), 1u);
  }
  RValue value = RValue_MakeUndefined();
  EXPECT_LE(MeasuredBy([&] { EXPECT_FALSE(Code_Constant_FindExact(name.c_str(), &value)); }), 1u);
  EXPECT_TRUE(Code_Constant_FindExact("kConstant7", &value));
  EXPECT_EQ(value.real, 7);
  RValue_Free(&value);
  EXPECT_EQ(Audio_FindSoundByName("snd_7"), 7);
  EXPECT_EQ(Shader_FindByName("sh_7"), 7);
}

TEST_F(NameLookups, AssetGetIndexMeasuresALongNameAsOftenAmongFortyAssetsOfEachKindAsAmongOne) {
  const std::string name(4096, 'n');
  const auto measured = [&] {
    return MeasuredBy([&] { EXPECT_EQ(CallBuiltin("asset_get_index", {Value(name.c_str())}).Real(), -1); });
  };
  Fill(1);
  measured();  // what is made on a first call (the builtin's set-up) is not counted
  const size_t one = measured();
  Fill(40);
  const size_t forty = measured();
  EXPECT_EQ(forty, one);
  EXPECT_GT(one, 0u);  // the counter sees the finders measure at all
}

// One long name is measured once for all the kinds together (the sprites'
// hash reads it as it hashes, measuring it no more), not once a kind; every
// kind is still found, at the index and type it always had.
TEST_F(NameLookups, AssetGetIndexAndTypeMeasureALongNameOnceForEveryKindAndStillFindEach) {
  Fill(8);
  const Value name(std::string(kLongName, 'n').c_str());  // made before counting
  for (const char* builtin : {"asset_get_index", "asset_get_type"}) {
    SCOPED_TRACE(builtin);
    EXPECT_EQ(LongMeasuredBy([&] { EXPECT_EQ(CallBuiltin(builtin, {name}).Real(), -1); }), 1u);
  }
  struct Named {
    const char* name;
    double index, type;
  };
  const Named named[] = {
      {Audio_GetSoundName(7), 7, 2}, {Background_GetName(7), 7, 4}, {Path_Name(7), 7, 5}, {Font_GetName(7), 7, 7},
      {TimeLine_Name(7), 7, 8},      {Room_Name(7), 7, 3},          {"sh_7", 7, 10}};
  for (const Named& n : named) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(CallBuiltin("asset_get_index", {Value(n.name)}).Real(), n.index);
    EXPECT_EQ(CallBuiltin("asset_get_type", {Value(n.name)}).Real(), n.type);
  }
  EXPECT_EQ(CallBuiltin("asset_get_index", {Value("kConstant7")}).Real(), 7);
  EXPECT_EQ(CallBuiltin("asset_get_index", {Value((std::string(Room_Name(7)) + "x").c_str())}).Real(), -1);
}

}  // namespace
