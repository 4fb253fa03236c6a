// The order in which result, peak and symbol lists show their rows, shared by the list boxes
// and the command-line calculator: whole row texts compared alphabetically, letter case
// ignored, the field separator '|' and other punctuation before digits, digits before letters.
#pragma once

namespace engine {

// Negative when a sorts before b, 0 when they are equal apart from letter case, positive
// otherwise. Numbers compare as text: "1000|..." sorts before "999|...".
int CompareRowText(const char* a, const char* b);

}  // namespace engine
