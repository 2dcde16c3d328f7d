// INI files: parsing rules, lookups, changes, the written form, saving and
// the builtins over one open file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/error_capture.h"
#include "stdlib_test_util.h"

namespace {

std::string KeyValue(const IniFile& ini, const char* section, const char* key) {
  const IniKey* k = ini.FindKey(section, key);
  return k ? k->value : "<missing>";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vesk_ini_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

TEST(IniParse, ValueForms) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      // clang-format off
      {"key=value", "value"},       {"key = value", "value"},   {"key=\"value\"", "value"},
      {"key='a b'", "a b"},         {"key = abc ; note", "abc"}, {"key = abc # note", "abc"},
      {"key=\"\"", ""},             {"key=\"a;b#c\" tail", "a;b#c"}, {"key=\"open", "open"},
      {"key = a b\t ", "a b"},      {"key=[x]", "[x]"},
      // clang-format on
  };
  for (const auto& c : cases) {
    const std::string text = std::string("[s]\n") + c.line + "\n";
    IniFile ini;
    ini.OpenText(text.c_str());
    EXPECT_EQ(KeyValue(ini, "s", "key"), c.value) << c.line;
  }
}

TEST(IniParse, StructureRules) {
  // LF line ends and a comment right before a header.
  IniFile a;
  a.OpenText("junk before\n[one]\nx=1\n; note\n[two]\ny=2\n");
  EXPECT_EQ(KeyValue(a, "one", "x"), "1");
  EXPECT_EQ(KeyValue(a, "two", "y"), "2");
  EXPECT_EQ(a.FindKey("one", "junk before"), nullptr);

  // A key needs its value on its own line.
  IniFile b;
  b.OpenText("[s]\r\nkey=\r\nother=2\r\n");
  EXPECT_EQ(b.FindKey("s", "key"), nullptr);
  EXPECT_EQ(KeyValue(b, "s", "other"), "2");

  // A line without "=" becomes part of the next key's name.
  IniFile c;
  c.OpenText("[s]\nloose text\nx=1\n");
  EXPECT_EQ(KeyValue(c, "s", "loose text\nx"), "1");
  EXPECT_EQ(c.FindKey("s", "x"), nullptr);

  // The later of two keys of one name wins; names are case-sensitive.
  IniFile d;
  d.OpenText("[S]\nk=first\nk=second\nK=upper\n");
  EXPECT_EQ(KeyValue(d, "S", "k"), "second");
  EXPECT_EQ(KeyValue(d, "S", "K"), "upper");
  EXPECT_EQ(d.FindSection("s"), nullptr);

  // A byte-order mark is skipped; a header without "]" ends the parse.
  IniFile e;
  e.OpenText("\xEF\xBB\xBF[bom]\nk=v\n[broken\nz=1\n");
  EXPECT_EQ(KeyValue(e, "bom", "k"), "v");
  EXPECT_EQ(e.FindSection("broken"), nullptr);
  EXPECT_EQ(e.ReadInt("bom", "missing", 7), 7);

  IniFile f;
  f.OpenText("[n]\ni=42abc\nj=x\n[ spaced name ]\nk=1");
  EXPECT_EQ(f.ReadInt("n", "i", 0), 42);
  EXPECT_EQ(f.ReadInt("n", "j", 5), 0);
  EXPECT_STREQ(f.ReadString(" spaced name ", "k", "d"), "1");
  EXPECT_STREQ(f.ReadString("n", "none", "d"), "d");

  IniFile empty;
  empty.OpenText("no sections at all\nx=1\n");
  EXPECT_EQ(empty.FirstSection(), nullptr);
}

