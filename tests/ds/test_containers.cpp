// Stacks, queues and priority queues.
#include <gtest/gtest.h>

#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds_test_util.h"

namespace {

using ContainerTest = DSTest;

TEST_F(ContainerTest, Stack) {
  CDS_Stack s;
  EXPECT_EQ(s.Pop(), nullptr);
  for (int i = 0; i < 17; ++i) {
    Value v(i);
    s.Push(v.get());
  }
  EXPECT_EQ(s.m_capacity, 32);
  EXPECT_EQ(s.Size(), 17);
  EXPECT_EQ(Value(*s.Pop()), Value(16));
  EXPECT_EQ(Value(*s.Top()), Value(15));
  CDS_Stack copy;
  copy.Assign(&s);
  EXPECT_EQ(copy.ToText(), s.ToText());
}

TEST_F(ContainerTest, QueueCompaction) {
  CDS_Queue q;
  for (int i = 0; i < 40; ++i) {
    Value v(i);
    q.Enqueue(v.get());
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Value(*q.Dequeue()), Value(i));
  EXPECT_EQ(q.m_head, 16);
  EXPECT_EQ(Value(*q.Dequeue()), Value(16));
  EXPECT_EQ(q.m_head, 17);
  EXPECT_EQ(q.m_tail, 40);
  for (int i = 17; i < 20; ++i) q.Dequeue();
  EXPECT_EQ(Value(*q.Dequeue()), Value(20));  // the 21st: compacts 19 live elements
  EXPECT_EQ(q.m_head, 0);
  EXPECT_EQ(q.m_tail, 19);
  EXPECT_EQ(Value(*q.Head()), Value(21));
  EXPECT_EQ(Value(*q.Tail()), Value(39));
}

TEST_F(ContainerTest, QueueEnds) {
  CDS_Queue q;
  Value one(1);
  q.Enqueue(one.get());
  EXPECT_EQ(Value(*q.Tail()), Value(1));
  q.Dequeue();
  EXPECT_EQ(q.Head(), nullptr);
  EXPECT_EQ(q.Tail(), nullptr);
  for (int i = 0; i < 5; ++i) q.Enqueue(one.get());
  for (int i = 0; i < 3; ++i) q.Dequeue();
  EXPECT_EQ(q.Size(), 2);
  CDS_Queue copy;
  copy.Assign(&q);
  EXPECT_EQ(copy.ToText(), q.ToText());
}

TEST_F(ContainerTest, PriorityOrderAndTies) {
  CDS_Priority p;
  Value x("x"), y("y"), z("z"), one(1), two(2);
  p.Add(x.get(), one.get());
  p.Add(y.get(), two.get());
  p.Add(z.get(), two.get());
  Value out;
  p.DeleteMin(out.get());
  EXPECT_EQ(out.Text(), "x");
  p.DeleteMin(out.get());
  EXPECT_EQ(out.Text(), "z");
  p.DeleteMin(out.get());
  EXPECT_EQ(out.Text(), "y");
  p.DeleteMin(out.get());
  EXPECT_EQ(out, Value(0));
  Value a("a"), b("b"), r(5);
  p.Add(x.get(), b.get());
  p.Add(y.get(), a.get());
  EXPECT_EQ(Value(*p.FindMin()).Text(), "y");
  p.Add(z.get(), r.get());
  EXPECT_EQ(Value(*p.FindMin()).Text(), "z");  // a real orders before any string
  p.ChangePriority(Value("absent").get(), one.get());
  p.Add(x.get(), two.get());
  p.ChangePriority(x.get(), one.get());
  EXPECT_EQ(Value(*p.FindPriority(x.get())), Value(1));
  p.DeleteValue(x.get());
  EXPECT_EQ(Value(*p.FindPriority(x.get())), Value(2));
  for (int i = 0; i < 20; ++i) p.Add(one.get(), one.get());
  EXPECT_EQ(p.m_valuesCapacity, 32);
  EXPECT_EQ(p.m_prioritiesCapacity, 32);
}

}  // namespace
