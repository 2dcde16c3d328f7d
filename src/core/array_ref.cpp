#include "core/array_ref.h"