TEST(IniWrite, NewestFirstWithQuotedValues) {
  IniFile ini;
  EXPECT_TRUE(ini.SetValue("new", "x", "1"));
  EXPECT_TRUE(ini.SetValue("new", "y", "2"));
  EXPECT_TRUE(ini.SetValue("other", "z", "a b"));
  EXPECT_EQ(ini.Write(), "[other]\r\nz=\"a b\"\r\n[new]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  EXPECT_TRUE(ini.SetValue("new", "x", "changed"));
  EXPECT_TRUE(ini.DeleteKey("new", "y"));
  EXPECT_FALSE(ini.DeleteKey("new", "y"));
  EXPECT_TRUE(ini.DeleteSection("other"));
  EXPECT_FALSE(ini.DeleteSection("other"));
  EXPECT_EQ(ini.Write(), "[new]\r\nx=\"changed\"\r\n");
  EXPECT_FALSE(ini.SetValue(nullptr, "k", "v"));
  EXPECT_FALSE(ini.SetValue("s", nullptr, "v"));
}

TEST(IniWrite, TextReadBackReversesTheOrder) {
  IniFile ini;
  ini.OpenText("[a]\nk1=1\nk2=2\n[b]\nk3=3\n");
  EXPECT_EQ(ini.Write(), "[b]\r\nk3=\"3\"\r\n[a]\r\nk2=\"2\"\r\nk1=\"1\"\r\n");
}

// Every value and name that SetValue accepts reads back the same from the
// written text; the ones the form cannot carry are refused and not stored.
TEST(IniWrite, AwkwardTextsRoundTripOrAreRefused) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
    bool accepted;
  } cases[] = {
      // clang-format off
      {"s", "k", "[not a section]", true},   {"s", "k", "say \"hi\"", true},      {"s", "k", "it's", true},
      {"s", "k", "a;b#c = d", true},         {"[s", "k", "v", true},              {"s", "k", "  padded  ", true},
      {"s", "k", "", true},                  {"s", "k=2", "v", false},            {"s", "k", "two\nlines", false},
      {"s", "k", "cr\rhere", false},         {"s", "k", "both \" and '", false},  {"s]", "k", "v", false},
      {"s", "[k", "v", false},               {"s", " k", "v", false},             {"s", "k ", "v", false},
      {"s", "#k", "v", false},               {"s\nt", "k", "v", false},           {"s", "k\r", "v", false},
      {"s", "k;", "v", false},               {"s", "a key", "v", true},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
    IniFile ini;
    EXPECT_EQ(ini.SetValue(c.section, c.key, c.value), c.accepted);
    EXPECT_EQ(ini.FindKey(c.section, c.key) != nullptr, c.accepted);
    if (!c.accepted) continue;
    const std::string text = ini.Write();
    IniFile back;
    back.OpenText(text.c_str());
    EXPECT_EQ(KeyValue(back, c.section, c.key), c.value) << text;
  }
}

// A bare value read with both quote kinds is written back exactly, so the
// next read gives the same value.
TEST(IniWrite, AValueReadWithBothQuoteKindsIsKept) {
  IniFile ini;
  ini.OpenText("[s]\nk=a\"b'c\nj=x'y\n");
  const std::string text = ini.Write();
  EXPECT_NE(text.find("k=a\"b'c\r\n"), std::string::npos) << text;
  IniFile back;
  back.OpenText(text.c_str());
  EXPECT_EQ(KeyValue(back, "s", "k"), "a\"b'c");
  EXPECT_EQ(KeyValue(back, "s", "j"), "x'y");
}

TEST(IniFiles, SavedOnlyWhenChangedAndNamed) {
  TempDir dir;
  const auto path = dir / "sub/folder/game.ini";
  {
    IniFile ini(path.c_str(), true);  // missing: empty, created on save
    EXPECT_EQ(ini.FirstSection(), nullptr);
    ini.Write();
    EXPECT_FALSE(std::filesystem::exists(path));
    ini.SetValue("player", "name", "Ann");
    ini.Write();
  }
  EXPECT_EQ(ReadFile(path), "[player]\r\nname=\"Ann\"\r\n");
  IniFile again(path.c_str(), true);
  EXPECT_EQ(KeyValue(again, "player", "name"), "Ann");
  EXPECT_FALSE(again.Changed());
}

