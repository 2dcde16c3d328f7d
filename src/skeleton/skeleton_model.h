// The skeleton runtime: skeleton data read from skeleton JSON and atlas texts
// (bones with shear and the parts of their parent's transform they take on,
// slots, skins with region, mesh (plain, weighted or linked to another),
// bounding-box, clipping and point attachments, IK, transform and path
// constraints, events, animations with rotate, translate, scale, shear,
// attachment, colour, deform, draw-order, constraint and event timelines
// whose keys move linearly, stepped or along a bezier curve, one curve for
// the key or one for each value), the posed skeleton with its world
// transforms, the animation state with tracks and (nested) mixing, and the
// bounding polygons. Angles are in degrees; data is y-up, and the y-down
// switch turns it for the screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

// --- Atlas ------------------------------------------------------------------------

struct AtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  int32_t texture = -1;  // texture id, -1 none
  bool ownsTexture = true;
};

struct AtlasRegion {
  std::string name;
  int32_t page = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  float u = 0, v = 0, u2 = 1, v2 = 1;
  bool rotate = false;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  const AtlasRegion* FindRegion(const std::string& name) const;
};

// Reads atlas text (pages, each with its "size:" and regions with "xy:",
// "size:" and "rotate:"); false with the reason for text that does not read.
// pageLoaded (when given) runs for each page as it is read and may give it
// its texture and size; region coordinates follow the page sizes.
using AtlasPageLoaded = void (*)(AtlasPage& page, void* context);
bool Atlas_Read(const std::string& text, Atlas& out, std::string* error, AtlasPageLoaded pageLoaded = nullptr,
                void* context = nullptr);

// --- Data -------------------------------------------------------------------------

// What a bone takes on of its parent's world transform: all of it, only its
// position, or all but its rotation and mirroring, its scale, or its scale
// and mirroring. The bone's own position always follows the whole parent.
enum class Inherit : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
  std::string name;
  int32_t parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
};

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
};

struct SlotData {
  std::string name;
  int32_t bone = 0;
  Colour colour;
  std::string attachment;  // setup attachment, empty none
};

enum class AttachmentKind { Region = 0, BoundingBox = 1, Mesh = 2, LinkedMesh = 3, Path = 4, Point = 5, Clipping = 6 };

struct Attachment {
  AttachmentKind kind = AttachmentKind::Region;
  std::string name;
  // Region; point (x, y and rotation only).
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float offset[8] = {};  // the four corners in bone space
  // Region and mesh: the page and texture coordinates.
  int32_t texture = -1;
  float uvs[8] = {};       // region corners
  bool deviceUVs = false;  // coordinates of the device texture (made from a sprite), not of the image
  std::vector<float> meshUVs;
  std::vector<float> regionUVs;  // mesh: the same within its region (0..1), for the meshes linked to it
  std::vector<uint16_t> triangles;
  // A linked mesh takes its parent mesh's vertices and triangles onto a
  // region of its own; once linked it is a mesh. One that follows its
  // parent's deform keys names the mesh they key (null: its own keys).
  const Attachment* deformSource = nullptr;
  const Attachment* DeformKey() const { return deformSource != nullptr ? deformSource : this; }
  // Clipping: the last slot in drawing order whose triangles it clips (-1:
  // every slot after it).
  int32_t endSlot = -1;
  // Mesh, bounding box, path and clipping: bone-space vertices (x, y pairs), or, when
  // weighted, an (x, y, weight) triple per bone that moves a vertex, with
  // `bones` giving each vertex's bone count and then those bones' indices.
  std::vector<float> vertices;
  std::vector<int32_t> bones;
  int32_t vertexCount = 0;  // mesh, bounding box, path and clipping
  // Path: its points in threes (handle in, point, handle out), each pair of
  // points joined by a cubic bezier curve; the curves' summed lengths when it
  // is not walked at constant speed.
  bool closed = false, constantSpeed = true;
  std::vector<float> lengths;
  bool Weighted() const { return !bones.empty(); }
  // Values a deform key replaces: x, y of each vertex (or of each weight).
  size_t DeformLength() const { return Weighted() ? vertices.size() / 3 * 2 : vertices.size(); }
  // Those values before any deform.
  void SetupDeform(std::vector<float>& out) const;
  Colour colour;
  // Recomputes the corners after the size, position, scale or rotation changed.
  void UpdateOffset();
};

