// Run-time legacy tiles of a room and the per-step background scroll.
#include <algorithm>
#include <utility>

#include "world/room.h"

namespace {

int32_t g_tileId = 10000000;

// [start, start + size) with its ends in either order.
bool Within(float p, float start, float size) {
  const float end = start + size;
  return start <= end ? (p >= start && p < end) : (p >= end && p < start);
}

bool Contains(const RoomTile& t, float px, float py) {
  return Within(px, t.x, float(t.width) * t.xscale) && Within(py, t.y, float(t.height) * t.yscale);
}

template <typename Pred>
void EraseIf(std::vector<RoomTile>& tiles, Pred pred) {
  tiles.erase(std::remove_if(tiles.begin(), tiles.end(), pred), tiles.end());
  if (tiles.empty()) std::vector<RoomTile>().swap(tiles);
}

}  // namespace

int32_t Room_NextTileId() { return ++g_tileId; }
void Room_SetTileIdCounter(int32_t id) { g_tileId = id; }
int32_t Room_LastTileId() { return g_tileId; }

int32_t CRoom::AddRuntimeTile(const RoomTile& tile) {
  if (tiles.size() == tiles.capacity()) tiles.reserve(tiles.size() + 10);
  tiles.push_back(tile);
  tiles.back().id = Room_NextTileId();
  lastFoundTile = int32_t(tiles.size()) - 1;
  return lastFoundTile;
}

void CRoom::DeleteTile(int32_t index) {
  if (index < 0 || index >= int32_t(tiles.size())) return;
  tiles.erase(tiles.begin() + index);
  if (tiles.empty()) std::vector<RoomTile>().swap(tiles);
}

int32_t CRoom::FindTile(int32_t id) {
  if (lastFoundTile >= 0 && lastFoundTile < int32_t(tiles.size()) && tiles[lastFoundTile].id == id) {
    return lastFoundTile;
  }
  for (int32_t i = 0; i < int32_t(tiles.size()); ++i) {
    if (tiles[i].id == id) return lastFoundTile = i;
  }
  return -1;
}

void CRoom::HideTileLayer(float depth) {
  for (RoomTile& t : tiles) {
    if (t.depth == depth) t.visible = false;
  }
}

void CRoom::ShowTileLayer(float depth) {
  for (RoomTile& t : tiles) {
    if (t.depth == depth) t.visible = true;
  }
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
  for (RoomTile& t : tiles) {
    if (t.depth == depth) t.x += dx, t.y += dy;
  }
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
  for (RoomTile& t : tiles) {
    if (t.depth == depth) t.depth = newDepth;
  }
}

void CRoom::DeleteTileLayer(float depth) {
  EraseIf(tiles, [depth](const RoomTile& t) { return t.depth == depth; });
}

void CRoom::DeleteTileLayerAt(float depth, float x, float y) {
  EraseIf(tiles, [=](const RoomTile& t) { return t.depth == depth && Contains(t, x, y); });
}

int32_t CRoom::FindTileAt(float depth, float x, float y) {
  int32_t best = -1;
  float bestDistance = 0;
  for (int32_t i = 0; i < int32_t(tiles.size()); ++i) {
    const RoomTile& t = tiles[i];
    if (t.depth != depth || !Contains(t, x, y)) continue;
    const float cx = t.x + float(t.width) * t.xscale * 0.5f - x;
    const float cy = t.y + float(t.height) * t.yscale * 0.5f - y;
    const float d = cx * cx + cy * cy;
    if (best < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  if (best >= 0) lastFoundTile = best;
  return best;
}

void CRoom::SortTiles() {
  // Deepest first; equal depths keep their order.
  std::stable_sort(tiles.begin(), tiles.end(), [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; });
}

void CRoom::ScrollBackgrounds() {
  for (RoomBackground& b : backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}
