// Asynchronous buffer saves and loads through the request pass, and secure
// map files bound to the machine identifier.
#include <cstring>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files/json.h"
#include "files/secure_map.h"
#include "files_test_util.h"

namespace {

struct SaveLoadEvent {
  double id, status, error;
};
std::vector<SaveLoadEvent> g_saveLoad;

double MapReal(CDS_Map* map, const char* key) {
  RValue k;
  RValue_CreateString(&k, key);
  const CDS_MapEntry* e = map->Find(&k);
  RValue_Destruct(&k);
  return e != nullptr ? e->value.real : -999;
}

void RecordSaveLoad(int32_t subtype, int32_t mapId) {
  if (subtype != ASYNC_SAVE_LOAD) return;
  CDS_Map* m = DS_GetMap(mapId);
  if (m != nullptr) g_saveLoad.push_back({MapReal(m, "id"), MapReal(m, "status"), MapReal(m, "error")});
}

struct AsyncSecureTest : FilesTest {
  void SetUp() override {
    FilesTest::SetUp();
    RegisterBufferFunctionsOnce();
    g_saveLoad.clear();
  }
  void TearDown() override {
    Async_ProcessRequests(RecordSaveLoad);
    SecureMap_SetMachineIdPath(nullptr);
    DS_DestroyAll();
    Buffer_FreeAll();
    FilesTest::TearDown();
  }
  static int32_t BufferWith(const std::string& bytes) {
    const int32_t id = Buffer_Create(int32_t(bytes.size()), buffer_fixed, 1);
    std::memcpy(Buffer_GetFromIndex(id)->m_Data, bytes.data(), bytes.size());
    return id;
  }
};

TEST_F(AsyncSecureTest, SaveThenLoadInLaterPasses) {
  const int32_t b = BufferWith("abcd");
  const double id = Call("buffer_save_async", {R(b), S("x.sav"), R(0), R(4)}).Real();
  ASSERT_GE(id, 0);
  std::memcpy(Buffer_GetFromIndex(b)->m_Data, "ZZZZ", 4);  // the bytes as they were at the call count
  EXPECT_FALSE(fs::exists(save_ / "default/x.sav"));
  Async_ProcessRequests(RecordSaveLoad);
  ASSERT_EQ(g_saveLoad.size(), 1u);
  EXPECT_EQ(g_saveLoad[0].id, id);
  EXPECT_EQ(g_saveLoad[0].status, 1);
  EXPECT_EQ(g_saveLoad[0].error, 0);
  EXPECT_EQ(ReadAll(save_ / "default/x.sav"), "abcd");

  // A fixed buffer grows when the file is longer.
  const int32_t small = BufferWith("1");
  WriteAll(save_ / "default/x.sav", "longer text");
  Call("buffer_load_async", {R(small), S("x.sav"), R(0), R(-1)});
  Async_ProcessRequests(RecordSaveLoad);
  ASSERT_EQ(g_saveLoad.size(), 2u);
  EXPECT_EQ(g_saveLoad[1].status, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_GetFromIndex(small)->m_Data), 11), "longer text");

  // Missing files and buffers deleted before the pass fail the request.
  Call("buffer_load_async", {R(small), S("absent.sav"), R(0), R(-1)});
  const int32_t gone = BufferWith("q");
  Call("buffer_load_async", {R(gone), S("x.sav"), R(0), R(-1)});
  Buffer_Free(gone);
  Async_ProcessRequests(RecordSaveLoad);
  ASSERT_EQ(g_saveLoad.size(), 4u);
  EXPECT_EQ(g_saveLoad[2].status, 0);
  EXPECT_EQ(g_saveLoad[3].status, 0);
  // A range outside the buffer is refused at the call.
  EXPECT_EQ(Call("buffer_save_async", {R(b), S("y.sav"), R(2), R(100)}).Real(), -1);
}

