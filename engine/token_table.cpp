#include "engine/token_table.h"

#include <cstring>

namespace engine {

FormulaToken TokenTable[TokenTableSize];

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

void ClearTokenTable() {
    std::memcpy(TokenTable, AllFree.entries, sizeof TokenTable);
}

}  // namespace engine
