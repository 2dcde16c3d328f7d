// The iap_ builtins: products declared by the game, purchases, and requests
// to the store, dispatched by the store's state.
#include <cstdio>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files/json.h"
#include "iap.h"
#include "platform_builtins.h"

namespace {

// The value under a text key of a map, or null.
const RValue* MapValue(CDS_Map* map, const char* key) {
  RValue name;
  RValue_InitString(&name, key);
  CDS_MapEntry* entry = map->Find(&name);
  RValue_Destruct(&name);
  return entry != nullptr ? &entry->value : nullptr;
}
std::string MapText(CDS_Map* map, const char* key) {
  const RValue* value = MapValue(map, key);
  const char* text = value != nullptr && value->Kind() == VALUE_STRING ? RValue_StringText(value) : nullptr;
  return text != nullptr ? text : "";
}

// A product as a script describes it in a map.
std::unique_ptr<IAPProduct> ProductFromMap(int32_t mapId) {
  auto product = std::make_unique<IAPProduct>();
  CDS_Map* map = DS_GetMap(mapId);
  if (map == nullptr) return product;
  product->id = MapText(map, "id");
  product->title = MapText(map, "title");
  product->description = MapText(map, "description");
  const RValue* price = MapValue(map, "price");
  if (price != nullptr && price->Kind() == VALUE_STRING) {
    product->price = MapText(map, "price");
  } else if (price != nullptr && price->Kind() == VALUE_REAL) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price->real);
    product->price = text;
  }
  product->type = MapText(map, "type");
  if (product->type.empty()) product->type = MapText(map, "itemType");
  return product;
}

void LoadProductsFromList(int32_t listId) {
  CDS_List* list = DS_GetList(listId);
  if (list == nullptr) return;
  auto& products = IAP_Products();
  for (auto& product : products) product.reset();
  if (products.size() < size_t(list->Size())) products.resize(size_t(list->Size()));
  for (int i = 0; i < list->Size(); ++i) {
    const double map = RValue_ToReal(list->GetItem(i));
    if (map >= 0) products[size_t(i)] = ProductFromMap(int32_t(map));
  }
}

void LoadProductsFromJson(const char* text) {
  const int32_t mapId = JSON_DecodeTextToMap(text, -1);
  if (mapId < 0) return;
  DS_Lock();
  if (CDS_Map* map = DS_GetMap(mapId)) {
    map->ForEach([](const CDS_MapEntry* entry) {
      const char* id = entry->key.Kind() == VALUE_STRING ? RValue_StringText(&entry->key) : nullptr;
      const double nested = entry->value.Kind() == VALUE_REAL ? entry->value.real : -1;
      auto product = nested >= 0 ? ProductFromMap(int32_t(nested)) : std::make_unique<IAPProduct>();
      product->id = id != nullptr ? id : "";
      IAP_Products().push_back(std::move(product));
    });
  }
  DS_Unlock();
  DS_MapClear(mapId);
  DS_MapDestroy(mapId);
}

void ProductToMap(const IAPProduct& product, int32_t mapId) {
  DS_MapClear(mapId);
  DS_MapAddString(mapId, "id", product.id.c_str());
  if (!product.title.empty()) DS_MapAddString(mapId, "title", product.title.c_str());
  if (!product.description.empty()) DS_MapAddString(mapId, "description", product.description.c_str());
  if (!product.price.empty()) DS_MapAddString(mapId, "price", product.price.c_str());
  if (!product.type.empty()) DS_MapAddString(mapId, "type", product.type.c_str());
  DS_MapAddReal(mapId, "verified", product.verified ? 1 : 0);
}

void PurchaseToMap(const IAPPurchase& purchase, int32_t mapId) {
  DS_MapClear(mapId);
  DS_MapAddString(mapId, "product", purchase.productId.c_str());
  DS_MapAddString(mapId, "order", purchase.orderId.c_str());
  DS_MapAddString(mapId, "receipt", purchase.receipt.c_str());
  DS_MapAddString(mapId, "payload", purchase.payload.c_str());
  DS_MapAddString(mapId, "token", purchase.token.c_str());
  DS_MapAddReal(mapId, "status", purchase.purchaseState);
  DS_MapAddReal(mapId, "time", purchase.purchaseTime);
  DS_MapAddReal(mapId, "response", purchase.response);
}

void F_IapActivate(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  if (args[0].Kind() == VALUE_REAL) {
    LoadProductsFromList(Arg_Int32(args, 0));
  } else if (args[0].Kind() == VALUE_STRING) {
    LoadProductsFromJson(ArgText(args, 0));
  }
  IAP_SubmitRequest({kRequestActivate, "", "", -1});
}

