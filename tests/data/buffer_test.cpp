// Buffer behaviour at its edges, bad input, the id table and the builtins.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_internal.h"
#include "data/buffer_table.h"
#include "python_oracle.h"

namespace {

RValue Num(double x) { return RValue_MakeReal(x); }
std::string Bytes(const IBuffer& b) { return ToHex(b.GetData(), size_t(b.m_Size)); }

struct BufferTest : testing::Test {
  void SetUp() override {
    Error_State().suppressed = true;  // runtime errors return instead of ending the test
    Buffer_ClearLastMessage();
  }
  void TearDown() override { Buffer_FreeAll(); }
  // Calls a builtin with plain arguments.
  RValue Call(void (*fn)(RValue&, CInstance*, CInstance*, int, RValue*), std::vector<RValue> args) {
    RValue r = RValue_MakeUndefined();
    fn(r, nullptr, nullptr, int(args.size()), args.data());
    return r;
  }
};

TEST_F(BufferTest, GrowBufferDoubles) {
  Buffer_Standard b(1, buffer_grow, 1);
  RValue v = Num(1);
  ASSERT_EQ(b.Write(buffer_u32, &v), 0);
  EXPECT_EQ(b.m_Size, 4);
  EXPECT_EQ(b.m_Position, 4);
  Buffer_Standard s(8, buffer_grow, 1);
  RValue t;
  RValue_CreateString(&t, "0123456789");
  ASSERT_EQ(s.Write(buffer_string, &t), 0);
  RValue_Destruct(&t);
  EXPECT_EQ(s.m_Size, 16);
  EXPECT_EQ(s.m_Position, 11);
}

TEST_F(BufferTest, FixedBufferRefusesWhatDoesNotFit) {
  Buffer_Standard b(4, buffer_fixed, 1);
  b.Seek(buffer_seek_start, 2);
  RValue v = Num(0xFFFFFFFF);
  EXPECT_EQ(b.Write(buffer_u32, &v), -2);
  EXPECT_EQ(Bytes(b), "00000000");
  RValue r = RValue_MakeUndefined();
  EXPECT_EQ(b.Read(buffer_u32, &r), -1);
  EXPECT_EQ(r.real, -3.0);
}

TEST_F(BufferTest, AlignmentAndWrapPhase) {
  Buffer_Standard a(8, buffer_fixed, 4);
  memset(a.GetData(), 0xAA, 8);
  RValue v = Num(1);
  a.Write(buffer_u8, &v);
  a.Write(buffer_u32, &v);
  EXPECT_EQ(a.m_Position, 8);
  EXPECT_EQ(Bytes(a), "01aaaaaa01000000");

  Buffer_Standard w(6, buffer_wrap, 4);
  RValue x = Num(0x1111), y = Num(0x2222), z = Num(0x3333);
  w.Write(buffer_u16, &x);
  w.Write(buffer_u16, &y);
  w.Write(buffer_u16, &z);  // logical offset 8 lands at physical 2
  EXPECT_EQ(Bytes(w), "111133332222");
  EXPECT_EQ(w.m_AlignmentPhase, 2);
}

TEST_F(BufferTest, SeekRules) {
  Buffer_Standard w(10, buffer_wrap, 1), f(10, buffer_fixed, 1);
  EXPECT_EQ(w.Seek(buffer_seek_relative, -1), 9);
  EXPECT_EQ(f.Seek(buffer_seek_relative, -1), 0);
  EXPECT_EQ(f.Seek(buffer_seek_end, 3), 7);
  EXPECT_EQ(f.Seek(buffer_seek_end, 20), 0);
  EXPECT_EQ(f.Seek(buffer_seek_relative, INT32_MAX), INT32_MAX);
  EXPECT_EQ(f.Seek(buffer_seek_relative, INT32_MAX), INT32_MAX);  // no overflow
}

TEST_F(BufferTest, ValueEncodings) {
  Buffer_Standard b(16, buffer_fixed, 1);
  RValue five = Num(5);
  b.Write(buffer_bool, &five);
  b.Seek(buffer_seek_start, 0);
  RValue r = RValue_MakeUndefined();
  b.Read(buffer_bool, &r);
  EXPECT_EQ(r.Kind(), VALUE_INT32);
  EXPECT_EQ(r.i32, 1);
  memset(b.GetData(), 0xFF, 4);
  b.Seek(buffer_seek_start, 0);
  b.Read(buffer_u32, &r);
  EXPECT_EQ(r.i64, 0xFFFFFFFFll);
  b.Seek(buffer_seek_start, 0);
  b.Read(buffer_s32, &r);
  EXPECT_EQ(r.i32, -1);
  RValue d = Num(1.5);
  b.Poke(0, buffer_f64, &d);
  EXPECT_EQ(ToHex(b.GetData(), 8), "000000000000f83f");
  b.Peek(0, buffer_f64, &r);
  EXPECT_EQ(r.real, 1.5);
  r = Num(42);
  b.Peek(-1, buffer_u8, &r);
  EXPECT_EQ(r.real, 42);  // untouched
  b.Peek(0, buffer_string, &r);
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.real, 0);
  RValue undef = RValue_MakeUndefined();
  b.Seek(buffer_seek_start, 0);
  EXPECT_EQ(b.Write(buffer_string, &undef), -1);
  EXPECT_EQ(b.m_Position, 0);
}

