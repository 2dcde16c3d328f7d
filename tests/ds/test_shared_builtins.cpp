// The builtins every kind of data structure shares (create, destroy, clear,
// copy, size, empty, write, read), the same checks run for each kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ds_test_util.h"
#include "support/error_capture.h"

namespace {

using SharedBuiltinTest = DSTest;

constexpr const char* kBadId = "Data structure with index does not exist.";

// Whether the last report names a bad id; clears the report.
bool ReportedBadId() {
  const bool found = LastErrorReport().find(kBadId) != std::string::npos;
  Error_ResetState();
  Error_State().showDialog = false;
  return found;
}

struct Kind {
  const char* word;            // ds_<word>_...
  std::vector<Value> create;   // the create builtin's arguments
  const char* add;             // a builtin that stores one value
  std::vector<Value> addArgs;  // its arguments after the id
  bool counted;                // has clear, size and empty
  bool emptySlotIsAnError;     // destroying an emptied slot is reported
};

std::string Name(const Kind& kind, const char* op) { return std::string("ds_") + kind.word + "_" + op; }

Value CallOp(const Kind& kind, const char* op, std::vector<Value> args) { return Call(Name(kind, op).c_str(), args); }

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"stack", {}, "ds_stack_push", {7}, true, true},         {"queue", {}, "ds_queue_enqueue", {7}, true, true},
      {"list", {}, "ds_list_add", {7}, true, false},           {"map", {}, "ds_map_add", {"k", 7}, true, false},
      {"priority", {}, "ds_priority_add", {7, 1}, true, true}, {"grid", {2, 2}, "ds_grid_set", {0, 0, 7}, false, true},
  };
  return kinds;
}

TEST_F(SharedBuiltinTest, EachKindCopiesWritesAndReadsBackWhatItHolds) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.word);
    const Value a = CallOp(kind, "create", kind.create);
    const Value b = CallOp(kind, "create", kind.create);
    std::vector<Value> add = {a};
    add.insert(add.end(), kind.addArgs.begin(), kind.addArgs.end());
    Call(kind.add, add);
    if (kind.counted) {
      EXPECT_EQ(CallOp(kind, "size", {a}).Real(), 1);
      EXPECT_EQ(CallOp(kind, "empty", {a}).Real(), 0);
      EXPECT_EQ(CallOp(kind, "empty", {b}).Real(), 1);
    }
    CallOp(kind, "copy", {b, a});
    const std::string text = CallOp(kind, "write", {a}).Text();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(CallOp(kind, "write", {b}).Text(), text);
    const Value c = CallOp(kind, "create", kind.create);
    CallOp(kind, "read", {c, Value(text.c_str())});
    EXPECT_EQ(CallOp(kind, "write", {c}).Text(), text);
    if (kind.counted) {
      CallOp(kind, "clear", {a});
      EXPECT_EQ(CallOp(kind, "size", {a}).Real(), 0);
      EXPECT_EQ(CallOp(kind, "size", {b}).Real(), 1) << "a copy is its own";
    }
    EXPECT_FALSE(ReportedBadId());
  }
}

TEST_F(SharedBuiltinTest, EachKindReportsABadIdAndLeavesTheResultUnset) {
  for (const Kind& kind : Kinds()) {
    const Value id = CallOp(kind, "create", kind.create);
    std::vector<std::pair<const char*, std::vector<Value>>> calls = {
        {"destroy", {99}}, {"copy", {id, 99}}, {"copy", {99, id}}, {"write", {99}}, {"read", {-1, "00"}}};
    if (kind.counted) calls.insert(calls.end(), {{"clear", {99}}, {"size", {99}}, {"empty", {-1}}});
    for (const auto& [op, args] : calls) {
      SCOPED_TRACE(Name(kind, op));
      EXPECT_TRUE(CallOp(kind, op, args).IsUndefined());
      EXPECT_TRUE(ReportedBadId());
    }
    // A destroyed structure: its id is bad from then on.
    CallOp(kind, "destroy", {id});
    EXPECT_FALSE(ReportedBadId());
    CallOp(kind, "write", {id});
    EXPECT_TRUE(ReportedBadId()) << kind.word;
    // Maps and lists take a second destroy of an id still in their table quietly.
    CallOp(kind, "destroy", {id});
    EXPECT_EQ(ReportedBadId(), kind.emptySlotIsAnError) << kind.word;
  }
}

TEST_F(SharedBuiltinTest, ReadOfATextThatIsNotAStringEmptiesOnlyAMap) {
  for (const Kind& kind : Kinds()) {
    if (!kind.counted) continue;
    SCOPED_TRACE(kind.word);
    const Value id = CallOp(kind, "create", kind.create);
    std::vector<Value> add = {id};
    add.insert(add.end(), kind.addArgs.begin(), kind.addArgs.end());
    Call(kind.add, add);
    CallOp(kind, "read", {id, 5});
    EXPECT_EQ(CallOp(kind, "size", {id}).Real(), std::string(kind.word) == "map" ? 0 : 1);
  }
}

}  // namespace
