#include "core/string_ref.h"