struct Skin {
  std::string name;
  // (slot index, attachment name) -> attachment
  std::map<std::pair<int32_t, std::string>, std::shared_ptr<Attachment>> attachments;
  const Attachment* Find(int32_t slot, const std::string& name) const;
};

struct EventData {
  std::string name;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool hasString = false;
};

enum class TimelineKind {
  // clang-format off
  Rotate, Translate, Scale, Shear, Attachment, Colour, Deform, DrawOrder, IkConstraint, TransformConstraint,
  PathPosition, PathSpacing, PathMix
  // clang-format on
};

// How a key's values move on to the next key's.
enum class CurveKind : uint8_t { Linear, Stepped, Bezier };

// Keys of one property of one bone, slot or constraint, in time order.
struct Timeline {
  TimelineKind kind = TimelineKind::Rotate;
  int32_t target = 0;  // bone, slot or constraint index
  std::vector<float> times;
  // `width` values per key: 1 (rotate; one axis of translate, scale or shear;
  // alpha; path position and spacing), 2 (translate, scale, shear), 3 (red,
  // green and blue; path mixes), 4 (colour), 5 (IK mix, softness, bend
  // direction, compress and stretch), 6 (transform mixes) or the deformed
  // attachment's deform length.
  size_t width = 0;
  // The first component of the property the values key: 1 for the y of a
  // translate, scale or shear, 3 for a colour's alpha; 0 otherwise.
  size_t first = 0;
  std::vector<float> values;
  std::vector<CurveKind> curves;  // per key
  // Per bezier key: cx1, cy1, cx2, cy2 of one easing curve from (0, 0) to
  // (1, 1) that all its values share or, with `valueCurves`, of a curve for
  // each value from (key time, value) to (next key time, next value).
  std::vector<float> bezier;
  bool valueCurves = false;
  // Rotate keys turn the short way round from one angle to the next (the
  // older format's); otherwise the angles are taken as they are written.
  bool shortestTurn = false;
  std::vector<std::string> names;                 // attachment keys (empty: none)
  std::vector<std::vector<int32_t>> drawOrders;   // per key: slot indices in drawing order, empty for the setup order
  const struct Attachment* attachment = nullptr;  // deform: the attachment whose vertices move

  // The key at or before `time` (time at or past the first key).
  size_t KeyAt(float time) const;
  // Value i of the keys around `time`, key `key` being the one at or before it.
  float ValueAt(size_t key, size_t i, float time) const;
};

// The y of a bezier easing curve from (0, 0) to (1, 1) with control points
// (cx1, cy1), (cx2, cy2) at the x `linear` (0..1).
float Bezier_Ease(float cx1, float cy1, float cx2, float cy2, float linear);
// The y at x of the bezier curve from (x0, y0) through the control points
// (cx1, cy1), (cx2, cy2) to (x1, y1), whose x rises from x0 to x1.
float Bezier_At(float x0, float y0, float cx1, float cy1, float cx2, float cy2, float x1, float y1, float x);

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  std::vector<Event> events;  // in time order
};

// Turns the first bone (or two: parent and child) so that the chain's end
// points at the target bone. A single bone may stretch to reach the target
// or compress to end on it; two bones may stretch once straight, and their
// softness eases them into straightening over that distance short of the
// target. Uniform stretching scales the bone's height with its length.
struct IkConstraintData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;
  int32_t target = 0;
  float mix = 1, softness = 0;
  int32_t bendDirection = 1;
  bool compress = false, stretch = false, uniform = false;
};

// Moves the bones' rotation, position, scale and shear toward the target
// bone's, with offsets: in world space or in the bones' local values, to the
// target's values (absolute) or by them (relative).
struct TransformConstraintData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;
  int32_t target = 0;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  bool local = false, relative = false;
};