TEST_F(AsyncSecureTest, Groups) {
  const int32_t b = BufferWith("12345678");
  EXPECT_NE(ErrorCapture::ExpectFatal([] {
              Call("buffer_async_group_begin", {S("bad name")});
            }).find("Group name should not contain whitespace or slash characters."),
            std::string::npos);
  Call("buffer_async_group_begin", {S("g")});
  Call("buffer_save_async", {R(b), S("first"), R(0), R(2)});
  Call("buffer_save_async", {R(b), S("second"), R(2), R(3)});
  EXPECT_NE(ErrorCapture::ExpectFatal([&] {
              Call("buffer_load_async", {R(b), S("first"), R(0), R(-1)});
            }).find("mixing async save and loads in the same group"),
            std::string::npos);
  const double id = Call("buffer_async_group_end").Real();
  Async_ProcessRequests(RecordSaveLoad);
  ASSERT_EQ(g_saveLoad.size(), 1u);
  EXPECT_EQ(g_saveLoad[0].id, id);
  EXPECT_EQ(ReadAll(save_ / "g/first"), "12");
  EXPECT_EQ(ReadAll(save_ / "g/second"), "345");
  EXPECT_NE(ErrorCapture::ExpectFatal([] { Call("buffer_async_group_end"); }).find("no matching buffer_group_begin"),
            std::string::npos);
  EXPECT_EQ(Call("buffer_async_group_option", {S("showdialog"), R(1)}).Real(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {S("nonsense"), R(1)}).Real(), 0);
}

TEST_F(AsyncSecureTest, SecureMapRoundTripAndMachineBinding) {
  WriteAll(scratch_ / "machine-id", "0123456789abcdef0123456789abcdef\n");
  SecureMap_SetMachineIdPath((scratch_ / "machine-id").c_str());
  const std::string text = SecureMap_MachineText();
  ASSERT_EQ(text.size(), 80u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(SecureMap_MachineText(), text);

  const int32_t map = JSON_DecodeTextToMap(R"({"name": "hero", "level": 7, "items": [1, {"k": "v"}]})", -1);
  Call("ds_map_secure_save", {R(map), S("secure.dat")});
  const std::string bytes = ReadAll(save_ / "secure.dat");
  ASSERT_GT(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(0, 80), text);
  EXPECT_EQ((bytes.size() - 80) % 4, 0u);
  const double loaded = Call("ds_map_secure_load", {S("secure.dat")}).Real();
  ASSERT_GE(loaded, 0);
  EXPECT_NE(loaded, map);
  std::string a, b;
  JSON_EncodeMapToText(map, &a);
  JSON_EncodeMapToText(int32_t(loaded), &b);
  EXPECT_EQ(a, b);

  // Another machine, an edited start or a short file: nothing loads.
  std::string edited = bytes;
  edited[5] = edited[5] == 'a' ? 'b' : 'a';
  WriteAll(save_ / "edited.dat", edited);
  WriteAll(save_ / "short.dat", bytes.substr(0, 40));
  EXPECT_EQ(Call("ds_map_secure_load", {S("edited.dat")}).Real(), -1);
  EXPECT_EQ(Call("ds_map_secure_load", {S("short.dat")}).Real(), -1);
  WriteAll(scratch_ / "machine-id", "fedcba9876543210fedcba9876543210\n");
  EXPECT_NE(SecureMap_MachineText(), text);
  EXPECT_EQ(Call("ds_map_secure_load", {S("secure.dat")}).Real(), -1);
  WriteAll(scratch_ / "machine-id", "0123456789abcdef0123456789abcdef\n");

  // Buffer form, and a map id that does not exist.
  const int32_t buf = Buffer_Create(1, buffer_grow, 1);
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {R(map), R(buf)}).Real(), 0);
  Buffer_GetFromIndex(buf)->Seek(buffer_seek_start, 0);
  const double fromBuffer = Call("ds_map_secure_load_buffer", {R(buf)}).Real();
  ASSERT_GE(fromBuffer, 0);
  std::string c;
  JSON_EncodeMapToText(int32_t(fromBuffer), &c);
  EXPECT_EQ(a, c);
  Call("ds_map_secure_save", {R(999), S("empty.dat")});
  const double empty = Call("ds_map_secure_load", {S("empty.dat")}).Real();
  ASSERT_GE(empty, 0);
  EXPECT_EQ(DS_GetMap(int32_t(empty))->Size(), 0);
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {R(12345)}).Real(), -1);
}

}  // namespace
