#include "engine/calculation_pipeline.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/formula_expansion.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"
#include "engine/tokenizer.h"

namespace engine {

namespace {

// The longest row: a 7-letter symbol or a 10-digit mass number, two more 32-bit fields and
// a percent of at most 100.00.
constexpr int RowSize = 64;

// The isotope rows leave out peaks that would show as 0.00 %.
constexpr double SmallestListedPercent = 0.005;

using Text = char[MaxFormulaLength + 1];

bool CopyText(std::string_view from, Text& to) {
    if (from.size() > MaxFormulaLength) {
        return false;
    }
    from.copy(to, from.size());
    to[from.size()] = '\0';
    return true;
}

// A stored formula is often the text exactly as it was typed, with blanks and square or curly
// brackets, which the tokenizer and the multipliers do not read. Cleaning it as typed text is
// cleaned keeps "[Fe(CO)4]2" meaning two Fe(CO)4, and refuses a stored formula that could never
// be read, such as one with a single point.
bool CleanStoredFormula(std::string_view stored, Text& cleaned) {
    return CopyText(stored, cleaned) && CleanFormula(cleaned) < 0;
}

FormulaReading FormulaError(FormulaReading& reading) {
    reading.outcome = ReadOutcome::FormulaError;
    return reading;
}

}  // namespace

FormulaReading ReadFormula(std::string_view formula, SymbolLookup lookup) {
    FormulaReading reading;
    ClearTokenTable();
    Text working = {};
    // The window's field holds at most 255 characters; a longer text from elsewhere cannot be
    // shown as the formula of its results, so it is refused rather than cut.
    if (!CopyText(formula, working) || !CopyText(formula, reading.resultFormula) ||
        CleanFormula(working) >= 0) {
        return FormulaError(reading);
    }

    bool substituted = false;
    for (char* point = std::strchr(working, '.'); point != nullptr;
         point = std::strchr(working, '.')) {
        const char* closing = std::strchr(point + 1, '.');
        if (closing == nullptr) {
            return FormulaError(reading);
        }
        const std::string_view name(point + 1, static_cast<std::size_t>(closing - point - 1));
        const std::string stored = lookup(name);
        if (stored.empty()) {
            CopyText(name, reading.symbolName);
            reading.outcome = ReadOutcome::UndefinedSymbol;
            return reading;
        }
        Text cleaned = {};
        if (!CleanStoredFormula(stored, cleaned) || SubstituteUserSymbol(working, cleaned) >= 0) {
            return FormulaError(reading);
        }
        std::memcpy(reading.resultFormula, working, sizeof working);
        substituted = true;
    }
    // Each insert was checked by itself; the whole must still be one readable formula.
    if (substituted && CleanFormula(working) >= 0) {
        return FormulaError(reading);
    }

    if (TokenizeFormula(working) >= 0 || ExpandFormula(working) >= 0) {
        return FormulaError(reading);
    }
    reading.molarMass = ComputeMolarMass(reading.massNumber);
    reading.outcome = ReadOutcome::Read;
    return reading;
}

ResultListing ListResults(CalcMode mode, double molarMass, IsotopeTables& tables,
                          StopHook stopRequested, ProgressHook progress, RowHook addRow) {
    char row[RowSize];
    if (mode == CalcMode::MassPercent) {
        for (int entry = 0; entry < TokenTableSize && TokenTable[entry].symbolIndex >= 0; ++entry) {
            const FormulaToken& token = TokenTable[entry];
            if (token.count <= 0) {
                continue;
            }
            const double percent = ComputeMassPercent(entry, token.symbolIndex, molarMass);
            std::snprintf(row, sizeof row, "%.7s|(%" PRId32 ")|%6.2f%%", token.symbolText,
                          token.count, percent);
            addRow(row);
        }
        return {ListOutcome::Done, false};
    }

    CountNuclei();
    const IsotopeResult result = ResultOf(tables);
    const auto listPeak = [&](int32_t peak) {
        if (result.percents[peak] < SmallestListedPercent) {
            return;  // it stays in the result for the diagram
        }
        std::snprintf(row, sizeof row, "%" PRId32 "|%" PRId32 "|%0.2f%%", result.masses[peak],
                      result.intensities[peak], result.percents[peak]);
        addRow(row);
    };
    const IsotopeRun run = ComputeIsotopeDistribution(tables, stopRequested, progress, listPeak);
    switch (run.outcome) {
        case IsotopeOutcome::Finished:
            return {ListOutcome::Done, run.finished};
        case IsotopeOutcome::Refused:
            return {ListOutcome::NucleiLimit, run.finished};
        case IsotopeOutcome::Stopped:
            return {ListOutcome::Cancelled, run.finished};
        case IsotopeOutcome::TooManyPeaks:
            break;
    }
    return {ListOutcome::PeakLimit, run.finished};
}

std::string FormatMass(CalcMode mode, bool exact, double molarMass, int32_t massNumber) {
    char text[RowSize];
    if (mode == CalcMode::IsotopeDistribution) {
        std::snprintf(text, sizeof text, "%" PRId32, massNumber);
    } else {
        std::snprintf(text, sizeof text, exact ? "%.6f" : "%.2f", molarMass);
    }
    return text;
}

std::string UndefinedSymbolMessage(std::string_view name) {
    return "Unknown User-Defined Symbol :" + std::string(name) + ": !";
}

std::string NucleiLimitMessage() {
    return "The number of nuclei exceeded the limits of " + std::to_string(MaxNuclei) + "!";
}

}  // namespace engine
