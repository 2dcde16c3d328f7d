// Array builtins: combined indexes, growth, comparison, creation and copying.
#include "core/game_api.h"
#include "core/value.h"
#include "support/error_capture.h"
#include "stdlib_test_util.h"

namespace {

// An array of reals in row 0.
Value Array(std::initializer_list<double> items) {
  Value a = Call("array_create", {R(0)});
  int32_t i = 0;
  for (double x : items) Call("array_set", {a, R(i++), R(x)});
  return a;
}

double At(Value a, int32_t index) { return Call("array_get", {a, R(index)}).Real(); }

TEST(Arrays, CreateFillsAndSizesOnce) {
  Value a = Call("array_create", {R(3), S("v")});
  ASSERT_EQ(a->Kind(), VALUE_ARRAY);
  EXPECT_EQ(Call("array_length_1d", {a}).Real(), 3.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("array_get", {a, R(i)}).Text(), "v");
  Value empty = Call("array_create", {R(0)});
  EXPECT_EQ(empty->Kind(), VALUE_ARRAY);
  EXPECT_EQ(Call("array_length_1d", {empty}).Real(), 0.0);
  Value zeros = Call("array_create", {R(2)});
  EXPECT_EQ(At(zeros, 1), 0.0);
  EXPECT_EQ(Call("array_create", {R(-4)})->Kind(), VALUE_ARRAY);
}

TEST(Arrays, LengthsAndTwoDimensionalIndexes) {
  Value a = Array({1, 2});
  Call("array_set_2D", {a, R(2), R(4), R(9)});
  EXPECT_EQ(Call("array_height_2d", {a}).Real(), 3.0);
  EXPECT_EQ(Call("array_length_2d", {a, R(0)}).Real(), 2.0);
  EXPECT_EQ(Call("array_length_2d", {a, R(1)}).Real(), 0.0);
  EXPECT_EQ(Call("array_length_2d", {a, R(2)}).Real(), 5.0);
  EXPECT_EQ(Call("array_length_2d", {a, R(-1)}).Real(), 0.0);
  EXPECT_EQ(Call("array_length_2d", {a, R(3)}).Real(), 0.0);
  EXPECT_EQ(Call("array_get_2D", {a, R(2), R(4)}).Real(), 9.0);
  // The combined index reaches the same element.
  EXPECT_EQ(At(a, 2 * 32000 + 4), 9.0);
  EXPECT_EQ(Call("array_height_2d", {R(1)}).Real(), 0.0);
  EXPECT_EQ(Call("array_length_1d", {S("x")}).Real(), 0.0);
  EXPECT_TRUE(Call("array_get", {R(1), R(0)})->IsUndefined());
}

// The game's own length, height and row lengths of a value (no builtin
// call) are what array_length_1d, array_height_2d and array_length_2d give,
// for arrays of every shape and for other kinds, at every row and past them.
TEST(Arrays, TheGamesLengthsAreTheBuiltinsOnes) {
  Value rowTwoOnly = Call("array_create", {R(0)});
  Call("array_set_2D", {rowTwoOnly, R(2), R(4), R(9)});
  Value rowsOfTwoLengths = Array({1, 2, 3});
  Call("array_set_2D", {rowsOfTwoLengths, R(1), R(6), R(9)});
  const Value values[] = {Array({5, 6, 7}), Call("array_create", {R(0)}), rowTwoOnly, rowsOfTwoLengths, S("abc"), R(3),
                          Value()};
  for (const Value& v : values) {
    const game::Value value = game::Value::CopyOf(*v.get());
    EXPECT_EQ(value.Length(), Call("array_length_1d", {v}).Real());
    EXPECT_EQ(value.Height(), Call("array_height_2d", {v}).Real());
    for (int32_t row = -1; row <= 3; ++row) {
      EXPECT_EQ(value.RowLength(row), Call("array_length_2d", {v, R(row)}).Real()) << "row " << row;
    }
  }
}

TEST(Arrays, PreAndPostSettersReturnNewAndOldValues) {
  Value a = Array({5});
  EXPECT_EQ(Call("array_set_pre", {a, R(0), R(6)}).Real(), 6.0);
  EXPECT_EQ(Call("array_set_post", {a, R(0), R(7)}).Real(), 6.0);
  EXPECT_EQ(At(a, 0), 7.0);
  EXPECT_EQ(Call("array_set_2D_pre", {a, R(0), R(0), R(8)}).Real(), 8.0);
  EXPECT_EQ(Call("array_set_2D_post", {a, R(0), R(0), R(9)}).Real(), 8.0);
  EXPECT_EQ(At(a, 0), 9.0);
}

TEST(Arrays, MisuseIsFatalWithItsMessage) {
  ErrorCapture capture;
  Value a = Array({1, 2});
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
  };
  const Case cases[] = {
      {"array_get", {a, R(5)}, "array_get :: Index [0,5] out of range [1,2]"},
      {"array_get", {a, R(32000)}, "array_get :: Index [1,0] out of range [1,-1]"},
      {"array_set", {a, R(0)}, "array_set :: takes 3 arguments"},
      {"array_set", {R(1), R(0), R(0)}, "array_set :: argument 0 is not an array"},
      {"array_set_pre", {S("x"), R(0), R(0)}, "array_set :: argument 0 is not an array"},
      {"array_set_2D", {a, R(0), R(0)}, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D_post", {R(0), R(0), R(0), R(0)}, "array_set_2d :: argument 0 is not an array"},
      {"array_equals", {a}, "array_equals :: takes 2 arguments"},
      {"array_equals", {R(0), a}, "array_equals :: argument 0 is not an array"},
      {"array_equals", {a, R(0)}, "array_equals :: argument 1 is not an array"},
      {"array_copy", {a, R(0), a, R(0)}, "array_copy :: takes 5 arguments"},
      {"array_copy", {R(0), R(0), a, R(0), R(1)}, "array_copy :: argument 0 is not an array"},
      {"array_copy", {a, R(0), R(0), R(0), R(1)}, "array_copy :: argument 2 is not an array"},
  };
  for (const Case& c : cases) {
    const std::string report = ErrorCapture::ExpectFatal([&] { Call(c.name, c.args); });
    EXPECT_NE(report.find(c.message), std::string::npos) << c.name << ": " << report;
  }
}

TEST(Arrays, EqualsComparesShapeAndElementsWithinEpsilon) {
  EXPECT_TRUE(Call("array_equals", {Array({1, 2, 3}), Array({1, 2, 3})}).Real());
  EXPECT_EQ(Call("array_equals", {Array({1}), Array({1})})->Kind(), VALUE_BOOL);
  EXPECT_FALSE(Call("array_equals", {Array({1, 2, 3}), Array({1, 2})}).Real());
  EXPECT_FALSE(Call("array_equals", {Array({1, 2, 3}), Array({1, 2, 4})}).Real());
  EXPECT_TRUE(Call("array_equals", {Array({1}), Array({1 + 1e-12})}).Real());
  Value twoRows = Array({1});
  Call("array_set_2D", {twoRows, R(1), R(0), R(1)});
  EXPECT_FALSE(Call("array_equals", {twoRows, Array({1})}).Real());
}

TEST(Arrays, CopySkipsMissingSourceElements) {
  Value dest = Array({10, 11, 12, 13, 14});
  Value src = Array({1, 2, 3});
  // Source range 1..4 is only partly there: 2 and 3 land, the rest stays.
  Call("array_copy", {dest, R(0), src, R(1), R(4)});
  EXPECT_EQ(At(dest, 0), 2.0);
  EXPECT_EQ(At(dest, 1), 3.0);
  EXPECT_EQ(At(dest, 2), 12.0);
  EXPECT_EQ(At(dest, 3), 13.0);
  // Copying within one array, overlapping forwards.
  Value self = Array({1, 2, 3, 4});
  Call("array_copy", {self, R(1), self, R(0), R(3)});
  EXPECT_EQ(At(self, 1), 1.0);
  EXPECT_EQ(At(self, 2), 2.0);
  EXPECT_EQ(At(self, 3), 3.0);
  // A huge length only walks the source that exists.
  Call("array_copy", {dest, R(10), src, R(0), R(2147483647)});
  EXPECT_EQ(Call("array_length_1d", {dest}).Real(), 13.0);
  EXPECT_EQ(At(dest, 12), 3.0);
}

}  // namespace
