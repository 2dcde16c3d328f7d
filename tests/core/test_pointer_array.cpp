#include "core/pointer_array.h"

#include <gtest/gtest.h>

namespace {

TEST(PointerArrayTest, AddFillsSlotsInOrderAndGrowsByItsStep) {
  PointerArray<int> array(2);
  int v[5];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.Add(&v[i]), i);
  EXPECT_EQ(array.Used(), 5);
  EXPECT_EQ(array.Length(), 6);  // grown 2 at a time
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.GetAt(i), &v[i]);
  EXPECT_EQ(array.GetAt(5), nullptr);
}

TEST(PointerArrayTest, AddReusesAnEmptiedSlot) {
  PointerArray<int> array;
  int a, b, c, d;
  array.Add(&a);
  array.Add(&b);
  array.Add(&c);
  array.SetAt(1, nullptr);
  EXPECT_EQ(array.Add(&d), 1);
  EXPECT_EQ(array.GetAt(1), &d);
  EXPECT_EQ(array.Used(), 3);
}

TEST(PointerArrayTest, GetAtOutsideTheStorageIsNull) {
  PointerArray<int> array;
  EXPECT_EQ(array.GetAt(0), nullptr);
  array.SetLength(4);
  EXPECT_EQ(array.GetAt(4), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
}

TEST(PointerArrayTest, SetAtBeyondTheStorageGrowsItAndLeavesHolesEmpty) {
  PointerArray<int> array;
  int a, b;
  array.SetAt(5, &a);
  EXPECT_EQ(array.Used(), 6);
  EXPECT_GE(array.Length(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.GetAt(i), nullptr);
  EXPECT_EQ(array.Add(&b), 0);  // the first hole
  array.SetAt(-1, &b);          // ignored
  EXPECT_EQ(array.Used(), 6);
}

TEST(PointerArrayTest, SetLengthZeroEmptiesAndShrinkingClampsTheUsedCount) {
  PointerArray<int> array(1);
  int v[4];
  for (int& x : v) array.Add(&x);
  array.SetLength(2);
  EXPECT_EQ(array.Length(), 2);
  EXPECT_EQ(array.Used(), 2);
  EXPECT_EQ(array.GetAt(1), &v[1]);
  int e;
  EXPECT_EQ(array.Add(&e), 2);
  array.SetLength(0);
  EXPECT_EQ(array.Length(), 0);
  EXPECT_EQ(array.Used(), 0);
  EXPECT_EQ(array.Add(&e), 0);
}

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

TEST(PointerArrayTest, OwnedArrayDeletesItsRecordsWhenShrunkToZero) {
  PointerArray<Counted> rooms;
  rooms.Add(new Counted);
  rooms.Add(new Counted);
  rooms.SetAt(4, new Counted);  // with holes between
  ASSERT_EQ(Counted::alive, 3);
  rooms.SetLengthOwned(8);  // other sizes only reallocate
  EXPECT_EQ(Counted::alive, 3);
  EXPECT_NE(rooms.GetAt(4), nullptr);
  rooms.SetLengthOwned(0);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(rooms.Length(), 0);
}

TEST(PointerArrayTest, NoDeleteVariantOnlyResizes) {
  BorrowedPointerArray<int> array;
  int a;
  array.SetLength(3);
  EXPECT_EQ(array.GetAt(2), nullptr);  // new slots read as empty
  array.SetAt(2, &a);
  array.SetLength(5);
  EXPECT_EQ(array.GetAt(2), &a);
  array.SetLength(0);
  EXPECT_EQ(array.Length(), 0);
  EXPECT_EQ(array.GetAt(2), nullptr);
}

}  // namespace