TEST_F(BufferTest, StringWithoutTerminatorReadsToUsedSize) {
  Buffer_Standard b(8, buffer_grow, 1);
  b.Resize(0);
  RValue t;
  RValue_CreateString(&t, "abc");
  b.Write(buffer_text, &t);
  RValue_Destruct(&t);
  b.Seek(buffer_seek_start, 0);
  RValue r = RValue_MakeUndefined();
  ASSERT_EQ(b.Read(buffer_string, &r), 0);
  EXPECT_STREQ(RValue_StringText(&r), "abc");
  EXPECT_EQ(b.m_Position, 4);
  RValue_Destruct(&r);
}

TEST_F(BufferTest, PokeNeverGrows) {
  Buffer_Standard b(4, buffer_grow, 1);
  RValue v = Num(9);
  b.Poke(3, buffer_u16, &v);
  EXPECT_EQ(b.m_Size, 4);
  EXPECT_EQ(Bytes(b), "00000000");
}

TEST_F(BufferTest, FillRespectsAlignment) {
  RValue v = Num(0x0102);
  Buffer_Standard a1(8, buffer_fixed, 1), a4(8, buffer_fixed, 4);
  a1.Fill(0, 8, buffer_u16, &v);
  a4.Fill(0, 8, buffer_u16, &v);
  EXPECT_EQ(Bytes(a1), "0201020102010201");
  EXPECT_EQ(Bytes(a4), "0201000002010000");
}

TEST_F(BufferTest, CopyFromWrapBuffer) {
  Buffer_Standard w(8, buffer_wrap, 1), f(4, buffer_fixed, 1);
  for (int i = 0; i < 8; ++i) w.GetData()[i] = uint8_t(i);
  w.Copy(6, 4, &f, 0);
  EXPECT_EQ(Bytes(f), "06070001");
}

TEST_F(BufferTest, Base64DecodeKeepsScratchTail) {
  IBuffer* b = new Buffer_Standard();
  ASSERT_TRUE(b->Base64Decode("YWJj", 0, -1));
  EXPECT_EQ(Bytes(*b), "61626300000000");
  delete b;
}

