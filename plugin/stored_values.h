// The nine values of a preset in their stored form, in table order: each an
// unsigned 32-bit integer, whatever its kind (a flag keeps its field's bits).
// Shared by the plug-in's stores and the hosts of our own.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/tremolo_parameters.h"

using StoredValues = std::array<uint32_t, TREMOLO_PARAMETER_COUNT>;
