// Sounds made while the game runs: buffer sounds over script buffers, play
// queues, streams of Ogg files from the save area or the game's folder, and
// recorders without capture devices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "data/buffer_table.h"
#include "data/save_path.h"
#include "engine_fixture.h"
#include "ogg_fixture.h"
#include "support/scratch_dir.h"

namespace audio_test {
namespace {

class RuntimeSoundTest : public EngineTest {
 protected:
  void SetUp() override {
    static bool buffers = false;
    if (!buffers) InitBufferFunctions();
    buffers = true;
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Buffer_FreeAll();
  }
  // A script buffer of `size` bytes, all of them used, holding `value`.
  static int32_t FilledBuffer(int32_t size, uint8_t value = 0x40) {
    const int32_t id = Buffer_Create(size, buffer_fixed, 1);
    IBuffer* b = Buffer_GetFromIndex(id);
    std::memset(b->GetData(), value, size_t(size));
    b->UpdateUsed(size);
    return id;
  }
  ConsoleCapture console_;
};

TEST_F(RuntimeSoundTest, BufferSoundsTakeTheirLengthFromFormatAndLayout) {
  const int32_t buffer = FilledBuffer(44100);
  const struct {
    int32_t format, layout;
    double seconds;
  } cases[] = {{buffer_u8, 0, 1.0}, {buffer_s16, 0, 0.5}, {buffer_s16, 1, 0.25}, {buffer_u8, 2, 1.0}};
  for (const auto& c : cases) {
    const int32_t id = Audio_CreateBufferSound(buffer, c.format, 44100, 0, 44100, c.layout);
    ASSERT_GE(id, kBufferSoundBase);
    EXPECT_NEAR(Audio_GetSoundLength(id), c.seconds, 1e-6);
  }
  EXPECT_EQ(Buffer_GetFromIndex(buffer)->m_RefCount, 4);
  EXPECT_FALSE(Audio_Exists(kBufferSoundBase));  // buffer-sound ids never "exist"
  // Pinned: the buffer cannot be resized under the sounds playing it.
  EXPECT_FALSE(Buffer_GetFromIndex(buffer)->Resize(10));
  for (int32_t id = kBufferSoundBase; id < kBufferSoundBase + 4; ++id) EXPECT_EQ(Audio_FreeBufferSound(id), 1);
  EXPECT_EQ(Buffer_GetFromIndex(buffer)->m_RefCount, 0);
  EXPECT_EQ(Audio_FreeBufferSound(kBufferSoundBase), 0);
}

// A received message's buffer is freed after its event; a sound the game made
// over it during the event plays on from memory that is still there.
TEST_F(RuntimeSoundTest, ABufferFreedAfterItsEventStaysWhileASoundPlaysIt) {
  const std::vector<uint8_t> message(4410, 0xC0);
  const int32_t buffer = Buffer_CreateCopy(message.data(), int32_t(message.size()));
  const int32_t sound = Audio_CreateBufferSound(buffer, buffer_u8, 44100, 0, 0, 0);
  ASSERT_GE(sound, kBufferSoundBase);
  Buffer_Free(buffer);
  ASSERT_NE(Buffer_GetFromIndex(buffer), nullptr);
  ASSERT_GT(Audio_PlaySound(sound, 1, false), 0);
  const Capture heard = Render(800);
  EXPECT_GT(heard.Rms(0), 0.1);  // the message's bytes, played
  EXPECT_EQ(Audio_FreeBufferSound(sound), 1);
  Buffer_Free(buffer);
  EXPECT_EQ(Buffer_GetFromIndex(buffer), nullptr);
}

TEST_F(RuntimeSoundTest, BufferSoundArgumentsAreCheckedClampedAndRefused) {
  const int32_t buffer = FilledBuffer(100);
  const int32_t empty = Buffer_Create(0, buffer_grow, 1);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, buffer_s8, 44100, 0, 0, 0), -1);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, buffer_u8, 44100, 0, 0, 3), -1);
  EXPECT_EQ(Audio_CreateBufferSound(77, buffer_u8, 44100, 0, 0, 0), -1);
  EXPECT_EQ(Audio_CreateBufferSound(empty, buffer_u8, 44100, 0, 0, 0), -1);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, buffer_u8, 44100, 90, 20, 0), -1);
  const std::string& log = console_.Output();
  EXPECT_NE(log.find("audio_create_buffer_sound: Invalid buffer id: 77\n"), std::string::npos);
  EXPECT_NE(log.find("audio_create_buffer_sound: not queueing data, buffer 1 is empty\n"), std::string::npos) << log;
  EXPECT_NE(log.find("not enough data in buffer to create sound with offset 90 length 20"), std::string::npos);

  const int32_t whole = Audio_CreateBufferSound(buffer, buffer_u8, 500, -5, 0, 0);  // offset 0, rate 1000
  EXPECT_NEAR(Audio_GetSoundLength(whole), 100.0 / 1000, 1e-6);
  const int32_t rest = Audio_CreateBufferSound(buffer, buffer_u8, 90000, 10, 0, 0);  // 90 bytes at 48000
  EXPECT_NEAR(Audio_GetSoundLength(rest), 90.0 / 48000, 1e-6);
  // A freed slot is the next one taken.
  for (int i = 0; i < 2; ++i) Audio_CreateBufferSound(buffer, buffer_u8, 44100, 0, 0, 0);
  EXPECT_EQ(Audio_FreeBufferSound(kBufferSoundBase + 3), 1);
  EXPECT_EQ(Audio_CreateBufferSound(buffer, buffer_u8, 44100, 0, 0, 0), kBufferSoundBase + 3);
}

