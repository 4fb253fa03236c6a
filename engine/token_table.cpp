#include "engine/token_table.h"

#include <cstring>

namespace engine {

namespace {

constexpr FormulaToken FreeEntry{{}, -1, 0, 0, 0};

struct FreeTable {
    FormulaToken entries[TokenTableSize];
    constexpr FreeTable() : entries{} {
        for (FormulaToken& token : entries) {
            token = FreeEntry;
        }
    }
};

// Every reading starts with a clear table; one block copy is several times faster than
// assigning the entries one by one.
constexpr FreeTable AllFree{};

}  // namespace

void ClearTokenTable(FormulaTables& formula) {
    std::memcpy(formula.TokenTable, AllFree.entries, sizeof formula.TokenTable);
}

int UsedEntries(const FormulaToken* table) {
    int used = 0;
    while (used < TokenTableSize && table[used].symbolIndex >= 0) {
        ++used;
    }
    return used;
}

}  // namespace engine