// The scratch block is three-quarters of the text length (rounded down) plus
// four bytes, so an unpadded final group of two or three characters keeps
// its bytes and the zero tail stays four bytes or more.
TEST_F(BufferTest, Base64DecodeSizesFollowTheTextLength) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  for (const Case& c : {Case{"YQ", "6100000000"}, Case{"YWI", "616200000000"}, Case{"YWJj", "61626300000000"},
                        Case{"YWJjZA", "6162636400000000"}, Case{"YWJjZGU", "616263646500000000"},
                        Case{"YWJjZA==", "61626364000000000000"}}) {
    RValue text = RValue_MakeUndefined();
    RValue_CreateString(&text, c.text);
    const RValue id = Call(F_buffer_base64_decode, {text});
    ASSERT_GE(id.real, 0) << c.text;
    EXPECT_EQ(Bytes(*Buffer_GetFromIndex(int32_t(id.real))), c.bytes) << c.text;
    RValue_FreeToUndefined(&text);
  }
}

// A number given as text must be one number as a whole: "12px" writes 0.
TEST_F(BufferTest, WrittenTextNumbersTakeTheWholeText) {
  struct Case {
    const char* text;
    int expected;
  };
  for (const Case& c : {Case{"12", 12}, Case{" 12 ", 12}, Case{"0x0c", 12}, Case{"1.2e1", 12}, Case{"12px", 0},
                        Case{"px12", 0}, Case{"12 7", 0}, Case{"", 0}}) {
    const RValue id = Call(F_buffer_create, {Num(1), Num(buffer_fixed), Num(1)});
    RValue text = RValue_MakeUndefined();
    RValue_CreateString(&text, c.text);
    Call(F_buffer_write, {id, Num(buffer_u8), text});
    RValue stored = Call(F_buffer_peek, {id, Num(0), Num(buffer_u8)});
    EXPECT_EQ(RValue_ToInt32(&stored), c.expected) << '"' << c.text << '"';
    RValue_FreeToUndefined(&text);
  }
}

TEST_F(BufferTest, DigestsOfAbc) {
  Buffer_Standard b(3, buffer_fixed, 1);
  memcpy(b.GetData(), "abc", 3);
  RValue r = RValue_MakeUndefined();
  b.MD5(&r, 0, -1);
  EXPECT_STREQ(RValue_StringText(&r), "900150983cd24fb0d6963f7d28e17f72");
  b.SHA1(&r, 0, -1);
  EXPECT_STREQ(RValue_StringText(&r), "a9993e364706816aba3e25717850c26c9cd0d89d");
  RValue_Destruct(&r);
}

// A wrap buffer resized to 0 must not loop in any operation.
TEST_F(BufferTest, EmptyWrapBufferEnds) {
  Buffer_Standard w(4, buffer_wrap, 4);
  ASSERT_TRUE(w.Resize(0));
  RValue v = Num(1), r = RValue_MakeUndefined();
  EXPECT_EQ(w.Write(buffer_u32, &v), -2);
  EXPECT_EQ(w.Read(buffer_u32, &r), -1);
  EXPECT_EQ(w.Seek(buffer_seek_relative, -5), 0);
  w.Peek(3, buffer_u8, &r);
  w.Poke(3, buffer_u8, &v);
  w.Fill(0, -1, buffer_u8, &v);
  uint8_t raw[4] = {};
  EXPECT_EQ(w.WriteRaw(raw, 1, 4), 0);
  EXPECT_EQ(w.ReadRaw(raw, 1, 4), 0);
  w.MD5(&r, 0, -1);
  Buffer_Standard other(4, buffer_fixed, 1);
  other.Copy(0, 4, &w, 0);  // an empty destination grows
  EXPECT_EQ(w.m_Size, 4);
}

TEST_F(BufferTest, ResizeRefusesNegativeAndHuge) {
  Buffer_Standard b(4, buffer_grow, 1);
  EXPECT_FALSE(b.Resize(-1));
  EXPECT_FALSE(b.Resize(BUFFER_MAX_SIZE + 1));
  EXPECT_EQ(b.m_Size, 4);
  const int32_t id = Buffer_Create(4, buffer_grow, 1);
  Call(F_buffer_resize, {Num(id), Num(-100)});
  EXPECT_STREQ(Buffer_LastMessage(), "buffer_resize: Illegal size -100");
  Call(F_buffer_resize, {Num(id), Num(2147483647.0)});
  EXPECT_EQ(Buffer_GetFromIndex(id)->m_Size, 4);
}