// Places the bones along the path attachment of the target slot: one after
// another from `position`, `spacing` apart (or their lengths apart), turned
// along the path (tangent) or toward the next bone's place (chain).
enum class PathSpacing { Length, Fixed, Percent };
enum class PathRotate { Tangent, Chain, ChainScale };
struct PathConstraintData {
  std::string name;
  int32_t order = 0;
  std::vector<int32_t> bones;
  int32_t target = 0;  // slot
  bool percentPosition = true;
  PathSpacing spacingMode = PathSpacing::Length;
  PathRotate rotateMode = PathRotate::Tangent;
  float offsetRotation = 0, position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
};

enum class ConstraintKind { Ik, Transform, Path };
struct ConstraintRef {
  ConstraintKind kind = ConstraintKind::Ik;
  int32_t index = 0;
};

struct SkeletonData {
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  int32_t defaultSkin = -1;
  std::vector<EventData> events;
  std::vector<Animation> animations;
  std::vector<IkConstraintData> ikConstraints;
  std::vector<TransformConstraintData> transformConstraints;
  std::vector<PathConstraintData> pathConstraints;
  std::vector<ConstraintRef> constraintOrder;  // constraints in the order they apply

  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  int32_t FindSkin(const std::string& name) const;
  int32_t FindIkConstraint(const std::string& name) const;
  int32_t FindTransformConstraint(const std::string& name) const;
  int32_t FindPathConstraint(const std::string& name) const;
  const Animation* FindAnimation(const std::string& name) const;
};

// Reads skeleton JSON; attachments find their regions in the atlas. Null with
// the reason for text that does not read.
std::unique_ptr<SkeletonData> SkeletonJson_Read(const std::string& text, const Atlas& atlas, std::string* error);

// --- Posed skeleton ----------------------------------------------------------------

struct Bone {
  const BoneData* data = nullptr;
  int32_t parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // The local values the world transform was made from: the local values
  // above, then changed by constraints (which leave the local values alone).
  float ax = 0, ay = 0, appliedRotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  // World transform: (a b; c d) and position.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  float WorldRotationX() const;
  float WorldRotationY() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
  float WorldSignX() const { return a * d - b * c < 0 ? -1.0f : 1.0f; }
};

struct Slot {
  const SlotData* data = nullptr;
  Colour colour;
  const Attachment* attachment = nullptr;
  // Deformed vertex values of `deformOf` (a deform timeline's), used while
  // that attachment, or a mesh linked to it that follows its keys, is the
  // slot's.
  std::vector<float> deform;
  const Attachment* deformOf = nullptr;
};

struct IkConstraint {
  const IkConstraintData* data = nullptr;
  float mix = 1, softness = 0;
  int32_t bendDirection = 1;
  bool compress = false, stretch = false;
};

struct TransformConstraint {
  const TransformConstraintData* data = nullptr;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
};

struct PathConstraint {
  const PathConstraintData* data = nullptr;
  float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
};

class Skeleton {
 public:
  explicit Skeleton(const SkeletonData& data);
  const SkeletonData& data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<int32_t> drawOrder;
  std::vector<IkConstraint> ikConstraints;
  std::vector<TransformConstraint> transformConstraints;
  std::vector<PathConstraint> pathConstraints;
  const Skin* skin = nullptr;
  Colour colour;
  float x = 0, y = 0;
  bool flipX = false, flipY = false;
  bool yDown = false;  // as the last world-transform update had it

  // Bones and constraints.
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // y-down: the data's y axis is turned to grow downward. Bones take their
  // local values, then the constraints apply in their order.
  void UpdateWorldTransform(bool yDown);
  // One bone's world transform from its applied values and its parent's.
  void UpdateBoneWorld(size_t bone);
  // The world transform a bone's position is relative to: its parent's, or
  // the skeleton's own frame for the root.
  void ParentWorld(size_t bone, float m[6]) const;
  // The world transform a bone's local values are relative to, as its
  // inheritance makes it: the parent's whole transform for a bone that
  // inherits all of it; for one whose frame turns with its own rotation
  // (not inheriting scale), the frame at its current rotation.
  void LocalFrame(size_t bone, float m[6]) const;
  // By name; false when the data has no such skin.
  bool SetSkin(const std::string& name);
  void SetSkin(const Skin* newSkin);
  // The attachment of a slot by name: the current skin, then the default skin.
  const Attachment* GetAttachment(int32_t slot, const std::string& name) const;
};

