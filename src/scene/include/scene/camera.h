// Cameras: a camera turns a rectangle of the room (its view) into the view
// and projection matrices the device draws with, keeps their inverses for
// mapping window points back into the room, and can follow an instance or
// run scripts. The camera manager owns every camera and addresses it by an
// integer id; in new-style games each room view holds the id of its camera.
//
// Matrices are row-major and used with row vectors (p' = p x M).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pipeline.h"

struct RoomView;

struct CCamera {
  int32_t id = -1;
  Matrix4x4 projection{}, view{}, viewProjection{};
  Matrix4x4 invProjection{}, invView{}, invViewProjection{};
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0;    // largest move per update; negative: no limit
  float borderX = 0, borderY = 0;  // margin a followed instance keeps
  float angle = 0;                 // degrees
  int32_t target = -1;             // -1 none, >= 100000 instance id, else object index
  int32_t beginScript = -1, endScript = -1, updateScript = -1;
  bool orthographic = true;
  bool dirty = false;

  CCamera();
  void SetViewMat(const Matrix4x4& m);
  void SetProjMat(const Matrix4x4& m);
  void BuildOrthographic(float cx, float cy);
  void BuildPerspective(float cx, float cy);
  // Rebuilds around the view centre with the builder its projection asks for.
  void Rebuild();
  // Makes the camera's matrices the device's and publishes the visible room
  // rectangle.
  void Apply();
  // Once per frame for the camera of each visible view: the update script,
  // or following the target.
  void Update();
  void RunScript(int32_t script);
  // Matrices, view rectangle and angle (not speeds, borders, target, scripts).
  void CopyFrom(const CCamera& other);
};

class CCameraManager {
 public:
  CCamera* CreateCamera();
  // A camera for a room view record, built orthographic around its centre.
  CCamera* CreateFromView(const RoomView* view);
  int32_t FindIndex(int32_t id);
  CCamera* GetCamera(int32_t id);
  CCamera* SetActiveCamera(int32_t id);
  CCamera* GetActiveCamera() const { return active_; }
  // A new camera with the settings and matrices of camera `id`; null when none.
  CCamera* Clone(int32_t id);
  void Destroy(int32_t id);
  void OnRoomStart();
  void OnRoomEnd();
  // Frees every camera and the scratch instance; the next camera gets id 0.
  void Reset();
  int32_t Count() const { return int32_t(cameras_.size()); }
  // Every camera in ascending id order (saved games write them).
  const std::vector<std::unique_ptr<CCamera>>& Cameras() const { return cameras_; }
  // Replaces every camera (a saved game restored): no camera is active; a
  // camera with id -1 takes the next id, and ids handed out later stay above
  // every restored one.
  void Restore(std::vector<std::unique_ptr<CCamera>> cameras);

 private:
  std::vector<std::unique_ptr<CCamera>> cameras_;  // creation order: ids ascend
  int32_t nextId_ = 0;
  int32_t lastFound_ = 0;
  CCamera* active_ = nullptr;
};

CCameraManager& Camera_Manager();
// The camera the renderer's camera path draws the whole room with when
// views are off; -1 before one is made.
int32_t& GR_DefaultCameraId();
void GR_CreateDefaultCamera();
// Cameras for every view of every room template, in room and view order
// (new-style games, after the rooms are read).
void Camera_CreateRoomCameras();

// The camera and view builtins.
void InitCameraFunctions();
