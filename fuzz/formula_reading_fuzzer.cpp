// Formula reading as a calculation does it, with user-defined symbols that may name each other
// (or themselves), and the result listing of both modes. The first line of the input is the
// formula; every further line "name=formula" defines a symbol, the first of a name counting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "engine/token_table.h"

namespace {

// The isotope engine's time grows with the number of isotope combinations of the formula: about
// 30 million a second, so Te40 (63 million) takes 1.7 s and Xe10Te10 (851 million) half a
// minute. Distributions are fuzzed up to this many, so that the time goes to reading formulas.
constexpr double kMaxCombinations = 1e5;

// For every element the ways to give its atoms their isotopes, multiplied over the formula.
double IsotopeCombinations(const engine::FormulaTables& formula) {
    double combinations = 1;
    for (const engine::FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0)
            break;
        // Multisets of `count` isotopes out of `isotopeCount`: C(count + k - 1, k - 1).
        for (std::int32_t i = 1; i < token.isotopeCount && token.count > 0; ++i) {
            combinations *= static_cast<double>(token.count + i) / i;
            if (combinations > kMaxCombinations)
                return combinations;
        }
    }
    return combinations;
}

struct Symbol {
    std::string_view name;
    std::string_view formula;
};

struct Input {
    std::string_view formula;
    std::vector<Symbol> symbols;
};

Input Split(std::string_view text) {
    Input input;
    std::size_t end = text.find('\n');
    input.formula = text.substr(0, end);
    while (end != std::string_view::npos) {
        text.remove_prefix(end + 1);
        end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            input.symbols.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return input;
}

engine::FormulaReading Read(engine::FormulaTables& formula, const Input& input) {
    return engine::ReadFormula(formula, input.formula, [&](std::string_view name) {
        for (const Symbol& symbol : input.symbols) {
            if (symbol.name == name)
                return std::string(symbol.formula);
        }
        return std::string();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto formula = std::make_unique<engine::FormulaTables>();
    static const auto tables = std::make_unique<engine::IsotopeTables>();
    const Input input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    const engine::FormulaReading first = Read(*formula, input);
    // Nothing of an earlier reading may leak into the next one through the reused tables.
    const engine::FormulaReading second = Read(*formula, input);
    if (first.outcome != second.outcome || first.molarMass != second.molarMass ||
        first.massNumber != second.massNumber) {
        std::abort();
    }
    if (second.outcome != engine::ReadOutcome::Read)
        return 0;
    const auto noStop = [] { return false; };
    const auto noProgress = [](std::int32_t, std::int32_t) {};
    const auto ignoreRow = [](const engine::ResultRow&) {};
    const auto noPump = [] {};
    engine::ListResults(engine::CalcMode::MassPercent, second.molarMass, *formula, *tables, noStop,
                        noProgress, ignoreRow, noPump);
    if (IsotopeCombinations(*formula) <= kMaxCombinations) {
        engine::ListResults(engine::CalcMode::IsotopeDistribution, second.molarMass, *formula,
                            *tables, noStop, noProgress, ignoreRow, noPump);
    }
    (void)engine::FormatMass(engine::CalcMode::MassPercent, true, second.molarMass,
                             second.massNumber);
    return 0;
}
