// The drawing pipeline over the device, in five layers, each over the ones
// before it:
//   render_states.h  the render-state cache, which asks only the device;
//   batcher.h        the batcher, which sends the pending states before it draws;
//   shader.h         the game shaders, their selection and uniforms, which
//                    flush the batcher when they change;
//   transforms.h     the matrices and the transforms with the view, which flush
//                    the batcher, send the active shader its matrices and hand
//                    the render states what they need of 3D mode and the
//                    projection;
//   frames.h         frames (scenes, clears, device defaults, reading the
//                    screen) over all of them.
//
// Whatever draws uses most of these together and includes this header. Each
// layer has a header of its own in graphics/pipeline/, which includes only
// the layer below it; the layers' own sources include only their layer's
// header, so a call from a layer to one above it does not compile. The one
// read upward is the shaders' own source taking the matrix slots of the
// transforms when it sends them to a shader made active.
#pragma once

#include "graphics/pipeline/render_states.h"
#include "graphics/pipeline/batcher.h"
#include "graphics/pipeline/shader.h"
#include "graphics/pipeline/transforms.h"
#include "graphics/pipeline/frames.h"
