// The working text of a formula: its size limit and the in-place edits that the reading steps
// share. No step ever needs a buffer larger than MaxFormulaLength characters plus terminator.
#pragma once

namespace engine {

inline constexpr int MaxFormulaLength = 256;

// What a character that documents put into formulas stands for: a subscript digit for the
// digit, the middle dot, bullet and bullet operator for the adduct '*', a no-break space for a
// blank; 0 for any other character.
char PastedCharacter(char32_t character);

// Puts ch at pos, moving the rest (terminator included) one place right; returns the new
// length. The buffer must have room for one more character. A pos beyond the end appends.
int InsertChar(char* text, int pos, char ch);

// Removes the character at pos; returns the new length. A pos at or beyond the end changes
// nothing.
int DeleteChar(char* text, int pos);

}  // namespace engine
