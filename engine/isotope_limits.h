// The sizes of the isotope engine's tables, shared by its parts.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int32_t MaxNuclei = 15000;
inline constexpr int32_t MaxPeaks = 1000;
// The peaks a distribution may have: the slot after the last holds PeakEndMarker.
inline constexpr int32_t MaxDistinctPeaks = MaxPeaks - 1;
// The mass and the intensity of the slot after the last finished peak.
inline constexpr int32_t PeakEndMarker = -1;

inline constexpr int32_t MaxIsotopesPerElement = 10;  // tin

}  // namespace engine
