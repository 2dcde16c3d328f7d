// Request contexts and the hand-over of event maps.
#include <gtest/gtest.h>

#include <vector>

#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds_test_util.h"

namespace {

struct Seen {
  int32_t subtype;
  int32_t asyncLoad;
  bool mapExists;
  std::string id;
};
std::vector<Seen> g_seen;

void RecordEvent(int32_t subtype, int32_t map) {
  std::string id;
  if (CDS_Map* m = DS_GetMap(map)) {
    Value key("id");
    if (CDS_MapEntry* e = m->Find(key.get())) id = std::to_string(int(e->value.real));
  }
  g_seen.push_back({subtype, map, DS_GetMap(map) != nullptr, id});
}

class AsyncTest : public DSTest {
 protected:
  void SetUp() override {
    DSTest::SetUp();
    g_seen.clear();
  }
  void TearDown() override {
    Async_ProcessRequests(RecordEvent);
    DSTest::TearDown();
  }
};

TEST_F(AsyncTest, ContextsAndHeaders) {
  auto* a = new AsyncRequest("http://a", 16, nullptr, nullptr, nullptr, true);
  auto* b = new AsyncRequest(nullptr, 0, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(b->id, a->id + 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a->data[i], 0xFF);
  EXPECT_EQ(a->bytesReceived, 0);
  EXPECT_EQ(a->contentLength, -1);
  EXPECT_EQ(a->httpStatus, 200);
  EXPECT_STREQ(a->url, "http://a");
  HTTP_ParseResponseHeaders(a, "Content-Type: text/html\r\nX-A: 1\r\nX-A: 2\r\nno colon here\r\n");
  CDS_Map* headers = DS_GetMap(a->headerMapId);
  ASSERT_NE(headers, nullptr);
  EXPECT_EQ(headers->Size(), 2);
  Value ct("Content-Type"), xa("X-A");
  EXPECT_EQ(Value(headers->Find(ct.get())->value).Text(), "text/html");
  EXPECT_EQ(Value(headers->Find(xa.get())->value).Text(), "1");
  HTTP_ParseResponseHeaders(a, nullptr);
  const int32_t headerMap = a->headerMapId;
  a->status = HTTP_STATUS_COMPLETE;  // no completion callback: no event
  b->status = HTTP_STATUS_COMPLETE;
  Async_ProcessRequests(RecordEvent);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(DS_GetMap(headerMap), nullptr);  // went with its context
  EXPECT_EQ(Async_ListHead(), nullptr);
}

TEST_F(AsyncTest, PostedMapsGoToTheirEventAndThenAway) {
  const DS_MapPair pairs[] = {{"id", 42, nullptr}};
  const int32_t map = DS_MapCreateFromPairs(1, pairs);
  Async_PostMapEvent(map, ASYNC_SAVE_LOAD);
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].subtype, ASYNC_SAVE_LOAD);
  EXPECT_EQ(g_seen[0].asyncLoad, map);
  EXPECT_TRUE(g_seen[0].mapExists);
  EXPECT_EQ(g_seen[0].id, "42");
  EXPECT_EQ(DS_GetMap(map), nullptr);

  const int32_t quiet = DS_MapCreateFromPairs(1, pairs);
  Async_PostMapEvent(quiet, 59);
  const int32_t buffer = Buffer_Create(16, 1, 1);
  ASSERT_GE(buffer, 0);
  Async_PostMapEventWithBuffer(DS_MapCreateFromPairs(0, nullptr), buffer, ASYNC_NETWORKING);
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(g_seen.size(), 2u);  // 59 raises nothing
  EXPECT_EQ(g_seen[1].subtype, ASYNC_NETWORKING);
  EXPECT_EQ(DS_GetMap(quiet), nullptr);
  EXPECT_EQ(Buffer_GetFromIndex(buffer), nullptr);  // freed with its event
}

TEST_F(AsyncTest, ProgressEventsWhileReceiving) {
  auto complete = [](AsyncRequest*, void*, int32_t* mapId) -> int32_t {
    *mapId = -1;
    return ASYNC_HTTP;
  };
  auto* c = new AsyncRequest("u", 0, complete, nullptr, nullptr, false);
  c->status = HTTP_STATUS_RECEIVING;
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_TRUE(g_seen[0].mapExists);
  EXPECT_EQ(g_seen[0].id, std::to_string(c->id));
  EXPECT_EQ(DS_GetMap(g_seen[0].asyncLoad), nullptr);  // destroyed after
  c->status = HTTP_STATUS_COMPLETE;
  Async_ProcessRequests(RecordEvent);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].asyncLoad, -1);  // no map given: the event still runs
}

}  // namespace
