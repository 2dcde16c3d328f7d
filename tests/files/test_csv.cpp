// load_csv against files that Python's csv module writes.
#include "ds/containers.h"
#include "ds/ds.h"
#include "files_test_util.h"

namespace {

struct CsvTest : FilesTest {
  void TearDown() override {
    DS_DestroyAll();
    FilesTest::TearDown();
  }
  // Rows of the grid as texts (a cell that holds no string reads "<0>").
  static std::vector<std::vector<std::string>> GridRows(int32_t id) {
    std::vector<std::vector<std::string>> rows;
    CDS_Grid* g = DS_GridTable().Get(id);
    if (g == nullptr) return rows;
    for (int32_t y = 0; y < g->m_height; ++y) {
      rows.emplace_back();
      for (int32_t x = 0; x < g->m_width; ++x) {
        const RValue* c = g->Cell(x, y);
        rows.back().push_back(c->Kind() == VALUE_STRING ? RValue_StringText(c) : "<0>");
      }
    }
    return rows;
  }
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(CsvTest, FilesWrittenByPython) {
  const Rows table = {{"name", "note", "n"},
                      {"plain", "with,comma", "1"},
                      {"quote\"inside", "\"", "x,\""},
                      {"", "unicode é世", "-2.5"},
                      {"\",", "a\"\"b", ""}};
  std::string literal = "[";
  for (const auto& row : table) {
    literal += "[";
    for (const auto& cell : row) {
      std::string esc;
      for (char c : cell) esc += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
      literal += "\"" + esc + "\",";
    }
    literal += "],";
  }
  literal += "]";
  for (const char* terminator : {"\\r\\n", "\\n"}) {
    for (bool finalNewline : {true, false}) {
      RunPython("import csv, io\nrows = " + literal +
                "\nbuf = io.StringIO()\n"
                "csv.writer(buf, lineterminator='" +
                terminator +
                "').writerows(rows)\n"
                "text = buf.getvalue()\n" +
                (finalNewline ? "" : "text = text.rstrip('\\r\\n')\n") + "open('" + (save_ / "table.csv").string() +
                "', 'w', encoding='utf-8', newline='').write(text)\n");
      const int32_t id = int32_t(Call("load_csv", {S("table.csv")}).Real());
      ASSERT_GE(id, 0);
      EXPECT_EQ(GridRows(id), table) << terminator << " final newline " << finalNewline;
    }
  }
}

// Outside a quoted field quotes pair up as inside one: the first of a pair is
// dropped and the second kept, and a pair may span the fields of one line.
TEST_F(CsvTest, QuotesInsideUnquotedFieldsPairUp) {
  struct Case {
    const char* line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"ab\"c,d", {"abc", "d"}},     {"a\"\"b,d", {"a\"b", "d"}},       {"5\"\"\",x", {"5\"", "x"}},
      {"a\"b,c\"d", {"ab", "c\"d"}}, {"\"q,r\",s\"\"", {"q,r", "s\""}},
  };
  for (const Case& c : cases) {
    WriteAll(save_ / "quotes.csv", std::string(c.line) + "\n");
    const int32_t id = int32_t(Call("load_csv", {S("quotes.csv")}).Real());
    EXPECT_EQ(GridRows(id), Rows{c.cells}) << c.line;
  }
}

TEST_F(CsvTest, WidthFromTheFirstLineAndFailures) {
  WriteAll(game_ / "wide.csv", "a,b,c\r\n1,2,3,4\r\n\r\nz\r\n");
  const int32_t id = int32_t(Call("load_csv", {S("wide.csv")}).Real());
  EXPECT_EQ(GridRows(id), (Rows{{"a", "b", "c"}, {"1", "2", "3"}, {"", "<0>", "<0>"}, {"z", "<0>", "<0>"}}));
  WriteAll(save_ / "empty.csv", "");
  EXPECT_EQ(Call("load_csv", {S("empty.csv")}).Real(), -1);
  EXPECT_EQ(Call("load_csv", {S("missing.csv")}).Real(), -1);
  EXPECT_EQ(Call("load_csv", {R(4)}).Real(), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("load_csv - parameter should be a filename"), std::string::npos);
}

}  // namespace
