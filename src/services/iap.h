// In-app purchases: the products a game declares, the purchases made, the
// store's state, and the requests and events that pass between the game and
// the platform's store. The desktop has no store: activation answers at once
// that the store is unavailable, and other requests are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct json_object;

struct IAPProduct {
  std::string id, title, description, price, type;  // empty: not given
  bool verified = false;
};

struct IAPPurchase {
  std::string orderId, productId, receipt, token, payload;
  int32_t response = 0;
  int32_t purchaseTime = 0;
  int32_t purchaseState = -2;  // -2 just made by the game, 0 purchased
};

// Store states: never activated, unavailable, activating, ready, a request
// running, a restore running.
enum IAPStoreState : int32_t {
  kStoreNeverActivated = -2,
  kStoreUnavailable = -1,
  kStoreActivating = 0,
  kStoreReady = 1,
  kStoreBusy = 2,
  kStoreRestoring = 3,
};

// clang-format off
enum IAPRequestType : int32_t { kRequestActivate = 0, kRequestPurchase, kRequestConsume, kRequestDetails, kRequestRestore };
// clang-format on

struct IAPRequest {
  int32_t type = kRequestActivate;
  std::string product;
  std::string payload;
  int32_t purchaseIndex = -1;
};

// A store event: its type (0 status, 1 product, 2 purchase, 3 consume, 4
// restore finished), the status of a status event, and the store's JSON
// object of the others (owned by the event until it is handled).
struct IAPEvent {
  int32_t type = 0;
  double status = 0;
  json_object* json = nullptr;
};

std::vector<std::unique_ptr<IAPProduct>>& IAP_Products();
std::vector<std::unique_ptr<IAPPurchase>>& IAP_Purchases();
int32_t& IAP_StoreState();

// The index of a product given by index (a real) or by id (a string); -1.
int32_t IAP_FindProductIndex(const struct RValue* value);
int32_t IAP_NewPurchase();
void IAP_SubmitRequest(const IAPRequest& request);
// Queues a store event (any thread).
void IAP_PostEvent(const IAPEvent& event);
void IAP_PostStatusEvent(int32_t status);
// Delivers the queued events to the game ("Other" 66, map in iap_data).
void IAP_ProcessEvents();
int32_t IAP_DataMapId();
// Forgets products, purchases, queues and state (tests).
void IAP_Reset();
