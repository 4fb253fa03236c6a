#include "engine/formula_expansion.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/element_table.h"
#include "engine/formula_text.h"
#include "engine/group_table.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"
#include "engine/tokenizer.h"

namespace engine {

namespace {

constexpr int64_t MaxCount = std::numeric_limits<int32_t>::max();

int Length(const char* text) {
    return static_cast<int>(std::strlen(text));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsLetterOrDigit(char c) {
    return IsLetter(c) || IsDigit(c);
}
bool IsSeparator(char c) {
    return c == ' ' || c == '-' || c == '=';
}

// ---- CleanFormula ----

// One pass rather than DeleteChar per separator: the text is not yet known to be short, and a
// pasted page of blanks must not take quadratic time.
void RemoveSeparators(char* text) {
    char* kept = text;
    for (const char* c = text; *c != '\0'; ++c) {
        if (!IsSeparator(*c)) {
            *kept++ = *c;
        }
    }
    *kept = '\0';
}

struct BracketKind {
    char open;
    char close;
};

constexpr BracketKind BracketKinds[] = {{'(', ')'}, {'[', ']'}, {'{', '}'}};

// Each kind must balance by itself; once it does, the three kinds mean the same, and every bracket
// becomes '(' or ')', the only ones that CheckCharacters lets pass after it.
int CheckBrackets(char* text) {
    int depth[3] = {};
    for (int pos = 0; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        for (int kind = 0; kind < 3; ++kind) {
            if (c == BracketKinds[kind].open) {
                ++depth[kind];
                text[pos] = '(';
            } else if (c == BracketKinds[kind].close) {
                if (--depth[kind] < 0) {
                    return pos;
                }
                text[pos] = ')';
            }
        }
    }
    return depth[0] != 0 || depth[1] != 0 || depth[2] != 0 ? Length(text) : -1;
}

int CheckCharacters(const char* text) {
    for (int pos = 0; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (!IsLetterOrDigit(c) && c != '(' && c != ')' && c != '*' && c != '.') {
            return pos;
        }
    }
    return -1;
}

// Moves over the name after the point at `point`; returns -1 with `closing` set to the closing
// point, or the error position.
int CheckName(const char* text, int length, int point, int& closing) {
    if (text[point + 1] == '.') {
        return point + 1;
    }
    for (int pos = point + 1;; ++pos) {
        if (pos >= length - 1 || !IsLetterOrDigit(text[pos])) {
            return pos;
        }
        if (text[pos + 1] == '.') {
            closing = pos + 1;
            return -1;
        }
    }
}

int CheckPoints(const char* text) {
    const int length = Length(text);
    for (int pos = 0; pos < length; ++pos) {
        if (text[pos] != '.') {
            continue;
        }
        int closing = 0;
        if (const int error = CheckName(text, length, pos, closing); error >= 0) {
            return error;
        }
        pos = closing;
    }
    return -1;
}

// Every bracket pair and every part of an adduct must hold a letter.
int CheckLetters(const char* text) {
    bool letterSeen = false;
    int pos = 0;
    for (; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (IsLetter(c)) {
            letterSeen = true;
        } else if (c == '(') {
            letterSeen = false;
        } else if ((c == ')' || c == '*') && !letterSeen) {
            return pos;
        } else if (c == '*') {
            letterSeen = false;
        }
    }
    return letterSeen ? -1 : pos;
}

// ---- ExpandFormula ----

// Position of the marker of TokenTable entry `entry`, or the length of the text for an entry
// added by group expansion.
int MarkerPosition(const char* text, int entry) {
    int pos = 0;
    for (int marker = 0; text[pos] != '\0'; ++pos) {
        if (text[pos] == TokenMarker && marker++ == entry) {
            return pos;
        }
    }
    return pos;
}

// The n-th marker must name the n-th entry. A text that holds a '!' of its own, or a table
// that was not filled from this text, would make the multipliers reach the wrong entries.
int CheckMarkers(const char* text, const FormulaTables& formula) {
    const int used = UsedEntries(formula.TokenTable);
    int markers = 0;
    int pos = 0;
    for (; text[pos] != '\0'; ++pos) {
        if (text[pos] == TokenMarker && markers++ == used) {
            return pos;
        }
    }
    return markers == used ? -1 : pos;
}

bool Multiply(FormulaToken& token, int64_t factor) {
    const int64_t product = token.count * factor;
    if (product > MaxCount) {
        return false;
    }
    token.count = static_cast<int32_t>(product);
    return true;
}

// Reads the digit run at pos; false when its value does not fit in 32 bits.
bool ReadNumber(const char* text, int& pos, int64_t& value) {
    value = 0;
    bool fits = true;
    for (; IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > MaxCount) {
            fits = false;
            value = MaxCount;  // keeps the accumulation bounded over a long run of digits
        }
    }
    return fits;
}

// A prefix reaches from the next token up to a '*' on its own level, the bracket that closes
// its level, or the end.
bool ApplyPrefix(FormulaToken* table, const char* text, int from, int nextToken, int64_t factor) {
    int depth = 0;
    for (int pos = from; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            break;
        } else if (c == '*' && depth == 0) {
            break;
        } else if (c == TokenMarker && !Multiply(table[nextToken++], factor)) {
            return false;
        }
    }
    return true;
}

// Multiplies the tokens between the ')' at `close` and its matching '('.
bool ApplyBracket(FormulaToken* table, const char* text, int close, int tokenAfter,
                  int64_t factor) {
    int depth = 0;
    int token = tokenAfter;
    for (int pos = close; pos >= 0; --pos) {
        const char c = text[pos];
        if (c == ')') {
            ++depth;
        } else if (c == '(' && --depth == 0) {
            break;
        } else if (c == TokenMarker && !Multiply(table[--token], factor)) {
            return false;
        }
    }
    return true;
}

bool ApplyNumber(FormulaToken* table, const char* text, int start, int end, bool prefix,
                 int tokensPassed, int64_t factor) {
    if (prefix) {
        return ApplyPrefix(table, text, end, tokensPassed, factor);
    }
    // A number after anything but ')' belongs to the symbol before it. The flag is clear only
    // after a marker, so there is one.
    if (start > 0 && text[start - 1] == ')') {
        return ApplyBracket(table, text, start - 1, tokensPassed, factor);
    }
    return Multiply(table[tokensPassed - 1], factor);
}

bool AddParts(FormulaToken* table, const GroupRow& group, int64_t groups, int& freeEntry) {
    if (freeEntry + group.partCount > TokenTableSize) {
        return false;
    }
    for (int k = 0; k < group.partCount; ++k) {
        const GroupPart& part = group.parts[k];
        const int64_t count = groups * part.perGroup;
        if (count > MaxCount) {
            return false;
        }
        table[freeEntry++] = FormulaToken{{},
                                          part.symbolIndex,
                                          static_cast<int32_t>(count),
                                          part.firstIsotope,
                                          part.isotopeCount};
    }
    return true;
}

// The mass number is an int32 as well; a formula whose nucleons do not fit is refused here
// rather than shown wrapped around.
bool MassNumberFits(const FormulaToken* table) {
    const int used = UsedEntries(table);
    int64_t nucleons = 0;
    for (int entry = 0; entry < used; ++entry) {
        const FormulaToken& token = table[entry];
        nucleons += static_cast<int64_t>(NucleonsPerAtom(token.symbolIndex)) * token.count;
        if (nucleons > MaxCount) {
            return false;
        }
    }
    return true;
}

// A mass number beyond the counts' range is reported at the end of the formula.
int CheckMassNumber(const char* text, const FormulaTables& formula) {
    return MassNumberFits(formula.TokenTable) ? -1 : Length(text);
}

// Runs the steps in order until one finds a fault: its position, or -1 when none does. Each
// step gets the text and the tables, if any.
template <auto... Steps, typename... Tables>
int FirstFault(char* text, Tables&... tables) {
    int error = -1;
    static_cast<void>((((error = Steps(text, tables...)) < 0) && ...));
    return error;
}

}  // namespace

