// Counted arrays: growth, copy on write, indexed reads and writes, strings.
#include <gtest/gtest.h>

#include <string>

#include "core/value.h"
#include "core/value/memory.h"
#include "support/error_capture.h"
#include "test_support.h"

namespace {

constexpr int32_t Index(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

using test_support::Real;

double ReadReal(RValue* array, int32_t index) {
  RValue out = RValue_MakeUndefined();
  RValue_GetIndexed(&out, array, index);
  const double x = out.real;
  RValue_FreeToUndefined(&out);
  return x;
}

// An array filled element by element goes to the allocator only when its
// block is full: a logarithmic count of calls, for rows and for a row's
// items, whatever made the array (a write, a copy, a reader of a saved map).
TEST(Array, FillingElementByElementCallsTheAllocatorOnlyToDouble) {
  auto reallocsToFill = [](RValue* a, int32_t rows, int32_t columns) {
    const uint64_t before = MemoryManager_ReallocCalls();
    for (int32_t row = 0; row < rows; ++row) {
      for (int32_t column = 0; column < columns; ++column) {
        RValue x = Real(row + column);
        RValue_SetIndexed(a, &x, Index(row, column));
      }
    }
    return MemoryManager_ReallocCalls() - before;
  };
  RValue a = RValue_MakeUndefined();
  // 4,096 rows of one item: each row's item, and the table of rows in exact
  // blocks up to 4, then doubling to 4,096.
  EXPECT_LE(reallocsToFill(&a, 4096, 1), 4096u + 4u + 10u);
  const uint64_t rowsOnly = reallocsToFill(&a, 8192, 1);
  EXPECT_LE(rowsOnly, 4096u + 1u);  // the second half: one doubling, and each new row's one item

  RValue b = RValue_MakeUndefined();
  EXPECT_LE(reallocsToFill(&b, 1, 10000), 1u + 4u + 12u);  // its row; 1 to 4 items exact, then 8 to 16,384
  ASSERT_EQ(b.arr->rows[0].length, 10000);
  EXPECT_EQ(ReadReal(&b, Index(0, 9999)), 9999.0);

  // A copy has exact blocks and grows from them the same way.
  RValue copy = RValue_MakeUndefined();
  RValue_Assign(&copy, &b);
  RValue one = Real(1);
  RValue_SetIndexed(&copy, &one, Index(0, 10000));  // copied on write, then grown
  EXPECT_LE(reallocsToFill(&copy, 1, 20000), 1u);   // past 16,384
  EXPECT_EQ(ReadReal(&copy, Index(0, 19999)), 19999.0);
  EXPECT_EQ(ReadReal(&b, Index(0, 9999)), 9999.0);
  EXPECT_EQ(b.arr->rows[0].length, 10000);
  for (RValue* v : {&a, &b, &copy}) RValue_FreeToUndefined(v);
}

TEST(Array, CombinedIndexSplitsByTruncation) {
  EXPECT_EQ(ArrayIndex_Row(-1), 0);
  EXPECT_EQ(ArrayIndex_Column(-1), -1);
  EXPECT_EQ(ArrayIndex_Row(31999), 0);
  EXPECT_EQ(ArrayIndex_Column(31999), 31999);
  EXPECT_EQ(ArrayIndex_Row(Index(2, 5)), 2);
  EXPECT_EQ(ArrayIndex_Column(Index(2, 5)), 5);
}

TEST(Array, WritingGrowsExactlyAndNewValuesReadZero) {
  RValue a = RValue_MakeUndefined();
  RValue seven = Real(7);
  RValue_SetIndexed(&a, &seven, Index(2, 5));
  ASSERT_TRUE(a.IsArray());
  ASSERT_EQ(a.arr->rowCount, 3);
  EXPECT_EQ(a.arr->rows[0].length, 0);
  EXPECT_EQ(a.arr->rows[1].length, 0);
  ASSERT_EQ(a.arr->rows[2].length, 6);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(a.arr->rows[2].items[c].Kind(), VALUE_REAL);
    EXPECT_EQ(a.arr->rows[2].items[c].real, 0.0);
  }
  EXPECT_EQ(a.arr->rows[2].items[5].real, 7.0);
  EXPECT_EQ(a.arr->owner, &a);
  RValue_FreeToUndefined(&a);
}

// A table filled a row (or an element) at a time moves in memory a few
// times only: a chat log of 20,000 rows once copied its whole row table at
// every row, for seconds.
TEST(Array, FillingAnElementAtATimeMovesTheTableRarely) {
  RValue a = RValue_MakeUndefined();
  int rowMoves = 0, itemMoves = 0;
  const void* rows = nullptr;
  for (int32_t row = 0; row < 60000; ++row) {
    RValue x = Real(row);
    RValue_SetIndexed(&a, &x, Index(row, 0));
    if (a.arr->rows != rows) ++rowMoves, rows = a.arr->rows;
  }
  const void* items = nullptr;
  for (int32_t column = 0; column < 31999; ++column) {
    RValue x = Real(column);
    RValue_SetIndexed(&a, &x, Index(7, column));
    if (a.arr->rows[7].items != items) ++itemMoves, items = a.arr->rows[7].items;
  }
  EXPECT_LE(rowMoves, 40);
  EXPECT_LE(itemMoves, 40);
  ASSERT_EQ(a.arr->rowCount, 60000);
  EXPECT_EQ(a.arr->rows[7].length, 31999);
  EXPECT_EQ(ReadReal(&a, Index(59999, 0)), 59999.0);
  EXPECT_EQ(ReadReal(&a, Index(7, 31998)), 31998.0);
  EXPECT_EQ(ReadReal(&a, Index(7, 0)), 0.0);
  EXPECT_EQ(ReadReal(&a, Index(8, 0)), 8.0);
  RValue_FreeToUndefined(&a);
}

TEST(Array, NegativeIndexStoresNothingAndRecordsTheMiss) {
  RValue a = RValue_MakeUndefined();
  RValue one = Real(1);
  RValue_SetIndexed(&a, &one, 0);
  g_ArrayIndexError = {};
  RValue_SetIndexed(&a, &one, -1);
  EXPECT_TRUE(g_ArrayIndexError.pending);
  EXPECT_EQ(g_ArrayIndexError.row, 0);
  EXPECT_EQ(g_ArrayIndexError.column, -1);
  EXPECT_EQ(g_ArrayIndexError.rowCount, 1);
  EXPECT_EQ(g_ArrayIndexError.rowLength, 1);
  EXPECT_EQ(a.arr->rows[0].length, 1);
  RValue_FreeToUndefined(&a);
}

TEST(Array, OwnerWritesInPlaceOthersCopy) {
  // b = a, then a[0] = 7: the owner a writes in place and b sees it.
  RValue a = RValue_MakeUndefined(), b = RValue_MakeUndefined();
  RValue zero = Real(0), seven = Real(7);
  RValue_SetIndexed(&a, &zero, 0);
  RValue_Assign(&b, &a);
  RValue_SetIndexed(&a, &seven, 0);
  EXPECT_EQ(ReadReal(&b, 0), 7.0);
  EXPECT_EQ(a.arr, b.arr);

  // b[0] = 9: b is not the owner and the record is shared, so b gets a clone.
  RValue nine = Real(9);
  RValue_SetIndexed(&b, &nine, 0);
  EXPECT_NE(a.arr, b.arr);
  EXPECT_EQ(ReadReal(&a, 0), 7.0);
  EXPECT_EQ(ReadReal(&b, 0), 9.0);
  EXPECT_EQ(a.arr->refCount, 1);
  EXPECT_EQ(b.arr->refCount, 1);
  RValue_FreeToUndefined(&a);
  RValue_FreeToUndefined(&b);
}

TEST(Array, ReleasingTheLastCopyReleasesEveryString) {
  RValue shared;
  RValue_CreateString(&shared, "kept");
  RValue a = RValue_MakeUndefined();
  for (int i = 0; i < 4; ++i) RValue_SetIndexed(&a, &shared, Index(i % 2, i));
  EXPECT_EQ(shared.str->refCount, 5);
  RValue_FreeToUndefined(&a);
  EXPECT_EQ(shared.str->refCount, 1);
  RValue_FreeToUndefined(&shared);
}

TEST(Array, AssigningAnElementOfTheSameArrayWhileGrowing) {
  // a[0][100] = a[0][0]: growing the row moves the source element.
  RValue a = RValue_MakeUndefined();
  RValue text;
  RValue_CreateString(&text, "moving");
  RValue_SetIndexed(&a, &text, 0);
  RValue_FreeToUndefined(&text);
  RValue_SetIndexed(&a, &a.arr->rows[0].items[0], 100);
  EXPECT_STREQ(RValue_StringText(&a.arr->rows[0].items[100]), "moving");
  EXPECT_EQ(a.arr->rows[0].items[0].str->refCount, 2);
  RValue_FreeToUndefined(&a);
}

// A cell read out is one more holder of what the cell holds, whatever the
// value read into held before: nothing, a number, a string of its own, or
// the very array the cell lies in (then held by it alone).
TEST(Array, ACellReadIntoAnyValueHoldsTheCellsString) {
  const struct {
    const char* label;
    int before;  // 0 undefined, 1 a real, 2 a string, 3 the array itself
  } cases[] = {{"undefined", 0}, {"a real", 1}, {"a string", 2}, {"the array", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RValue array = RValue_MakeUndefined();
    RValue text = RValue_MakeUndefined();
    RValue_CreateString(&text, "cell text");
    RValue_SetIndexed(&array, &text, Index(1, 2));
    StringRef* const record = text.str;
    RValue_FreeToUndefined(&text);
    ASSERT_EQ(record->refCount, 1);

    RValue read = RValue_MakeUndefined();
    if (c.before == 1) read = Real(4);
    if (c.before == 2) RValue_CreateString(&read, "another");
    RValue* const holder = c.before == 3 ? &array : &read;
    EXPECT_TRUE(RValue_GetIndexed(holder, &array, Index(1, 2)));
    ASSERT_EQ(holder->Kind(), VALUE_STRING);
    EXPECT_EQ(holder->str, record);
    EXPECT_STREQ(RValue_StringText(holder), "cell text");
    // Held by the array and the value read, or by the value alone once it
    // replaced the array.
    EXPECT_EQ(record->refCount, c.before == 3 ? 1 : 2);
    RValue_FreeToUndefined(&read);
    RValue_FreeToUndefined(&array);
  }
}

TEST(Array, ReadMissesAndNonArrays) {
  ErrorCapture capture;
  RValue a = RValue_MakeUndefined();
  RValue one = Real(1);
  RValue_SetIndexed(&a, &one, 0);
  RValue out = RValue_MakeUndefined();
  EXPECT_FALSE(RValue_GetIndexed(&out, &a, Index(0, 3)));
  EXPECT_EQ(out.Kind(), VALUE_REAL);
  EXPECT_EQ(out.real, 0.0);
  EXPECT_EQ(g_ArrayIndexError.rowLength, 1);
  EXPECT_EQ(RValue_ElementForRead(&a, Index(1, 0)), nullptr);

  RValue five = Real(5);
  const std::string report = ErrorCapture::ExpectFatal([&] { RValue_GetIndexed(&out, &five, 3); });
  EXPECT_NE(report.find("trying to index a variable which is not an array"), std::string::npos);
  Error_State().suppressed = true;
  EXPECT_TRUE(RValue_GetIndexed(&out, &five, 3));
  EXPECT_EQ(out.real, 5.0);
  RValue_FreeToUndefined(&a);
}

TEST(Array, CheckedElementMessages) {
  ErrorCapture capture;
  RValue a = RValue_MakeUndefined();
  RValue one = Real(1);
  RValue_SetIndexed(&a, &one, Index(0, 1));
  const struct {
    int32_t index;
    const char* message;
  } cases[] = {
      {Index(1, 0), "first index out of bounds request 1 maximum size is 1"},
      {Index(0, 2), "second index out of bounds request 0,2 maximum size is 2"},
  };
  for (const auto& c : cases) {
    const std::string report = ErrorCapture::ExpectFatal([&] { RValue_ArrayElementChecked(&a, c.index); });
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
  }
  RValue real = Real(2);
  const std::string report = ErrorCapture::ExpectFatal([&] { RValue_ArrayElementChecked(&real, 0); });
  EXPECT_NE(report.find("trying to index variable that is not an array"), std::string::npos);
  RValue_FreeToUndefined(&a);
}

TEST(StringValue, Construction) {
  RValue v = RValue_MakeReal(1);
  EXPECT_EQ(RValue_SetString(&v, nullptr), 1);
  EXPECT_EQ(v.Kind(), VALUE_STRING);
  ASSERT_NE(v.str, nullptr);
  EXPECT_EQ(v.str->text, nullptr);
  EXPECT_EQ(v.str->length, 0);

  StringRef* model = StringRef::Create("model");
  RValue_SetStringRecord(&v, model);
  EXPECT_EQ(model->refCount, 2);
  RValue_FreeToUndefined(&v);
  EXPECT_EQ(model->refCount, 1);
  EXPECT_STREQ(model->text, "model");
  StringRef_Release(model);

  char* both = String_Concat("ab", "cd");
  char* one = String_Concat(nullptr, "ab");
  EXPECT_STREQ(both, "abcd");
  EXPECT_STREQ(one, "ab");
  EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
  MEM_FREE(both);
  MEM_FREE(one);
}

}  // namespace
