// Atlas text: blocks of a page line with its settings, then region names
// each followed by indented "key: value" lines.
#include <cstdlib>
#include <sstream>

#include "skeleton_model.h"

namespace skel {

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// "a, b" as two integers; false when the value is not two numbers.
bool Pair(const std::string& value, int32_t* a, int32_t* b) {
  const size_t comma = value.find(',');
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  const long x = std::strtol(value.c_str(), &end, 10);
  const std::string second = Trim(value.substr(comma + 1));
  char* end2 = nullptr;
  const long y = std::strtol(second.c_str(), &end2, 10);
  if (end == value.c_str() || end2 == second.c_str() || x < 0 || y < 0 || x > 65536 || y > 65536) return false;
  *a = int32_t(x), *b = int32_t(y);
  return true;
}

}  // namespace

const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
  for (const AtlasRegion& r : regions) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

bool Atlas_Read(const std::string& text, Atlas& out, std::string* error, AtlasPageLoaded pageLoaded, void* context) {
  std::istringstream lines(text);
  std::string raw;
  bool expectPage = true;
  AtlasRegion* region = nullptr;
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "atlas: " + why;
    return false;
  };
  const auto finishPage = [&] {
    if (!out.pages.empty() && pageLoaded != nullptr) pageLoaded(out.pages.back(), context);
  };
  bool pageOpen = false;
  while (std::getline(lines, raw)) {
    const std::string line = Trim(raw);
    if (line.empty()) {
      expectPage = true;
      region = nullptr;
      continue;
    }
    const size_t colon = line.find(':');
    if (expectPage) {
      if (pageOpen) finishPage();
      out.pages.push_back(AtlasPage{line});
      pageOpen = true;
      expectPage = false;
      continue;
    }
    if (colon == std::string::npos) {
      if (pageOpen) {
        finishPage();
        pageOpen = false;
      }
      out.regions.push_back(AtlasRegion{line, int32_t(out.pages.size()) - 1});
      region = &out.regions.back();
      continue;
    }
    const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (region == nullptr) {
      if (key == "size" && !Pair(value, &out.pages.back().width, &out.pages.back().height)) {
        return fail("page size \"" + value + "\"");
      }
      continue;
    }
    if (key == "rotate") {
      region->rotate = value == "true";
    } else if (key == "xy") {
      if (!Pair(value, &region->x, &region->y)) return fail("region xy \"" + value + "\"");
    } else if (key == "size") {
      if (!Pair(value, &region->width, &region->height)) return fail("region size \"" + value + "\"");
    }
  }
  if (pageOpen) finishPage();
  if (out.pages.empty()) return fail("no page");
  for (AtlasRegion& r : out.regions) {
    const AtlasPage& page = out.pages[size_t(r.page)];
    if (page.width <= 0 || page.height <= 0) continue;
    const int32_t w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
    r.u = float(r.x) / float(page.width);
    r.v = float(r.y) / float(page.height);
    r.u2 = float(r.x + w) / float(page.width);
    r.v2 = float(r.y + h) / float(page.height);
  }
  return true;
}

}  // namespace skel