// World positions of a region's four corners (8 floats) or of a mesh's or
// bounding box's vertices, on the bone (unweighted, undeformed).
void Attachment_WorldVertices(const Attachment& attachment, const Bone& bone, std::vector<float>& out);
// World positions of the slot's attachment as posed: weighted vertices follow
// their bones, deformed vertices their deform.
void Slot_WorldVertices(const Skeleton& skeleton, const Slot& slot, std::vector<float>& out);

// A point attachment's world position and rotation (degrees, as the world
// turns its direction) on its bone.
void PointAttachment_World(const Attachment& point, const Bone& bone, float* x, float* y, float* rotation);

// Applies the constraints in their order (after the bones' world transforms).
void Constraints_Apply(Skeleton& skeleton);
void PathConstraint_Apply(Skeleton& skeleton, const PathConstraint& constraint);

// --- Clipping ------------------------------------------------------------------------

// Clips the triangles drawn to a polygon (any simple polygon, either way
// round): the polygon is cut into triangles once, each triangle drawn is cut
// to each of them, and the pieces keep their texture coordinates.
class SkeletonClipper {
 public:
  // World x, y pairs; fewer than three points clip everything away.
  void Begin(const std::vector<float>& polygon);
  void End() { active_ = false; }
  bool Active() const { return active_; }
  // The triangles (indices into positions and uvs, x, y pairs each) cut to
  // the polygon, as a list of three vertices for each triangle.
  void Clip(const std::vector<float>& positions, const float* uvs, const std::vector<uint16_t>& triangles,
            std::vector<float>& outPositions, std::vector<float>& outUVs) const;

 private:
  bool active_ = false;
  std::vector<float> pieces_;  // counter-clockwise triangles, six values each
};

// --- Animation state -----------------------------------------------------------------

struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = true;
  float time = 0, lastTime = -1;
  // Mixing from the previous animation.
  // (which may itself be mixing from another, and so on).
  std::shared_ptr<TrackEntry> mixingFrom;
  float mixTime = 0, mixDuration = 0;
  // Mixes that ended since the last apply, whose events are yet to be raised.
  std::vector<std::shared_ptr<TrackEntry>> mixedOut;
};

class AnimationState {
 public:
  // event(track, event) is called for each keyed event passed while applying.
  using Listener = void (*)(void* owner, int32_t track, const Event& event);
  std::vector<std::shared_ptr<TrackEntry>> tracks;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes;
  Listener listener = nullptr;
  void* owner = nullptr;

  void SetAnimation(int32_t track, const Animation* animation, bool loop);
  void ClearTrack(int32_t track);
  TrackEntry* Track(int32_t track) const;
  // Advances every track by delta seconds (negative allowed).
  void Update(float delta);
  // Poses the skeleton from the tracks and raises the events passed since
  // the last apply, those of animations being mixed out too.
  void Apply(Skeleton& skeleton);

 private:
  float ApplyMixingFrom(TrackEntry& entry, Skeleton& skeleton, int32_t track);
  void RaiseEvents(TrackEntry& entry, int32_t track);
};

// Applies an animation at a time with a weight (1: its values replace the pose).
void Animation_Apply(const Animation& animation, Skeleton& skeleton, float time, bool loop, float alpha);

// --- Bounds --------------------------------------------------------------------------

struct BoundsPolygon {
  const Attachment* attachment = nullptr;
  std::vector<float> vertices;
};

struct SkeletonBounds {
  std::vector<BoundsPolygon> polygons;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Update(const Skeleton& skeleton);
  bool ContainsPoint(float x, float y) const;
  bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
};

bool Polygon_ContainsPoint(const std::vector<float>& polygon, float x, float y);
bool Polygon_IntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2, float y2);

}  // namespace skel
