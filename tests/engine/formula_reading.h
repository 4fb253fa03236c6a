// Test helper: reads a formula through the same steps, in the same order, as a calculation, and
// describes the resulting TokenTable.
#pragma once

#include <cstdio>
#include <string>

#include "engine/element_table.h"
#include "engine/formula_expansion.h"
#include "engine/formula_text.h"
#include "engine/token_table.h"
#include "engine/tokenizer.h"

namespace engine::reading {

// The tables that the readings fill: one for the whole test program, as the window's view owns
// one for its whole run.
inline FormulaTables& Formula() {
    static FormulaTables tables;
    return tables;
}

struct Reading {
    int cleanError = -1;
    int tokenizeError = -1;
    int expandError = -1;
    bool ok() const { return cleanError < 0 && tokenizeError < 0 && expandError < 0; }
};

// Without user-defined symbols: clean, tokenize, expand.
inline Reading ReadPlain(const char* formula) {
    char text[MaxFormulaLength + 1 + 64] = {};
    std::snprintf(text, sizeof text, "%s", formula);
    ClearTokenTable(Formula());
    Reading reading;
    reading.cleanError = CleanFormula(text);
    if (reading.cleanError >= 0) {
        return reading;
    }
    reading.tokenizeError = TokenizeFormula(text, Formula());
    if (reading.tokenizeError >= 0) {
        return reading;
    }
    reading.expandError = ExpandFormula(text, Formula());
    return reading;
}

// "Cu 1, S 1, O 9, H 10": symbol and count of every entry with a non-zero count, in table order.
inline std::string NonZeroCounts() {
    std::string text;
    for (const FormulaToken& token : Formula().TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count != 0) {
            text += (text.empty() ? "" : ", ") +
                    std::string(ElementTable[token.symbolIndex].symbol) + " " +
                    std::to_string(token.count);
        }
    }
    return text;
}

}  // namespace engine::reading