TEST_F(RuntimeSoundTest, APlayQueuePlaysOnceAtATimeAndItsChecksRefuse) {
  EXPECT_EQ(Audio_CreatePlayQueue(buffer_u8, 44100, 5), -1);
  EXPECT_EQ(Audio_CreatePlayQueue(buffer_f32, 44100, 0), -1);
  EXPECT_EQ(Audio_QueueSound(kQueueBase + 9, FilledBuffer(10), 0, 0), -1);
  EXPECT_NE(console_.Output().find("audio_queue_buffer_sound : Invalid queue id: 200009\n"), std::string::npos);
  const int32_t queue = Audio_CreatePlayQueue(buffer_s16, 10, 0);
  ASSERT_EQ(queue, kQueueBase);
  EXPECT_EQ(Audio_GetAsset(queue)->sampleRate, 1000);
  EXPECT_NE(console_.Output().find("create queue 200000\n"), std::string::npos);
  const int32_t voice = Audio_QueueSound(queue, FilledBuffer(4000), 0, 0);
  EXPECT_GT(voice, 0);
  EXPECT_EQ(Audio_QueueSound(queue, FilledBuffer(4000), 0, 0), voice);  // one voice per queue
  EXPECT_FALSE(Audio_IsPlaying(queue));                                 // queueing does not start it
  EXPECT_GT(Audio_PlaySound(queue, 1, false), 0);
  EXPECT_EQ(Audio_PlaySound(queue, 1, false), -1);  // already playing
  // Two seconds each at 1000 samples a second; after them both come back.
  for (int i = 0; i < 250; ++i) Render(800);
  Audio_Tick();
  EXPECT_TRUE(Audio_Engine().bufferSounds[0] == nullptr && Audio_Engine().bufferSounds[1] == nullptr);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
}

TEST_F(RuntimeSoundTest, StreamsComeFromTheSaveAreaBeforeTheGamesFolder) {
  testing_support::ScratchDir save, game;
  const SavePathPlaces saved = LoadSave_Places();
  LoadSave_Places().saveArea = save / "area";
  LoadSave_Places().gameDirectory = game / "folder";
  LoadSave_CreateFoldersOf((save / "area/x").c_str());
  LoadSave_CreateFoldersOf((game / "folder/x").c_str());
  const OggFile ogg = MakeOgg(480, 0.5);
  for (const std::string& path : {save / "area/both.ogg", game / "folder/both.ogg", game / "folder/game.ogg"}) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.bytes.data()), long(ogg.bytes.size()));
  }
  const int32_t both = Audio_CreateStream("both.ogg");
  const int32_t own = Audio_CreateStream("game.ogg");
  EXPECT_EQ(both, kStreamBase);
  EXPECT_EQ(own, kStreamBase + 1);
  EXPECT_EQ(Audio_GetAsset(both)->streamPath, save / "area/both.ogg");
  EXPECT_EQ(Audio_GetAsset(own)->streamPath, game / "folder/game.ogg");
  EXPECT_EQ(Audio_CreateStream("none.ogg"), -1);
  EXPECT_NE(console_.Output().find("audio_create_stream : could not file file 'none.ogg'\n"), std::string::npos);
  EXPECT_EQ(Audio_GetSoundLength(both), 0.0);  // set to 0 when made
  EXPECT_EQ(Audio_GetType(both), 1);

  const int32_t voice = Audio_PlaySound(own, 1, true);
  for (int i = 0; i < 45; ++i) {  // 0.75 s into a looping half second
    Render(800);
    Audio_Tick();
  }
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.25, 0.1);
  EXPECT_EQ(Audio_DestroyStream(own), 1);
  EXPECT_EQ(Audio_GetAsset(own), nullptr);  // gone at once for the game
  EXPECT_EQ(Audio_DestroyStream(own), -1);
  EXPECT_EQ(Audio_DestroyStream(kStreamBase + 7), -1);
  EXPECT_EQ(Audio_DestroyStream(100), -1);
  EXPECT_NE(console_.Output().find("audio_destroy_stream : Invalid stream id: 100\n"), std::string::npos);
  for (int i = 0; i < 3; ++i) {
    Render(800);
    Audio_Tick();
  }
  EXPECT_EQ(Audio_Engine().streams[1], nullptr);  // freed once its channel ended
  LoadSave_Places() = saved;
}

TEST_F(RuntimeSoundTest, WithoutCaptureDevicesEveryRecorderCallFails) {
  EXPECT_EQ(Audio_ListRecorders(), 0);
  EXPECT_EQ(Audio_GetRecorderInfo(0), -1);
  EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
  EXPECT_EQ(Audio_StartRecording(0), -1);
  EXPECT_EQ(Audio_StartRecording(1), -1);
  EXPECT_EQ(Audio_StopRecording(0), -1);
  const std::string& log = console_.Output();
  for (const char* line :
       {"audio_get_recorder_info: device 0 no longer attached\n", "audio_get_recorder_info: device -1 not available\n",
        "audio_start_recording: device 0 not available\n", "audio_start_recording: device 1 out of range\n",
        "audio_stop_recording : recorder 0 is not currently recording\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace audio_test
