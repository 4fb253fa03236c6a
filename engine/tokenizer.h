// Reads the element symbols and group abbreviations of a cleaned formula into the TokenTable,
// leaving one marker '!' per symbol in the text for the expansion step.
#pragma once

#include "engine/token_table.h"

namespace engine {

// What stands for each symbol in the text once it has been read.
inline constexpr char TokenMarker = '!';

// Returns -1 when every letter belongs to a symbol, else the position (in the partly rewritten
// text) of the first letter that starts none. The TokenTable must be all free.
int TokenizeFormula(char* text, FormulaTables& formula);

// Letters of the symbol that starts text, as the tokenizer reads it; 0 when none starts there.
int SymbolLength(const char* text);

}  // namespace engine
