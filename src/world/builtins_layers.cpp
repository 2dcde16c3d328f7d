// The layer builtins: whole layers, their elements (backgrounds, sprites,
// tiles, instances), tilemaps and tile words. Everything acts on the target
// room (the current room unless layer_set_target_room chose another). A
// "layer" argument is a layer id, or a name when it is a string.
#include <cmath>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "world/instance.h"
#include "world/instance/commands.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

using namespace layer_builtins;


bool IsCurrent(CRoom* room) { return room != nullptr && room == Room_Current(); }

// ---------------------------------------------------------------------------
// Layers

LAYER_BUILTIN(F_LayerGetId) {
  ResultReal(result, -1);
  if (!Count("layer_get_id", argc, 1)) return;
  if (CLayer* l = Layer_GetFromName(Layer_GetTargetRoom(), ArgText(args, 0)); l != nullptr) ResultReal(result, l->id);
}

LAYER_BUILTIN(F_LayerGetIdAtDepth) {
  if (argc != 1) {
    ResultReal(result, -1);
    Error_Show("layer_get_id_at_depth() - takes a single argument", false);
    return;
  }
  std::vector<double> ids;
  const int32_t depth = Arg_Int32(args, 0);
  if (CRoom* room = Layer_GetTargetRoom(); room != nullptr) {
    for (CLayer* l = room->layers.first; l != nullptr; l = l->next) {
      if (l->depth == depth && !l->dynamic) ids.push_back(l->id);
    }
  }
  if (ids.empty()) ids.push_back(-1);
  ResultArray(result, ids);
}

LAYER_BUILTIN(F_LayerGetDepth) {
  ResultReal(result, -1);
  if (!Count("layer_get_depth", argc, 1)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_get_depth() - layer not found in current room\n");
  ResultReal(result, l->depth);
}

LAYER_BUILTIN(F_LayerCreate) {
  ResultReal(result, -1);
  if (argc < 1) {
    Error_Show("layer_create() - must have at least 1 argument", false);
    return;
  }
  CLayer* l = Layer_Create(Layer_GetTargetRoom(), Arg_Int32(args, 0), argc > 1 ? ArgText(args, 1) : nullptr);
  if (l == nullptr) {
    Error_Show("layer_create() - can't create layer", false);
    return;
  }
  ResultReal(result, l->id);
}

LAYER_BUILTIN(F_LayerDestroy) {
  ResultReal(result, -1);
  if (!Count("layer_destroy", argc, 1)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* l = LayerArg(room, args, 0);
  if (l == nullptr) return Console("layer_destroy() - layer not found in current room\n");
  Layer_Destroy(room, l->id);
}

LAYER_BUILTIN(F_LayerDestroyInstances) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Show("layer_destroy_instances() - takes one argument", false);
  CRoom* room = Layer_GetTargetRoom();
  CLayer* l = LayerArg(room, args, 0);
  if (l == nullptr) return Console("layer_destroy_instances() - can't find specified layer\n");
  for (CLayerElement* e = l->first; e != nullptr;) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) {
      e = e->next;
      continue;
    }
    CLayerElement* prev = e->prev;
    Layer_FreeElement(room, l, e, true);
    e = prev != nullptr && Layer_GetElementInLayer(l, prev->id) == prev ? prev->next : l->first;
  }
}

LAYER_BUILTIN(F_LayerAddInstance) {
  ResultReal(result, -1);
  if (!Count("layer_add_instance", argc, 2)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* l = LayerArg(room, args, 0);
  if (l == nullptr) return Error_Show("layer_add_instance() - could not find specified layer in current room", false);
  const int32_t id = Arg_Int32(args, 1);
  if (IsCurrent(room)) {
    CInstance* in = Instance_Find(id);
    if (in == nullptr) return Error_Show("layer_add_instance() - could not find specified instance", false);
    Layer_RemoveInstance(room, in);
    Layer_AddInstance(room, l, in);
    return;
  }
  if (const auto it = room->layers.instances.find(id); it != room->layers.instances.end() && it->second->layer) {
    Layer_RemoveInstanceElement(room, it->second->layer, id);
  }
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_INSTANCE);
  e->instanceId = id;
  Layer_AddElement(room, l, e, false);
}