// A buffer over a block adopted past its first bytes (a received message
// behind its header) reads only its own bytes, refuses writes past its end,
// and keeps them when it moves to a block of its own; the block is freed
// with it (LeakSanitizer sees to that).
TEST_F(BufferTest, AdoptedBlockIsTheBufferPastItsOffset) {
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(12 + 4));
  memcpy(block, "headerheader\x01\x02\x03\x04", 16);
  const int32_t id = Buffer_AdoptBlock(block, 12, 4);
  IBuffer* b = Buffer_GetFromIndex(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetData(), block + 12);
  EXPECT_EQ(Call(F_buffer_get_size, {Num(id)}).real, 4);
  EXPECT_EQ(Call(F_buffer_get_type, {Num(id)}).real, buffer_fixed);
  EXPECT_EQ(Bytes(*b), "01020304");
  RValue word = Call(F_buffer_read, {Num(id), Num(buffer_u32)});
  EXPECT_EQ(RValue_ToReal(&word), 0x04030201);
  EXPECT_EQ(Call(F_buffer_write, {Num(id), Num(buffer_u8), Num(9)}).real, -2);
  Call(F_buffer_resize, {Num(id), Num(6)});
  EXPECT_EQ(Bytes(*b), "010203040000");
  Buffer_Free(Buffer_AdoptBlock(static_cast<uint8_t*>(MEM_ALLOC(8)), 8, 0));
}

// A received message's buffer is a copy of its bytes and nothing more (no
// tail, no clearing to rely on); a buffer the game creates is still zeroed,
// even over heap memory a freed buffer left dirty.
TEST_F(BufferTest, MessageCopyHoldsExactlyItsBytesAndCreatedBuffersStayCleared) {
  const uint8_t message[] = {5, 0x84, 0x03, 80, 0, 0xE8, 0x03, 100, 0};
  const int32_t id = Buffer_CreateCopy(message, int32_t(sizeof message));
  IBuffer* b = Buffer_GetFromIndex(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Bytes(*b),
            "05840350"
            "00e80364"
            "00");
  EXPECT_EQ(Call(F_buffer_get_size, {Num(id)}).real, 9);
  EXPECT_EQ(Call(F_buffer_get_type, {Num(id)}).real, buffer_fixed);
  EXPECT_EQ(Call(F_buffer_get_alignment, {Num(id)}).real, 1);
  EXPECT_EQ(Call(F_buffer_tell, {Num(id)}).real, 0);
  EXPECT_EQ(Call(F_buffer_write, {Num(id), Num(buffer_u8), Num(9)}).real, 0);
  b->Seek(buffer_seek_start, 9);
  RValue past = RValue_MakeUndefined();
  EXPECT_EQ(b->Read(buffer_u8, &past), -1);  // nothing lies past the message
  EXPECT_EQ(past.real, -3.0);
  Buffer_Free(id);
  const int32_t empty = Buffer_CreateCopy(nullptr, 0);
  EXPECT_EQ(Call(F_buffer_get_size, {Num(empty)}).real, 0);
  Buffer_Free(empty);

  for (int round = 0; round < 8; ++round) {
    const int32_t dirty = Buffer_Create(64, buffer_fixed, 1);
    Call(F_buffer_fill, {Num(dirty), Num(0), Num(buffer_u8), Num(0xAB), Num(64)});
    Buffer_Free(dirty);
    const int32_t made = Buffer_CreateCopy(message, int32_t(sizeof message));
    Buffer_Free(made);
    const RValue created = Call(F_buffer_create, {Num(64), Num(buffer_fixed), Num(1)});
    EXPECT_EQ(Bytes(*Buffer_GetFromIndex(int32_t(created.real))), std::string(128, '0'));
    Buffer_Free(int32_t(created.real));
  }
}