void F_IapStatus(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, IAP_StoreState()); }

void F_IapAcquire(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, -1);
  const std::string payload = ArgText(args, 1);
  const int32_t index = IAP_FindProductIndex(&args[0]);
  if (index < 0 || !IAP_Products()[size_t(index)]) {
    // A product given by index is named by its number.
    const std::string name = args[0].Kind() == VALUE_STRING ? ArgText(args, 0) : std::to_string(Arg_Int32(args, 0));
    OutputConsole()->Output("BILLING(R): Error, product %s does not exist\n", name.c_str());
    return;
  }
  const std::string id = IAP_Products()[size_t(index)]->id;
  const int32_t purchase = IAP_NewPurchase();
  IAP_Purchases()[size_t(purchase)]->productId = id;
  IAP_SubmitRequest({kRequestPurchase, id, payload, purchase});
  ResultReal(r, purchase);
}

void F_IapConsume(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = IAP_FindProductIndex(&args[0]);
  if (index < 0 || !IAP_Products()[size_t(index)]) {
    OutputConsole()->Output("BILLING(R): Error, product %d does not exist\n", -1);
    return;
  }
  IAP_SubmitRequest({kRequestConsume, IAP_Products()[size_t(index)]->id, "", -1});
}

void F_IapIsPurchased(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (argc < 1) return;
  const std::string id = ArgText(args, 0);
  for (const auto& purchase : IAP_Purchases()) {
    if (purchase && purchase->productId == id && purchase->purchaseState == 0) return ResultReal(r, 1);
  }
}

void F_IapEnumerateProducts(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t list = Arg_Int32(args, 0);
  if (DS_GetList(list) == nullptr) return Error_Report("Data structure with index does not exist.", false);
  for (const auto& product : IAP_Products()) {
    if (!product) continue;
    RValue id;
    RValue_InitString(&id, product->id.c_str());
    DS_ListAdd(list, &id);
    RValue_Destruct(&id);
  }
}

void F_IapRestoreAll(RValue&, CInstance*, CInstance*, int, RValue*) {
  IAP_SubmitRequest({kRequestRestore, "", "", -1});
}

void F_IapProductDetails(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  const int32_t index = IAP_FindProductIndex(&args[0]);
  if (index < 0 || !IAP_Products()[size_t(index)]) return;
  const IAPProduct& product = *IAP_Products()[size_t(index)];
  if (!product.verified) IAP_SubmitRequest({kRequestDetails, product.id, "", -1});
  ProductToMap(product, Arg_Int32(args, 1));
  ResultReal(r, 1);
}

void F_IapPurchaseDetails(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  int32_t index = -1;
  const auto& purchases = IAP_Purchases();
  if (args[0].Kind() == VALUE_REAL) {
    index = Arg_Int32(args, 0);
  } else if (args[0].Kind() == VALUE_STRING) {
    const std::string order = ArgText(args, 0);
    for (size_t i = 0; i < purchases.size() && index < 0; ++i) {
      if (purchases[i] && purchases[i]->orderId == order) index = int32_t(i);
    }
  }
  if (index < 0 || size_t(index) >= purchases.size() || !purchases[size_t(index)]) return;
  PurchaseToMap(*purchases[size_t(index)], Arg_Int32(args, 1));
  ResultReal(r, 1);
}

void F_IapDeprecated(RValue&, CInstance*, CInstance*, int, RValue*) {
  Error_Show("IAP routine has been deprecated", true);
}

}  // namespace

void InitIAPFunctions() {
  static const BuiltinSpec kIap[] = {
      {"iap_activate", F_IapActivate, 1, false},
      {"iap_status", F_IapStatus, 0, false},
      {"iap_acquire", F_IapAcquire, 2, false},
      {"iap_consume", F_IapConsume, 1, false},
      {"iap_is_purchased", F_IapIsPurchased, 1, false},
      {"iap_enumerate_products", F_IapEnumerateProducts, 1, false},
      {"iap_restore_all", F_IapRestoreAll, 0, false},
      {"iap_product_details", F_IapProductDetails, 2, false},
      {"iap_purchase_details", F_IapPurchaseDetails, 2, false},
      {"iap_store_status", F_IapStatus, 0, false},
      {"iap_event_queue", F_IapDeprecated, 0, false},
      {"iap_product_status", F_IapDeprecated, 1, false},
      {"iap_is_downloaded", F_IapDeprecated, 1, false},
      {"iap_product_files", F_IapDeprecated, 2, false},
      {"iap_files_purchased", F_IapDeprecated, 0, false},
  };
  Builtin_RegisterTable(kIap);
}
