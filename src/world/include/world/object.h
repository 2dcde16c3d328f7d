// Objects: the classes of instances, kept in the object table by index, with
// their parent link and the lists of their instances.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct CInstance;

// A list of instances through separately allocated nodes.
struct InstanceNode {
  InstanceNode* next;
  InstanceNode* previous;
  CInstance* instance;
};
struct InstanceNodeList {
  InstanceNode* head = nullptr;
  InstanceNode* tail = nullptr;
  int32_t count = 0;
};
void InstanceNodeList_Append(InstanceNodeList& list, CInstance* instance);
// Removes the first node of `instance`; false when none.
bool InstanceNodeList_Remove(InstanceNodeList& list, CInstance* instance);
void InstanceNodeList_Clear(InstanceNodeList& list);

inline constexpr uint32_t OBJECT_FLAGS_RESET = 0x12;  // visible, in the spatial index
inline constexpr uint32_t OBJECT_FLAG_SOLID = 0x1;
inline constexpr uint32_t OBJECT_FLAG_VISIBLE = 0x2;
inline constexpr uint32_t OBJECT_FLAG_PERSISTENT = 0x4;
inline constexpr uint32_t OBJECT_FLAG_COLLIDES = 0x8;
inline constexpr uint32_t OBJECT_FLAG_SPATIAL_INDEX = 0x10;
inline constexpr int32_t EVENT_TYPE_COUNT = 15;

class CCode;

// An event of an object: the code it runs.
class CEvent {
 public:
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Binds the event to the code entry of `codeIndex` (games with compiled
  // code or bytecode; otherwise the event keeps no code).
  void Load(int32_t codeIndex);
  bool Execute(CInstance* self, CInstance* other);
  void Clear() {}
  bool HasCode() const { return name != nullptr; }

  CCode* code = nullptr;
  const char* name = nullptr;  // set (to "") together with the code
};

struct PhysicsSettings {
  bool uses = false;
  bool sensor = false;
  int32_t shape = 0;  // 0 circle, 1 box, 2 polygon
  int32_t group = 0;
  float density = 0, restitution = 0, linearDamping = 0, angularDamping = 0, friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<std::pair<float, float>> points;
};

struct CObject {
  uint32_t flags = OBJECT_FLAGS_RESET;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t maskIndex = -1;
  char* name = nullptr;  // owned
  int32_t objectIndex = 0;
  CObject* parent = nullptr;
  PhysicsSettings physics;
  // Per event type, the events indexed by subtype (null where none).
  std::vector<CEvent*> events[EVENT_TYPE_COUNT];
  // Instances whose object_index is this object, in creation order.
  InstanceNodeList ownInstances;
  // Those of this object and of every object that has it as an ancestor.
  InstanceNodeList instancesWithDescendants;

  explicit CObject(int32_t index);
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  void SetName(const char* text);
  // True when `index` is among the ancestors (parent, parent's parent ...).
  bool IsDescendantOf(int32_t index) const;
  // The object's own event with code, or null ("Invalid event argument" for a
  // type above 14 or a negative subtype).
  CEvent* GetEvent(int32_t type, int32_t subtype) const;
  // The event through the parent chain (and, for collisions, the ancestors of
  // the other object); `owner` receives the index of the object that held it.
  CEvent* FindEvent(int32_t type, int32_t subtype, int32_t* owner = nullptr) const;
  bool HasEvent(int32_t type, int32_t subtype) const;
  // The event at (type, subtype), made when missing.
  CEvent* MakeEvent(int32_t type, int32_t subtype);
  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);
};

// True when the instance's object is `object` or descends from it.
bool Object_InstanceIsOf(const CInstance* instance, int32_t object);

// The object table. Object_Lookup gives null for an index naming no object.
CObject* Object_Lookup(int32_t index);
bool Object_Exists(int32_t index);
// "<undefined>" when there is no such object.
const char* Object_Name(int32_t index);
// Takes ownership of `object` under its index and raises the count to reach it.
void Object_Insert(CObject* object);
void Object_Delete(int32_t index);
// Sets every parent pointer from the parent indices.
void Object_ResolveParents();
void Object_FreeAll();
int32_t Object_Count();
// Changes whenever an event found through an object's parent chain may have
// changed: objects added or removed, parents or events changed. A reference,
// that a pass over many instances may hold.
const uint32_t& Object_ChainGeneration();
void Object_ChainsChanged();
// The first object of that name in table order, -1 when none.
int32_t Object_Find(const char* name);
// A new empty object named "__newobject<index>"; returns its index.
int32_t Object_Add();
