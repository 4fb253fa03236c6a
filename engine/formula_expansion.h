// The reading steps around the tokenizer: checking the typed text, replacing user-defined
// symbols, and turning the tokenizer's markers into merged element counts.
#pragma once

#include "engine/token_table.h"

namespace engine {

// Removes separators, turns every bracket into '(' or ')' and checks the text's form.
// Returns -1, or the position of the first error (256 when the text is too long).
int CleanFormula(char* text);

// Replaces the first ".name." of text by "(" formula ")". Returns -1; 256 when the result
// would exceed MaxFormulaLength (text unchanged); the point's position when its name is not
// closed by a second point (text unchanged).
int SubstituteUserSymbol(char* text, const char* formula);

// Applies counts and multipliers, expands group abbreviations and merges repeated elements.
// text is the marker text of TokenizeFormula. Returns -1, or a position in text when the
// formula cannot be read: a count beyond 32 bits, a group without room for its elements, a
// mass number beyond 32 bits, or markers that do not match the table.
int ExpandFormula(char* text, FormulaTables& formula);

// The steps of ExpandFormula between its checks of the markers and of the mass number, in their
// order; each returns -1 or an error position.
int ApplyMultipliers(const char* text, FormulaTables& formula);
int ExpandGroups(const char* text, FormulaTables& formula);
int MergeTokens(const char* text, FormulaTables& formula);

}  // namespace engine
