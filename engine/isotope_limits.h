// The sizes of the isotope engine's tables, shared by its parts.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int32_t MaxNuclei = 15000;
inline constexpr int32_t MaxPeaks = 1000;  // one slot stays free for the end marker

inline constexpr int32_t MaxIsotopesPerElement = 10;  // tin

}  // namespace engine
