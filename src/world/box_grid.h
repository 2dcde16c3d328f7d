// The box grids of object lists: the boxes of one object list's instances
// filed in square cells, so that a query over a small area (a place test, a
// collision rectangle, an instance's partners in the collision pass) tests
// only the instances whose boxes reach it, still in the list's order, with
// the same results the whole list's scan gives.
//
// A test rejects an instance whose box misses the area before anything
// else, with nothing left changed: a grid may skip exactly those. It holds
// while no member's box changes, and a member's box changes only when the
// member is marked as moved (which counts a move on its object and every
// ancestor), or as the list changes (its version). So a grid is used only
// while the list, its object's move count and the object chains are as
// they were when it was made; it is made again when a list has stayed so
// between two queries (terrain, which never moves, keeps its grid; a list
// of walkers that move every step is scanned as before). A list holding an
// instance whose box follows a skeleton (its animation moves the box
// without marking it, and a test may run its events) is always scanned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct CInstance;
struct CObject;
struct InstanceNodeList;

// An area in whole pixels, edges included.
struct GridArea {
  int64_t left, top, right, bottom;
};

class InstanceBoxGrid;

// The grids of one object's two lists, with what each list was at the
// object's last query.
struct ObjectBoxGrids {
  struct Slot {
    std::unique_ptr<InstanceBoxGrid> grid;
    bool seen = false;
    uint32_t seenVersion = 0;
    uint64_t seenMoves = 0;
    uint32_t seenChains = 0;
  };
  Slot own, descendants;
  ObjectBoxGrids();
  ~ObjectBoxGrids();
};

// The candidates of one query: positions in the list (0 first, in the
// list's order) of the instances the area may meet. Their storage is kept
// from query to query; a query made while another's candidates are still
// held (from an event the other's tests raised) has storage of its own.
class GridCandidates {
 public:
  GridCandidates();
  ~GridCandidates();
  GridCandidates(const GridCandidates&) = delete;
  GridCandidates& operator=(const GridCandidates&) = delete;
  const std::vector<uint32_t>& Positions() const { return *positions_; }
  std::vector<uint32_t>& Storage() { return *positions_; }

 private:
  std::vector<uint32_t>* positions_;
  std::vector<uint32_t> own_;
};

class InstanceBoxGrid {
 public:
  // Files every instance of `list` (its boxes brought up to date first).
  // Null when the list holds an instance that a grid cannot file.
  static std::unique_ptr<InstanceBoxGrid> Make(const InstanceNodeList& list);

  // The positions whose boxes meet `area`, in list order; false when the
  // area reaches too many cells to be worth it (scan instead).
  bool Candidates(const GridArea& area, GridCandidates* out) const;
  CInstance* At(uint32_t position) const { return members_[position]; }
  uint32_t Count() const { return uint32_t(members_.size()); }

  uint32_t version = 0;
  uint64_t moves = 0;
  uint32_t chains = 0;

 private:
  // Where one cell's positions lie in cells_: [begin, end), never empty.
  struct CellRun {
    uint64_t key;
    uint32_t begin;
    uint32_t end;  // 0: a free entry of the table
  };
  // The run of the cell of `key`, or null for a cell no box reaches.
  const CellRun* RunOf(uint64_t key) const;
  void IndexRuns();

  std::vector<CInstance*> members_;
  // (cell key, position) sorted: each cell's positions lie together, in
  // list order.
  std::vector<std::pair<uint64_t, uint32_t>> cells_;
  // Each filed cell's run, open-addressed by key (a power of two long, at
  // most half full): a query finds a cell in a probe or two, and an empty
  // cell at once, where a search of cells_ would take a dozen reads.
  std::vector<CellRun> runs_;
  // Positions whose boxes reach too many cells to file: always candidates.
  std::vector<uint32_t> everywhere_;
};

// Which of an object's lists.
enum class GridList { kOwn, kWithDescendants };

// The grid that answers for `object`'s list now, made when the list has
// stayed unchanged since the object's last query of it; null when the list
// is to be scanned (short, changing, or holding what a grid cannot file).
const InstanceBoxGrid* BoxGrid_For(CObject* object, GridList which);
// Whether `grid`, handed out for `object`'s list, still describes it.
bool BoxGrid_StillValid(const CObject* object, GridList which, const InstanceBoxGrid* grid);

// An instance was marked as moved: the moves of its object, of the object
// it is leaving and of their ancestors count one more.
void BoxGrid_NoteMove(const CInstance* instance);
// The same for the state changes of those objects (CObject::stateChanges).
void BoxGrid_NoteStateChange(const CInstance* instance);
// Whether any grid or remembered answer was ever made (until then, moves
// and state changes are not counted).
bool BoxGrid_InUse();
// From now on moves and state changes are counted (a remembered answer
// relies on them).
void BoxGrid_StartCounting();
// Off, no grid answers and every list is scanned: tests compare the two.
void BoxGrid_SetEnabled(bool enabled);

// The area of an instance's box, and whether a grid may stand for the
// instance as the other side of a test (its box is its own, not a
// skeleton's).
bool BoxGrid_PlainBox(CInstance* instance, GridArea* area);
