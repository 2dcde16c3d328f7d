// The drawing pipeline over the device, in four layers, each over the ones
// before it: the render-state cache (which asks only the device), the batcher
// (which sends the pending states before it draws), the matrices and the
// transforms with the view (which flush the batcher and hand the render
// states what they need of 3D mode and the projection), and frames (scenes,
// clears, device defaults, reading the screen) over all of them.
//
// Whatever draws uses most of these together and includes this header. Each
// layer has a header of its own in graphics/pipeline/, which includes only
// the layer below it; the layers' own sources include only their layer's
// header, so a call from a layer to one above it does not compile.
#pragma once

#include "graphics/pipeline/render_states.h"
#include "graphics/pipeline/batcher.h"
#include "graphics/pipeline/transforms.h"
#include "graphics/pipeline/frames.h"