TEST_F(BufferTest, TruncatedReadReportsAndGivesZero) {
  const RValue id = Call(F_buffer_create, {Num(2), Num(buffer_fixed), Num(1)});
  Call(F_buffer_write, {id, Num(buffer_u16), Num(0xABCD)});
  RValue r = Call(F_buffer_read, {id, Num(buffer_u8)});
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.real, 0);
  EXPECT_STREQ(Buffer_LastMessage(), "Attempting to read from outside the buffer, returning 0");
  Call(F_buffer_seek, {id, Num(buffer_seek_start), Num(1)});
  Buffer_ClearLastMessage();
  r = Call(F_buffer_read, {id, Num(buffer_u16)});  // starts inside, runs past the end
  EXPECT_EQ(r.real, 0);
  EXPECT_STREQ(Buffer_LastMessage(), "Attempting to read from outside the buffer, returning 0");
  r = Call(F_buffer_peek, {id, Num(5), Num(buffer_u8)});
  EXPECT_TRUE(r.IsUndefined());
}

TEST_F(BufferTest, TableIdsAndErrors) {
  EXPECT_EQ(Call(F_buffer_create, {Num(16), Num(buffer_grow), Num(1)}).real, 0);
  Call(F_buffer_delete, {Num(0)});
  EXPECT_EQ(Call(F_buffer_create, {Num(16), Num(buffer_grow), Num(1)}).real, 0);
  for (int i = 1; i < 32; ++i) Buffer_Create(1, buffer_fixed, 1);
  EXPECT_EQ(Buffer_Create(1, buffer_fixed, 1), 32);
  EXPECT_EQ(Buffer_TableCount(), 64);

  EXPECT_EQ(Call(F_buffer_create, {Num(0), Num(buffer_grow), Num(1)}).real, -1);
  EXPECT_STREQ(Buffer_LastMessage(), "buffer_create: Illegal size 0");
  EXPECT_EQ(Call(F_buffer_create, {Num(16), Num(buffer_grow), Num(0)}).real, -1);
  EXPECT_STREQ(Buffer_LastMessage(), "buffer_create: Illegal alignment size 0");
  EXPECT_EQ(Call(F_buffer_create, {Num(16), Num(buffer_grow), Num(1025)}).real, -1);
  EXPECT_GE(Call(F_buffer_create, {Num(16), Num(buffer_grow), Num(1024)}).real, 0);
  const RValue bad = Call(F_buffer_create, {Num(16), Num(buffer_network), Num(1)});
  EXPECT_EQ(bad.real, -1);
  EXPECT_STREQ(
      Buffer_LastMessage(),
      "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
  EXPECT_EQ(Buffer_AllocSlot(), 34);  // no reserved slot was left behind
  Buffer_Free(34);

  Call(F_buffer_delete, {Num(5)});
  EXPECT_EQ(Call(F_buffer_get_size, {Num(5)}).real, -1);
  EXPECT_STREQ(Buffer_LastMessage(), "Illegal Buffer Index 5");
  EXPECT_EQ(Call(F_buffer_exists, {Num(5)}).real, 0);
  EXPECT_EQ(Call(F_buffer_exists, {RValue_MakeUndefined()}).real, 0);
  Call(F_buffer_copy, {Num(1), Num(0), Num(4), Num(1), Num(8)});
  EXPECT_STREQ(Buffer_LastMessage(), "Source and Destination buffers can't be the same");
  EXPECT_EQ(Call(F_buffer_sizeof, {Num(buffer_string)}).real, 0);
  EXPECT_EQ(Call(F_buffer_sizeof, {Num(buffer_f16)}).real, 2);
  EXPECT_EQ(Buffer_Write(999, buffer_u8, &const_cast<RValue&>(bad)), -1);
}

TEST_F(BufferTest, CompressRoundTripsWithPythonZlib) {
  const int32_t id = Buffer_Create(1024, buffer_fixed, 1);
  const RValue c = Call(F_buffer_compress, {Num(id), Num(0), Num(-1)});
  ASSERT_GE(c.real, 0);
  IBuffer* cb = Buffer_GetFromIndex(int32_t(c.real));
  EXPECT_LT(cb->m_Size, 100);
  EXPECT_EQ(RunPython("import zlib\nprint(zlib.decompress(bytes.fromhex('" + Bytes(*cb) + "')) == bytes(1024))"),
            "True");
  const RValue d = Call(F_buffer_decompress, {c});
  ASSERT_GE(d.real, 0);
  EXPECT_EQ(Bytes(*Buffer_GetFromIndex(int32_t(d.real))), std::string(2048, '0'));

  // Python's compression of random text decompresses to the same bytes here.
  const std::string out = RunPython(
      "import zlib, random\nrandom.seed(7)\nd = bytes(random.randrange(256) for _ in range(5000))\n"
      "print(d.hex(), zlib.compress(d, 9).hex())");
  const std::string plain = out.substr(0, out.find(' ')), packed = out.substr(out.find(' ') + 1);
  const std::vector<unsigned char> z = FromHex(packed);
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(z.size()));
  memcpy(block, z.data(), z.size());
  const int32_t pid = Buffer_CreateFromMemory(block, int32_t(z.size()), true);
  const RValue pd = Call(F_buffer_decompress, {Num(pid)});
  ASSERT_GE(pd.real, 0);
  EXPECT_EQ(Bytes(*Buffer_GetFromIndex(int32_t(pd.real))), plain);
  // A truncated stream gives nothing.
  Buffer_GetFromIndex(pid)->m_UsedSize = int32_t(z.size() / 2);
  EXPECT_EQ(Call(F_buffer_decompress, {Num(pid)}).real, -1);
}

