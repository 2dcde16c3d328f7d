#include <json-c/json.h>
#include <strings.h>

#include <cmath>
#include <deque>
#include <mutex>

#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/ds.h"
#include "platform/mutex.h"
#include "world/events.h"
#include "iap.h"
#include "services/services.h"

namespace {

// The "Other" event subtype of store events.
constexpr int32_t kIapEventSubtype = 66;

int32_t g_storeState = kStoreNeverActivated;
int32_t g_dataMap = -1;
std::deque<IAPRequest> g_deferred;
std::deque<IAPEvent> g_events;  // guarded by EventMutex()

Mutex& EventMutex() {
  static Mutex mutex("comsiapevents");
  return mutex;
}

// The store's hooks: the desktop has no store, so activation answers at once
// that it is unavailable and the others do nothing.
void StoreActivate() { IAP_PostStatusEvent(-1); }
void StoreAcquire(const IAPRequest&) {}
void StoreConsume(const IAPRequest&) {}
void StoreRequestDetails(const IAPRequest&) {}
void StoreRestore() {}

void ExecuteRequest(const IAPRequest& request) {
  switch (request.type) {
    case kRequestActivate:
      g_storeState = kStoreActivating;
      StoreActivate();
      break;
    case kRequestPurchase:
      g_storeState = kStoreBusy;
      StoreAcquire(request);
      break;
    case kRequestConsume:
      g_storeState = kStoreBusy;
      StoreConsume(request);
      break;
    case kRequestDetails:
      g_storeState = kStoreBusy;
      StoreRequestDetails(request);
      break;
    case kRequestRestore:
      g_storeState = kStoreRestoring;
      StoreRestore();
      break;
    default: g_storeState = kStoreReady; break;
  }
}

// The store is free again: one deferred request starts.
void StoreFree() {
  g_storeState = kStoreReady;
  if (g_deferred.empty()) return;
  const IAPRequest request = g_deferred.front();
  g_deferred.pop_front();
  OutputConsole()->Output("BILLING: Executing deferred request=%d\n", request.type);
  ExecuteRequest(request);
}

// A member of a store JSON object, its name compared ignoring case.
json_object* Member(json_object* object, const char* key) {
  if (object == nullptr || !json_object_is_type(object, json_type_object)) return nullptr;
  json_object_object_foreach(object, name, value) {
    if (strcasecmp(name, key) == 0) return value;
  }
  return nullptr;
}
std::string MemberText(json_object* object, const char* key) {
  json_object* value = Member(object, key);
  return value != nullptr && json_object_is_type(value, json_type_string) ? json_object_get_string(value) : "";
}
int32_t MemberInt(json_object* object, const char* key, int32_t absent) {
  json_object* value = Member(object, key);
  return value != nullptr ? json_object_get_int(value) : absent;
}

void AddTextOrZero(int32_t map, const char* key, const std::string& text) {
  if (text.empty()) {
    DS_MapAddReal(map, key, 0);
  } else {
    DS_MapAddString(map, key, text.c_str());
  }
}

void OnProductEvent(const IAPEvent& event, int32_t map) {
  const std::string id = MemberText(event.json, "productId");
  int32_t index = -1;
  if (!id.empty()) {
    auto& products = IAP_Products();
    for (size_t i = 0; i < products.size() && index < 0; ++i) {
      if (products[i] && products[i]->id == id) index = int32_t(i);
    }
    if (index < 0) {
      products.push_back(std::make_unique<IAPProduct>());
      index = int32_t(products.size()) - 1;
    }
    IAPProduct& product = *products[size_t(index)];
    product.id = id;
    product.title = MemberText(event.json, "title");
    product.price = MemberText(event.json, "price");
    product.description = MemberText(event.json, "description");
    product.type = MemberText(event.json, "type");
    product.verified = true;
  }
  AddTextOrZero(map, "product", id);
  DS_MapAddReal(map, "index", index);
}

void OnPurchaseEvent(const IAPEvent& event, int32_t map) {
  IAPPurchase read;
  read.orderId = MemberText(event.json, "orderId");
  read.productId = MemberText(event.json, "productId");
  read.token = MemberText(event.json, "purchaseToken");
  read.payload = MemberText(event.json, "developerPayload");
  read.receipt = MemberText(event.json, "receipt");
  read.purchaseState = MemberInt(event.json, "purchaseState", -2);
  read.response = MemberInt(event.json, "response", 0);
  json_object* time = Member(event.json, "purchaseTime");
  read.purchaseTime = time != nullptr ? int32_t(json_object_get_double(time)) : 0;
  int32_t index = MemberInt(event.json, "purchaseIndex", -1);
  auto& purchases = IAP_Purchases();
  if (!read.productId.empty()) {
    const bool indexMatches = index >= 0 && size_t(index) < purchases.size() && purchases[size_t(index)] &&
                              strcasecmp(purchases[size_t(index)]->productId.c_str(), read.productId.c_str()) == 0;
    if (!indexMatches) {
      index = -1;
      for (size_t i = 0; i < purchases.size() && index < 0; ++i) {
        if (purchases[i] && !read.orderId.empty() && purchases[i]->orderId == read.orderId) index = int32_t(i);
      }
      for (size_t i = 0; i < purchases.size() && index < 0; ++i) {
        if (purchases[i] && purchases[i]->productId == read.productId && purchases[i]->purchaseState == 0) {
          index = int32_t(i);
        }
      }
      if (index < 0) index = IAP_NewPurchase();
    }
    *purchases[size_t(index)] = read;
  }
  DS_MapAddReal(map, "index", index);
  DS_MapAddReal(map, "response", read.response);
}

void OnConsumeEvent(const IAPEvent& event, int32_t map) {
  const std::string id = MemberText(event.json, "productId");
  const std::string token = MemberText(event.json, "token");
  const bool consumed = strcasecmp(MemberText(event.json, "consumed").c_str(), "true") == 0;
  if (!id.empty() && consumed) {
    OutputConsole()->Output("BILLING(R): Product %s has been consumed\n", id.c_str());
    auto& purchases = IAP_Purchases();
    for (size_t i = 0; i < purchases.size(); ++i) {
      if (purchases[i] && purchases[i]->productId == id && purchases[i]->token == token) {
        OutputConsole()->Output("BILLING(R): Invalidating purchase %d\n", int(i));
        purchases[i].reset();
      }
    }
  }
  AddTextOrZero(map, "product", id);
  DS_MapAddReal(map, "consumed", consumed ? 1 : 0);
}

// Fills the event's map as the game sees it and moves the store state on.
void HandleEvent(const IAPEvent& event, int32_t map) {
  DS_MapAddReal(map, "type", event.type);
  switch (event.type) {
    case 0:
      DS_MapAddReal(map, "status", event.status);
      if (int32_t(std::lround(event.status)) != 0) {
        g_storeState = kStoreUnavailable;
      } else {
        StoreFree();
      }
      break;
    case 1:
      OnProductEvent(event, map);
      if (g_storeState != kStoreActivating) StoreFree();
      break;
    case 2:
      OnPurchaseEvent(event, map);
      if (g_storeState != kStoreActivating && g_storeState != kStoreRestoring) StoreFree();
      break;
    case 3:
      OnConsumeEvent(event, map);
      StoreFree();
      break;
    case 4: StoreFree(); break;
    default: break;
  }
}

}  // namespace