int CleanFormula(char* text) {
    RemoveSeparators(text);
    if (Length(text) > MaxFormulaLength) {
        return MaxFormulaLength;
    }
    return FirstFault<CheckBrackets, CheckCharacters, CheckPoints, CheckLetters>(text);
}

int SubstituteUserSymbol(char* text, const char* formula) {
    const char* point = std::strchr(text, '.');
    if (point == nullptr) {
        return -1;
    }
    const char* closing = std::strchr(point + 1, '.');
    const int pos = static_cast<int>(point - text);
    if (closing == nullptr) {
        return pos;
    }
    const int removed = static_cast<int>(closing - point) + 1;
    const int inserted = Length(formula) + 2;
    if (Length(text) - removed + inserted > MaxFormulaLength) {
        return MaxFormulaLength;
    }
    for (int i = 0; i < removed; ++i) {
        DeleteChar(text, pos);
    }
    int at = pos;
    InsertChar(text, at++, '(');
    for (const char* c = formula; *c != '\0'; ++c) {
        InsertChar(text, at++, *c);
    }
    InsertChar(text, at, ')');
    return -1;
}

int ApplyMultipliers(const char* text, FormulaTables& formula) {
    int tokensPassed = 0;
    bool prefix = true;
    for (int pos = 0; text[pos] != '\0';) {
        const char c = text[pos];
        if (!IsDigit(c)) {
            prefix = c == '(' || c == '*' ? true : c == TokenMarker ? false : prefix;
            tokensPassed += c == TokenMarker ? 1 : 0;
            ++pos;
            continue;
        }
        const int start = pos;
        int64_t factor = 0;
        if (!ReadNumber(text, pos, factor) ||
            !ApplyNumber(formula.TokenTable, text, start, pos, prefix, tokensPassed, factor)) {
            return start;
        }
    }
    return -1;
}

int ExpandGroups(const char* text, FormulaTables& formula) {
    FormulaToken* table = formula.TokenTable;
    int freeEntry = UsedEntries(table);
    for (int entry = 0; entry < TokenTableSize && table[entry].symbolIndex >= 0; ++entry) {
        FormulaToken& token = table[entry];
        if (token.symbolIndex < FirstGroupRow) {
            continue;
        }
        // Too few free entries refuses the formula: dropping the group would give a plainly
        // wrong mass.
        if (!AddParts(table, GroupTable[token.symbolIndex - FirstGroupRow], token.count,
                      freeEntry)) {
            return MarkerPosition(text, entry);
        }
        token.count = 0;
    }
    return -1;
}

int MergeTokens(const char* text, FormulaTables& formula) {
    FormulaToken* table = formula.TokenTable;
    const int used = UsedEntries(table);
    for (int i = 0; i < used; ++i) {
        for (int j = i + 1; j < used; ++j) {
            if (table[j].symbolIndex != table[i].symbolIndex) {
                continue;
            }
            const int64_t sum = static_cast<int64_t>(table[i].count) + table[j].count;
            if (sum > MaxCount) {
                return MarkerPosition(text, j);
            }
            table[i].count = static_cast<int32_t>(sum);
            table[j].count = 0;
        }
    }
    return -1;
}

int ExpandFormula(char* text, FormulaTables& formula) {
    return FirstFault<CheckMarkers, ApplyMultipliers, ExpandGroups, MergeTokens, CheckMassNumber>(
        text, formula);
}

}  // namespace engine