// 1 GiB of zeros deflates to about 1 MB; inflating it stops at the cap.
TEST_F(BufferTest, ZlibBombIsRefusedAtTheCap) {
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 1), Z_OK);
  std::vector<uint8_t> zeros(1 << 20), out;
  std::vector<uint8_t> chunk(1 << 16);
  for (int i = 0; i < 1024; ++i) {
    z.next_in = zeros.data();
    z.avail_in = uInt(zeros.size());
    const int flush = i == 1023 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = chunk.data();
      z.avail_out = uInt(chunk.size());
      deflate(&z, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  ASSERT_LT(out.size(), size_t(8 << 20));
  Buffer_Standard bomb(out.data(), int32_t(out.size()), buffer_fixed, 1, false);
  int32_t length = -1;
  EXPECT_EQ(bomb.Decompress(&length), nullptr);
  EXPECT_EQ(length, 0);
}

// ---------------------------------------------------------------------------
// A buffer whose memory texts share

// A buffer of a text and its zero, the record of that text made over the
// buffer's own memory (as a long text of a received message is).
struct SharedText {
  int32_t id;
  IBuffer* buffer;
  StringRef* record;
};

SharedText ShareAText(const std::string& text, int32_t kind = buffer_fixed) {
  const int32_t id = Buffer_Create(int32_t(text.size() + 1), kind, 1);
  IBuffer* b = Buffer_GetFromIndex(id);
  std::memcpy(b->GetData(), text.c_str(), text.size() + 1);
  SharedBytes* shared = b->ShareStorage();
  EXPECT_NE(shared, nullptr);
  return {id, b, StringRef_CreateOver(reinterpret_cast<char*>(b->GetData()), text.size(), shared, false)};
}

// Every way of writing a buffer's bytes writes to the buffer's own copy: the
// text made over them stays as it was.
TEST_F(BufferTest, WritesToMemoryATextSharesGoToTheBuffersOwnCopy) {
  const std::string text(100000, 't');
  struct Writer {
    const char* name;
    bool fastToo;  // a fast buffer writes its own way too
    void (*write)(BufferTest& test, IBuffer* b, int32_t id);
  };
  const Writer writers[] = {
      {"write", true,
       [](BufferTest&, IBuffer* b, int32_t) {
         RValue v = Num('A');
         b->Write(buffer_u8, &v);
       }},
      {"poke", true,
       [](BufferTest&, IBuffer* b, int32_t) {
         RValue v = Num('A');
         b->Poke(0, buffer_u8, &v);
       }},
      {"fill", false,
       [](BufferTest&, IBuffer* b, int32_t) {
         RValue v = Num('A');
         b->Fill(0, 1, buffer_u8, &v);
       }},
      {"raw", false, [](BufferTest&, IBuffer* b, int32_t) { b->WriteRaw("A", 1, 1); }},
      {"copy in", false, [](BufferTest&, IBuffer* b, int32_t) { b->CopyMemoryIn("A", 1, 0, 1, 0); }},
      {"copy from a buffer", false,
       [](BufferTest&, IBuffer* b, int32_t) {
         Buffer_Standard from(const_cast<char*>("A"), 1, buffer_fixed, 1, false);
         from.Copy(0, 1, b, 0);
       }},
      {"base64", false, [](BufferTest&, IBuffer* b, int32_t) { b->Base64Decode("QQ==", 0, 1); }},
      {"resized, then poked", false,
       [](BufferTest&, IBuffer* b, int32_t) {
         b->Resize(b->m_Size + 10);
         RValue v = Num('A');
         b->Poke(0, buffer_u8, &v);
       }},
      {"through its address", false,
       [](BufferTest& test, IBuffer*, int32_t id) {
         *static_cast<char*>(test.Call(F_buffer_get_address, {Num(id)}).ptr) = 'A';
       }},
  };
  for (const Writer& w : writers) {
    for (const int32_t kind : {buffer_fixed, buffer_fast}) {
      if (kind == buffer_fast && !w.fastToo) continue;
      SCOPED_TRACE(std::string(w.name) + (kind == buffer_fast ? " (fast)" : ""));
      const SharedText shared = ShareAText(text, kind);
      w.write(*this, shared.buffer, shared.id);
      EXPECT_EQ(shared.buffer->GetData()[0], 'A');
      EXPECT_NE(static_cast<void*>(shared.buffer->GetData()), static_cast<void*>(shared.record->text));
      EXPECT_EQ(shared.record->text, text);
      // Written again: the buffer owns its memory now.
      uint8_t* const own = shared.buffer->GetData();
      RValue v = Num('B');
      shared.buffer->Poke(1, buffer_u8, &v);
      EXPECT_EQ(shared.buffer->GetData(), own);
      Buffer_Free(shared.id);
      StringRef_Release(shared.record);
    }
  }
}

// The buffer goes, the text stays; the text goes, the memory is freed. A
// buffer whose texts are all gone writes in place.
TEST_F(BufferTest, MemoryTextsShareOutlivesTheBufferAndGoesWithTheLastText) {
  const uint64_t before = MemoryManager_BytesInUse();
  const std::string text(1 << 20, 't');
  const SharedText gone = ShareAText(text);
  Buffer_Free(gone.id);
  EXPECT_EQ(gone.record->text, text);
  StringRef_Release(gone.record);
  EXPECT_EQ(MemoryManager_BytesInUse(), before);

  const SharedText kept = ShareAText(text);
  uint8_t* const memory = kept.buffer->GetData();
  StringRef_Release(kept.record);
  RValue v = Num('A');
  kept.buffer->Poke(0, buffer_u8, &v);
  EXPECT_EQ(kept.buffer->GetData(), memory);
}

// A sound plays its buffer's memory in place: that memory is never shared.
TEST_F(BufferTest, MemoryASoundPlaysIsNotShared) {
  Buffer_Standard b(64, buffer_fixed, 1);
  ++b.m_RefCount;
  EXPECT_EQ(b.ShareStorage(), nullptr);
  --b.m_RefCount;
  EXPECT_NE(b.ShareStorage(), nullptr);
}

// The next message's buffer may be made in the last one's object and
// memory: whatever was done to the last one, the next is as a new copy
// would be (its bytes alone, fixed, alignment 1, at 0, a serial of its own),
// and memory a text still holds is never written.
TEST_F(BufferTest, AMessageBufferMadeAfterAFreedOneIsAsNew) {
  const uint8_t first[] = {5, 1, 2, 3, 4, 5, 6, 7};
  struct Use {
    const char* name;
    void (*use)(BufferTest& test, IBuffer* b, int32_t id);
  };
  const Use uses[] = {
      {"read to its end",
       [](BufferTest&, IBuffer* b, int32_t) {
         RValue v = RValue_MakeUndefined();
         while (b->Read(buffer_u8, &v) == 0) {
         }
       }},
      {"poked",
       [](BufferTest&, IBuffer* b, int32_t) {
         RValue v = Num(0xEE);
         b->Poke(2, buffer_u8, &v);
       }},
      {"grown", [](BufferTest&, IBuffer* b, int32_t) { b->Resize(4096); }},
      {"shrunk", [](BufferTest&, IBuffer* b, int32_t) { b->Resize(1); }},
      {"emptied", [](BufferTest&, IBuffer* b, int32_t) { b->Resize(0); }},
      {"its address taken", [](BufferTest& test, IBuffer*, int32_t id) { test.Call(F_buffer_get_address, {Num(id)}); }},
      {"a text read",
       [](BufferTest&, IBuffer* b, int32_t) {
         b->Seek(buffer_seek_start, 1);
         RValue v = RValue_MakeUndefined();
         b->Read(buffer_string, &v);
         RValue_FreeToUndefined(&v);
       }},
  };
  const std::vector<uint8_t> nexts[] = {{}, {9}, {42, 0, 'h', 'i', 0}, std::vector<uint8_t>(300, 0x5A)};
  for (const Use& u : uses) {
    for (const std::vector<uint8_t>& next : nexts) {
      SCOPED_TRACE(std::string(u.name) + ", then " + std::to_string(next.size()) + " bytes");
      const int32_t last = Buffer_CreateCopy(first, int32_t(sizeof first));
      IBuffer* b = Buffer_GetFromIndex(last);
      const uint64_t lastSerial = b->m_Serial;
      u.use(*this, b, last);
      Buffer_Free(last);
      const int32_t id = Buffer_CreateCopy(next.data(), int32_t(next.size()));
      IBuffer* made = Buffer_GetFromIndex(id);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(Bytes(*made), ToHex(next.data(), next.size()));
      EXPECT_NE(made->m_Serial, lastSerial);
      EXPECT_EQ(made->m_UsedSize, int32_t(next.size()));
      EXPECT_EQ(made->m_RefCount, 0);
      EXPECT_EQ(Call(F_buffer_get_type, {Num(id)}).real, buffer_fixed);
      EXPECT_EQ(Call(F_buffer_get_alignment, {Num(id)}).real, 1);
      EXPECT_EQ(Call(F_buffer_tell, {Num(id)}).real, 0);
      RValue past = RValue_MakeUndefined();
      made->Seek(buffer_seek_start, int32_t(next.size()));
      EXPECT_EQ(made->Read(buffer_u8, &past), -1);  // nothing lies past the message
      Buffer_Free(id);
    }
  }

  // A text over the last buffer's memory keeps it as it was (the buffer
  // before it still held, so that the last one is the one freed last).
  const int32_t before = Buffer_CreateCopy(first, int32_t(sizeof first));
  const SharedText shared = ShareAText("kept");
  Buffer_Free(shared.id);
  const uint8_t next[] = {'X', 'X', 'X', 'X', 'X'};
  const int32_t id = Buffer_CreateCopy(next, int32_t(sizeof next));
  EXPECT_STREQ(shared.record->text, "kept");
  Buffer_Free(id);
  Buffer_Free(before);
  StringRef_Release(shared.record);
}

}  // namespace