LAYER_BUILTIN(F_LayerHasInstance) {
  ResultReal(result, -1);
  if (!Count("layer_has_instance", argc, 2)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_has_instance() - could not find specified layer in current room\n");
  const int32_t value = Arg_Int32(args, 1);
  if (value > 99999) {
    const CInstance* in = Instance_Find(value);
    if (in == nullptr) return Console("layer_has_instance() - could not find specified instance\n");
    if (in->onLayer && in->layerId == l->id) ResultReal(result, 1);
    return;
  }
  for (CLayerElement* e = l->first; e != nullptr; e = e->next) {
    if (e->kind != LAYER_ELEMENT_INSTANCE || e->instance == nullptr) continue;
    const CInstance* in = e->instance;
    if (in->object_index == value || (in->object != nullptr && in->object->IsDescendantOf(value))) {
      ResultReal(result, 1);
    }
  }
}

#define LAYER_FIELD(setter, getter, field, read, dflt)                                                            \
  LAYER_BUILTIN(setter) {                                                                                         \
    ResultReal(result, -1);                                                                                       \
    if (!Count(#setter, argc, 2)) return;                                                                         \
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0); l != nullptr) l->field = read;                      \
  }                                                                                                               \
  LAYER_BUILTIN(getter) {                                                                                         \
    ResultReal(result, dflt);                                                                                     \
    if (!Count(#getter, argc, 1)) return;                                                                         \
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0); l != nullptr) ResultReal(result, double(l->field)); \
  }
LAYER_FIELD(F_LayerX, F_LayerGetX, x, Arg_Float(args, 1), 0)
LAYER_FIELD(F_LayerY, F_LayerGetY, y, Arg_Float(args, 1), 0)
LAYER_FIELD(F_LayerHspeed, F_LayerGetHspeed, hspeed, Arg_Float(args, 1), 0)
LAYER_FIELD(F_LayerVspeed, F_LayerGetVspeed, vspeed, Arg_Float(args, 1), 0)
LAYER_FIELD(F_LayerShader, F_LayerGetShader, shader, Arg_Int32(args, 1), -1)
LAYER_FIELD(F_LayerScriptBegin, F_LayerGetScriptBegin, beginScript,
            (Layer_NoteScript(Arg_Int32(args, 1)), Arg_Int32(args, 1)), -1)
LAYER_FIELD(F_LayerScriptEnd, F_LayerGetScriptEnd, endScript,
            (Layer_NoteScript(Arg_Int32(args, 1)), Arg_Int32(args, 1)), -1)

LAYER_BUILTIN(F_LayerSetVisible) {
  ResultReal(result, -1);
  if (!Count("layer_set_visible", argc, 2)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_set_visible() - could not find specified layer in current room\n");
  l->visible = RValue_ToReal(&args[1]) > 0.5;
}

LAYER_BUILTIN(F_LayerGetVisible) {
  ResultReal(result, 0);
  if (!Count("layer_get_visible", argc, 1)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_get_visible() - could not find specified layer in current room\n");
  ResultReal(result, l->visible ? 1 : 0);
}

LAYER_BUILTIN(F_LayerExists) {
  ResultReal(result, 0);
  if (!Count("layer_exists", argc, 1)) return;
  if (LayerArg(Layer_GetTargetRoom(), args, 0) != nullptr) ResultReal(result, 1);
}

LAYER_BUILTIN(F_LayerSetTargetRoom) {
  (void)result;
  if (argc >= 1) Layer_TargetRoomIndex() = Arg_Int32(args, 0);
}
LAYER_BUILTIN(F_LayerGetTargetRoom) {
  (void)argc, (void)args;
  ResultReal(result, Layer_TargetRoomIndex());
}
LAYER_BUILTIN(F_LayerResetTargetRoom) {
  (void)result, (void)argc, (void)args;
  Layer_TargetRoomIndex() = -1;
}

LAYER_BUILTIN(F_LayerGetAll) {
  ResultReal(result, -1);
  (void)args;
  if (argc != 0) return Error_Show("layer_get_all() - doesn't take any arguments", false);
  CRoom* room = Layer_GetTargetRoom();
  if (room == nullptr) return;
  std::vector<double> ids;
  for (CLayer* l = room->layers.first; l != nullptr; l = l->next) {
    if (!l->dynamic) ids.push_back(l->id);
  }
  ResultArray(result, ids);
}

LAYER_BUILTIN(F_LayerGetAllElements) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Show("layer_get_all_elements() - takes one argument", false);
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_get_all_elements() - can't find specified layer\n");
  std::vector<double> ids;
  for (CLayerElement* e = l->first; e != nullptr; e = e->next) ids.push_back(e->id);
  ResultArray(result, ids);
}

LAYER_BUILTIN(F_LayerGetName) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Show("layer_get_name() - takes a layer name or ID", false);
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (l == nullptr) return Console("layer_get_name() - can't find specified layer\n");
  ResultText(result, l->name.c_str());
}

LAYER_BUILTIN(F_LayerDepth) {
  ResultReal(result, -1);
  if (argc != 2) return Error_Show("layer_depth() - wrong number of parameters", false);
  CRoom* room = Layer_GetTargetRoom();
  CLayer* l = LayerArg(room, args, 0);
  if (l == nullptr) return Console("layer_depth() - can't find specified layer\n");
  const int32_t depth = Arg_Int32(args, 1);
  if (depth == l->depth) return;
  Layer_SetDepth(room, l, depth);
  for (CLayerElement* e = l->first; e != nullptr; e = e->next) {
    if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr) {
      e->instance->depth = float(depth);
      PointerSet_Add(Instance_DepthSet(), e->instance);
    }
  }
}

