// One calculation from the typed formula to the mass field text and the result rows, with
// plain inputs and hooks so that the window program and the command-line calculator share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formula_text.h"
#include "engine/function_ref.h"
#include "engine/isotope_distribution.h"

namespace engine {

// Stored as the control ID of the selected radio button.
enum class CalcMode : int32_t { MassPercent = 1018, IsotopeDistribution = 1019 };

enum class ReadOutcome { Read, FormulaError, UndefinedSymbol };

// Incomplete: the isotope distribution finished and its rows are listed, but its peaks hold
// less than CompleteShare of it (FoundShare), or the formula has elements without isotope data,
// which the distribution leaves out.
enum class ListOutcome { Done, NucleiLimit, Cancelled, PeakLimit, Incomplete };

// A distribution whose peaks hold less than this share of it is incomplete: more than a percent
// of it lies in the levels that the level stop left out.
inline constexpr double CompleteShare = 0.99;

// The stored formula of a user-defined symbol, or the empty text.
using SymbolLookup = FunctionRef<std::string(std::string_view name)>;

struct FormulaReading {
    ReadOutcome outcome = ReadOutcome::FormulaError;
    char resultFormula[MaxFormulaLength + 1] = {};  // what the results belong to
    char symbolName[MaxFormulaLength + 1] = {};     // the undefined name
    // The cleaned text with every user-defined symbol put in, as the tokenizer read it; empty
    // when reading stopped before.
    char readText[MaxFormulaLength + 1] = {};
    // Refused: where in the typed formula (a byte offset), its length for a missing end; the
    // name for anything a user-defined symbol caused. -1 when read.
    int32_t errorPosition = -1;
    double molarMass = 0;
    int32_t massNumber = 0;
};

// On outcome Read, the TokenTable of tables holds the expanded formula.
FormulaReading ReadFormula(FormulaTables& tables, std::string_view formula, SymbolLookup lookup);

// A row of the result list as it shows, with the number behind its percent at full precision.
struct ResultRow {
    std::string_view text;  // NUL-terminated; lasts only for the RowHook's call: copy it to keep it
    // Mass percent: the TokenTable entry of the element; isotopes: the peak.
    int32_t index;
    double percent;
    int32_t percentAt;  // where in text the shown percent begins, after its padding

    // The shown percent, "11.19%".
    std::string_view PercentText() const { return text.substr(percentAt); }
};

using RowHook = FunctionRef<void(const ResultRow& row)>;

struct ResultListing {
    ListOutcome outcome;
    bool finishingRan;        // isotope mode: the tables hold an IsotopeResult
    double foundShare = 1.0;  // isotope mode, finished: FoundShare of the result
    // Isotope mode, finished: the symbols of the elements without isotope data, in the order of
    // the formula.
    std::vector<std::string_view> leftOut = {};
};

// Rows of the TokenTable that ReadFormula left in formula; tables are used, and messages pumped,
// in isotope mode only.
ResultListing ListResults(CalcMode mode, double molarMass, FormulaTables& formula,
                          IsotopeTables& tables, StopHook stopRequested, ProgressHook progress,
                          RowHook addRow, PumpHook pump);

std::string FormatMass(CalcMode mode, bool exact, double molarMass, int32_t massNumber);

// What the window's message box and the command-line calculator say about an outcome; empty
// for success.
std::string FailureMessage(const FormulaReading& reading);
std::string FailureMessage(const ResultListing& listing);

// The message box texts of the outcomes that are not a success.
inline constexpr std::string_view kFormulaErrorMessage = "Error detected in formula string !";
std::string UndefinedSymbolMessage(std::string_view name);  // "Unknown User-Defined Symbol :%s: !"
std::string NucleiLimitMessage();                           // "...limits of 15000!"
inline constexpr std::string_view kCancelledMessage = "The calculation was cancelled by the user!";
inline constexpr std::string_view kPeakLimitMessage =
    "The number of peaks exceeded the limits of 999!";
// "The peaks found hold only 48.43% of the isotope distribution!", or "less than 0.01%".
std::string IncompleteMessage(double foundShare);
// "Tc has no isotope data and is left out of the isotope distribution!", or "Tc and Pu have ...
// are left out ...".
std::string LeftOutMessage(const std::vector<std::string_view>& symbols);

}  // namespace engine
