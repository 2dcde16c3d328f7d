// Ports: the functions an area needs of the areas above it, bound at start-up
// by the runner's wiring (runner/wiring.cpp). An area declares its ports once,
// in one X-macro list (AREA_PORTS(PORT)) of entries such as
//
//   PORT(garbageCollect, nullptr, void())
//   PORT(endGraphicsFrame, nullptr, void(bool present))
//
// Its struct of ports is made from the list (VESK_PORT_MEMBER), and so are the
// wiring's bound check and its report (VESK_PORTS_STATUS): a port added to the
// list is checked and reported with no other change. `planned` names the area
// that will provide a port not built yet; nullptr for a port that must be bound.
#pragma once

#include <vector>

template <typename Signature>
using PortFn = Signature*;

struct PortStatus {
  const char* area;
  const char* name;
  const char* planned;  // the area that will provide it; null: bound by the wiring
  bool bound;
  const char* list = nullptr;  // the list that declares it ("FRAME_PORTS")
};

#define VESK_PORT_MEMBER(name, planned, ...) PortFn<__VA_ARGS__> name = nullptr;

#define VESK_PORT_STATUS(name, planned, ...) PortStatus{area_, #name, planned, ports_.name != nullptr, list_},

// The status of every port of an area's list, read from `ports` (its struct).
#define VESK_PORTS_STATUS(LIST, area, ports)                \
  [](const auto& ports_) {                                  \
    const char* area_ = area;                               \
    const char* list_ = #LIST;                              \
    return std::vector<PortStatus>{LIST(VESK_PORT_STATUS)}; \
  }(ports)