TEST(IniFiles, OptionsFileIsReadThroughFindKey) {
  TempDir dir;
  const auto path = dir / "options.ini";
  std::ofstream(path, std::ios::binary) << "[Windows]\r\nVertexBufferMethod=2\r\nSleepMargin = -3\r\n"
                                           "[DEFAULT]\r\nDebug=1\r\n";
  IniFile options(path.c_str());
  ASSERT_NE(options.FindKey("Windows", "VertexBufferMethod"), nullptr);
  EXPECT_EQ(options.FindKey("Windows", "VertexBufferMethod")->value, "2");
  EXPECT_EQ(options.ReadInt("Windows", "SleepMargin", 10), -3);
  EXPECT_EQ(options.ReadInt("DEFAULT", "Debug", 0), 1);
  EXPECT_EQ(options.FindKey("Windows", "CreateTexturesOnDemand"), nullptr);
  EXPECT_EQ(options.FindKey("Missing", "Debug"), nullptr);
}

TEST(IniBuiltins, OneOpenFileAtATime) {
  TempDir dir;
  const std::string path = (dir / "save.ini").string();
  Call("ini_open", {S(path)});
  Call("ini_write_real", {S("stats"), S("score"), R(2)});
  Call("ini_write_string", {S("stats"), S("name"), S("Bo")});
  EXPECT_EQ(Call("ini_read_string", {S("stats"), S("score"), S("none")}).Text(), "2.000000");
  EXPECT_EQ(Call("ini_read_real", {S("stats"), S("score"), R(0)}).Real(), 2.0);
  EXPECT_EQ(Call("ini_read_real", {S("stats"), S("name"), R(9)}).Real(), 0.0);
  EXPECT_EQ(Call("ini_read_real", {S("stats"), S("missing"), R(9)}).Real(), 9.0);
  EXPECT_EQ(Call("ini_read_string", {S("stats"), S("missing"), R(1.5)}).Text(), "1.50");
  EXPECT_EQ(Call("ini_key_exists", {S("stats"), S("name")}).Real(), 1.0);
  EXPECT_EQ(Call("ini_key_exists", {S("stats"), S("Name")}).Real(), 0.0);
  EXPECT_EQ(Call("ini_section_exists", {S("stats")}).Real(), 1.0);

  // A flush through the command section saves without closing and adds nothing.
  Call("ini_write_string", {S("SYSTEM_COMMAND"), S("INI_FILE_FLUSH"), S("NOW")});
  EXPECT_EQ(ReadFile(path), "[stats]\r\nname=\"Bo\"\r\nscore=\"2.000000\"\r\n");
  EXPECT_EQ(Call("ini_section_exists", {S("SYSTEM_COMMAND")}).Real(), 0.0);

  Call("ini_key_delete", {S("stats"), S("score")});
  // Opening another file writes this one back first.
  Call("ini_open_from_string", {S("[a]\nb=c\n")});
  EXPECT_EQ(ReadFile(path), "[stats]\r\nname=\"Bo\"\r\n");
  Call("ini_write_string", {S("a"), S("d"), S("e")});
  EXPECT_EQ(Call("ini_close").Text(), "[a]\r\nd=\"e\"\r\nb=\"c\"\r\n");
  EXPECT_EQ(Ini_Current(), nullptr);
  EXPECT_EQ(Call("ini_close").Text(), "");

  Call("ini_open", {S(path)});
  Call("ini_section_delete", {S("stats")});
  Call("ini_close");
  EXPECT_EQ(ReadFile(path), "");
}

TEST(IniBuiltins, UseWithoutAnOpenFileReports) {
  ErrorCapture capture;
  ASSERT_EQ(Ini_Current(), nullptr);
  EXPECT_TRUE(Call("ini_read_string", {S("a"), S("b"), S("c")})->IsUndefined());
  EXPECT_NE(ErrorCapture::LastReport().find("Trying to read from undefined INI file"), std::string::npos);
  EXPECT_EQ(Call("ini_read_real", {S("a"), S("b"), R(4)}).Real(), 4.0);
  EXPECT_TRUE(Call("ini_key_exists", {S("a"), S("b")})->IsUndefined());
  Call("ini_section_delete", {S("a")});
  EXPECT_NE(ErrorCapture::LastReport().find("Trying to change undefined INI file"), std::string::npos);
  EXPECT_FALSE(Error_State().stopping);
}

}  // namespace
