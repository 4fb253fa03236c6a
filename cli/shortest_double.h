// A double written as std::to_chars writes it without a format: the shortest digits that read
// back as the same value, in fixed or scientific notation, whichever is shorter. The numbers of
// a batch's answers (mol masses, percents) take a quick exact path; anything else is left to
// std::to_chars.
#pragma once

#include <cstddef>

namespace cli {

// Room enough for any double, and for the quick path's copies of a fixed size.
inline constexpr std::size_t ShortestDoubleRoom = 40;

// Writes `value` at `out`, which has ShortestDoubleRoom bytes; returns the end. Bytes between
// the end and the end of the room may be written too.
char* WriteShortestDouble(char* out, double value);

}  // namespace cli
