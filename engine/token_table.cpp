#include "engine/token_table.h"

namespace engine {

FormulaToken TokenTable[TokenTableSize];

void ClearTokenTable() {
    for (FormulaToken& token : TokenTable) {
        token = FormulaToken{{}, -1, 0, 0, 0};
    }
}

}  // namespace engine