std::vector<std::unique_ptr<IAPProduct>>& IAP_Products() {
  static std::vector<std::unique_ptr<IAPProduct>> products;
  return products;
}
std::vector<std::unique_ptr<IAPPurchase>>& IAP_Purchases() {
  static std::vector<std::unique_ptr<IAPPurchase>> purchases;
  return purchases;
}
int32_t& IAP_StoreState() { return g_storeState; }
int32_t IAP_DataMapId() { return g_dataMap; }

int32_t IAP_FindProductIndex(const RValue* value) {
  const auto& products = IAP_Products();
  if (value->Kind() == VALUE_REAL) {
    const double index = value->real;
    return index >= 0 && index < double(products.size()) ? int32_t(index) : -1;
  }
  if (value->Kind() != VALUE_STRING) return -1;
  const char* id = RValue_StringText(value);
  for (size_t i = 0; id != nullptr && i < products.size(); ++i) {
    if (products[i] && products[i]->id == id) return int32_t(i);
  }
  return -1;
}

int32_t IAP_NewPurchase() {
  auto& purchases = IAP_Purchases();
  for (size_t i = 0; i < purchases.size(); ++i) {
    if (!purchases[i]) {
      purchases[i] = std::make_unique<IAPPurchase>();
      return int32_t(i);
    }
  }
  purchases.push_back(std::make_unique<IAPPurchase>());
  return int32_t(purchases.size()) - 1;
}

void IAP_SubmitRequest(const IAPRequest& request) {
  switch (g_storeState) {
    case kStoreActivating:
    case kStoreBusy:
      OutputConsole()->Output("BILLING: Request deferred, store isn't available right now\n");
      g_deferred.push_back(request);
      break;
    case kStoreReady:
      if (request.type == kRequestActivate) {
        OutputConsole()->Output("BILLING: Activate request ignored; Store has already loaded\n");
      } else {
        ExecuteRequest(request);
      }
      break;
    case kStoreNeverActivated:
    case kStoreUnavailable:
      if (request.type == kRequestActivate) {
        ExecuteRequest(request);
      } else {
        OutputConsole()->Output("BILLING: Request ignored; Store is not available\n");
      }
      break;
    default:  // a restore is running
      break;
  }
}

void IAP_PostEvent(const IAPEvent& event) {
  std::lock_guard<Mutex> lock(EventMutex());
  g_events.push_back(event);
}

void IAP_PostStatusEvent(int32_t status) { IAP_PostEvent({0, double(status), nullptr}); }

void IAP_ProcessEvents() {
  std::deque<IAPEvent> events;
  {
    std::lock_guard<Mutex> lock(EventMutex());
    events.swap(g_events);
  }
  for (IAPEvent& event : events) {
    DS_Lock();
    const int32_t map = DS_MapCreate();
    HandleEvent(event, map);
    DS_Unlock();
    if (event.json != nullptr) json_object_put(event.json);
    g_dataMap = map;
    // Every instance's store event, with no map in async_load: theirs is iap_data.
    Async_PerformEventForAll(kIapEventSubtype, -1);
    DS_MapDestroy(map);
  }
}

void IAP_Reset() {
  IAP_Products().clear();
  IAP_Purchases().clear();
  g_deferred.clear();
  {
    std::lock_guard<Mutex> lock(EventMutex());
    for (IAPEvent& event : g_events) {
      if (event.json != nullptr) json_object_put(event.json);
    }
    g_events.clear();
  }
  g_storeState = kStoreNeverActivated;
  g_dataMap = -1;
}