LAYER_BUILTIN(F_LayerGetElementLayer) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Show("layer_get_element_layer() - takes a single parameter", false);
  CRoom* room = Layer_GetTargetRoom();
  if (room == nullptr) return Console("layer_get_element_layer() - room is invalid\n");
  CLayer* l = nullptr;
  if (Layer_FindElement(room, Arg_Int32(args, 0), &l) == nullptr) {
    return Console("layer_get_element_layer() - can't find specified element\n");
  }
  if (l == nullptr) return Console("layer_get_element_layer() - element is not on a valid layer\n");
  ResultReal(result, l->id);
}

LAYER_BUILTIN(F_LayerGetElementType) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Show("layer_get_element_type() - takes a single parameter", false);
  CRoom* room = Layer_GetTargetRoom();
  if (room == nullptr) return Console("layer_get_element_type() - room is invalid\n");
  const CLayerElement* e = Layer_FindElement(room, Arg_Int32(args, 0));
  if (e == nullptr) return Console("layer_get_element_type() - can't find specified element\n");
  ResultReal(result, e->kind);
}

LAYER_BUILTIN(F_LayerElementMove) {
  ResultReal(result, -1);
  if (argc != 2) return Error_Show("layer_element_move() - takes two parameters", false);
  CRoom* room = Layer_GetTargetRoom();
  if (room == nullptr) return Console("layer_element_move() - room is invalid\n");
  CLayerElement* e = Layer_FindElement(room, Arg_Int32(args, 0));
  if (e == nullptr) return Console("layer_element_move() - can't find specified element\n");
  CLayer* target = Layer_GetFromID(room, Arg_Int32(args, 1));
  if (target == nullptr) return Console("layer_element_move() - can't find target layer\n");
  Layer_MoveElement(room, e, target);
}

LAYER_BUILTIN(F_LayerForceDrawDepth) {
  (void)result;
  if (argc != 2) return Error_Show("layer_force_draw_depth() - takes two parameters", false);
  Layer_ForcedDepth() = LayerForcedDepth{RValue_ToReal(&args[0]) > 0.5, Arg_Int32(args, 1)};
}
LAYER_BUILTIN(F_LayerIsDrawDepthForced) {
  (void)argc, (void)args;
  ResultReal(result, Layer_ForcedDepth().forced ? 1 : 0);
}
LAYER_BUILTIN(F_LayerGetForcedDepth) {
  (void)argc, (void)args;
  ResultReal(result, Layer_ForcedDepth().depth);
}

// The activation builtins walk the layer's instance elements, stopping at
// the first one already in the state asked for.
LAYER_BUILTIN(F_InstanceDeactivateLayer) {
  ResultReal(result, 0);
  if (!Count("instance_deactivate_layer", argc, 1)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  for (CLayerElement* e = l != nullptr ? l->first : nullptr; e != nullptr;) {
    CLayerElement* next = e->next;
    if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr) {
      if (e->instance->deactivated) break;
      e->instance->SetDeactivated(true);
      PointerSet_Add(Instance_ActivationSet(), e->instance);
    }
    e = next;
  }
}

LAYER_BUILTIN(F_InstanceActivateLayer) {
  ResultReal(result, 0);
  if (!Count("instance_activate_layer", argc, 1)) return;
  CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
  for (CLayerElement* e = l != nullptr ? l->last : nullptr; e != nullptr;) {
    CLayerElement* prev = e->prev;
    if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr) {
      if (!e->instance->deactivated) break;
      e->instance->SetDeactivated(false);
      PointerSet_Add(Instance_ActivationSet(), e->instance);
    }
    e = prev;
  }
}

const BuiltinSpec kLayerBuiltins[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, -1},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHspeed, 2},
    {"layer_vspeed", F_LayerVspeed, 2},
    {"layer_get_hspeed", F_LayerGetHspeed, 1},
    {"layer_get_vspeed", F_LayerGetVspeed, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
    {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0},
    {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1},
    {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
};

}  // namespace

void InitLayerFunctions() {
  Builtin_RegisterTable(kLayerBuiltins);
  Layer_RegisterElementFunctions();
  Layer_RegisterTilemapFunctions();
}
