#include "engine/calculation_pipeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/element_table.h"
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

// The distribution leaves out the elements whose isotopes the table does not hold; after the
// expansion every entry with atoms is an element, as groups are merged away.
std::vector<std::string_view> ElementsWithoutIsotopes(const FormulaTables& formula) {
    std::vector<std::string_view> symbols;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count > 0 && token.isotopeCount == 0) {
            symbols.emplace_back(ElementTable[token.symbolIndex].symbol);
        }
    }
    return symbols;
}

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
// be read, such as one with a single point. The separators go before the length is judged, as
// for typed text: a hand-edited formula written with many '-' may still fit.
bool CleanStoredFormula(std::string_view stored, Text& cleaned) {
    std::string text(stored);
    return CleanFormula(text.data()) < 0 && CopyText(text.c_str(), cleaned);
}

// "%.*f" of a value that printf would round the same way, from its scaled value: the
// product's error is below one unit in its last place, so unless it lies that close to a tie the
// rounding of the exact binary value is plain. Writes nothing and returns `out` when it cannot
// tell (a near tie, a negative or huge value), for to_chars to decide.
char* FixedNearlyAlways(char* out, double value, int decimals) {
    static constexpr double Scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr uint64_t Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (!(value >= 0 && value < 1e9) || decimals < 0 || decimals > 6) {
        return out;
    }
    const double scaled = value * Scales[decimals];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-51 + 0x1p-60) {
        return out;
    }
    const uint64_t rounded = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    char* at = std::to_chars(out, out + 16, rounded / Powers[decimals]).ptr;
    if (decimals > 0) {
        *at++ = '.';
        uint64_t rest = rounded % Powers[decimals];
        for (int digit = decimals - 1; digit >= 0; --digit) {
            at[digit] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        at += decimals;
    }
    return at;
}

// The rows' printf formats, built by hand: printf's digits (both round the exact binary value)
// at a fraction of the cost, and reading is dominated by them.
class RowText {
  public:
    RowText& Text(std::string_view text) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(m_end - m_at));
        std::memcpy(m_at, text.data(), n);
        m_at += n;
        return *this;
    }
    RowText& Char(char c) {
        if (m_at < m_end) {
            *m_at++ = c;
        }
        return *this;
    }
    RowText& Integer(int32_t value) {
        m_at = std::to_chars(m_at, m_end, value).ptr;
        return *this;
    }
    // "%*.*f": at least `width` characters, right-aligned.
    RowText& Fixed(double value, int decimals, int width) {
        char digits[RowSize];
        char* end = FixedNearlyAlways(digits, value, decimals);
        if (end == digits) {
            const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                              std::chars_format::fixed, decimals);
            if (result.ec != std::errc()) {
                return Text("?");  // beyond any mass: more digits than a row holds
            }
            end = result.ptr;
        }
        const auto n = static_cast<int>(end - digits);
        for (int pad = width - n; pad > 0; --pad) {
            Char(' ');
        }
        m_fixedAt = m_at;
        return Text(std::string_view(digits, static_cast<std::size_t>(n)));
    }
    // Where the digits of the last Fixed begin, after their padding.
    int32_t FixedAt() const { return static_cast<int32_t>(m_fixedAt - m_row); }
    std::string_view Finish() {
        *m_at = '\0';
        return {m_row, static_cast<std::size_t>(m_at - m_row)};
    }

  private:
    char m_row[RowSize];
    char* m_at = m_row;
    char* m_fixedAt = m_row;
    char* const m_end = m_row + RowSize - 1;
};

// Where each character of the working text came from in the typed text, so that a refusal can
// point at what the user wrote. Characters that a user-defined symbol brought in come from its
// name.
class Origins {
  public:
    // The typed text less its separators, which cleaning removes first; like the working text,
    // it ends at a NUL.
    explicit Origins(std::string_view typed) {
        typed = typed.substr(0, typed.find('\0'));
        for (std::size_t pos = 0; pos < typed.size() && m_length < MaxFormulaLength; ++pos) {
            if (typed[pos] != ' ' && typed[pos] != '-' && typed[pos] != '=') {
                m_of[m_length++] = static_cast<int16_t>(pos);
            }
        }
        m_end = m_length == 0 ? 0 : m_of[m_length - 1] + 1;
    }
    // A position at or past the end stands for the end of the typed text.
    int32_t Of(int position) const { return position < m_length ? m_of[position] : m_end; }
    // ".name." at [point, closing] became `inserted` characters.
    void Substitute(int point, int closing, int inserted) {
        const int16_t name = static_cast<int16_t>(Of(point + 1));
        // The working text has room for the result, which the substitution checked; the clamp
        // keeps the table within its own room whatever it was handed.
        inserted = std::clamp(inserted, 0, MaxFormulaLength - point);
        const int tail = std::clamp(m_length - closing - 1, 0, MaxFormulaLength - point - inserted);
        std::memmove(m_of + point + inserted, m_of + closing + 1, sizeof(int16_t) * tail);
        std::fill(m_of + point, m_of + point + inserted, name);
        m_length = point + inserted + tail;
    }

  private:
    int16_t m_of[MaxFormulaLength + 1] = {};
    int m_length = 0;
    int32_t m_end = 0;
};

// A position in the tokenizer's marker text, where each symbol read so far stands as one '!',
// as a position in the text it was made from.
int BeforeMarkers(const char* markers, const char* original, int position) {
    int at = 0;
    for (int pos = 0; pos < position && markers[pos] != '\0'; ++pos) {
        at += markers[pos] == TokenMarker ? std::max(1, SymbolLength(original + at)) : 1;
    }
    return at;
}

FormulaReading& Refuse(FormulaReading& reading, ReadOutcome outcome, int32_t position) {
    reading.outcome = outcome;
    reading.errorPosition = position;
    return reading;
}

// Puts the formula that each user-defined symbol stands for in place of its ".Name.", one after
// the other, each insert cleaned by itself. False, with the refusal in `reading`, where a name is
// not closed or not defined, or what it stands for cannot be read or does not fit.
// Kept out of ReadFormula, which stays a few percent faster for the formulas that name none.
[[gnu::noinline]] bool PutInUserSymbols(Text& working, Origins& origins, SymbolLookup lookup,
                                        FormulaReading& reading) {
    for (char* point = std::strchr(working, '.'); point != nullptr;
         point = std::strchr(working, '.')) {
        const int at = static_cast<int>(point - working);
        const char* closing = std::strchr(point + 1, '.');
        if (closing == nullptr) {
            Refuse(reading, ReadOutcome::FormulaError, origins.Of(at));
            return false;
        }
        const std::string_view name(point + 1, static_cast<std::size_t>(closing - point - 1));
        const std::string stored = lookup(name);
        if (stored.empty()) {
            CopyText(name, reading.symbolName);
            Refuse(reading, ReadOutcome::UndefinedSymbol, origins.Of(at + 1));
            return false;
        }
        Text cleaned = {};
        if (!CleanStoredFormula(stored, cleaned) || SubstituteUserSymbol(working, cleaned) >= 0) {
            Refuse(reading, ReadOutcome::FormulaError, origins.Of(at + 1));
            return false;
        }
        origins.Substitute(at, static_cast<int>(closing - working),
                           static_cast<int>(std::strlen(cleaned)) + 2);
        std::memcpy(reading.resultFormula, working, sizeof working);
    }
    return true;
}

// One row per entry that counts atoms, in table order: "%.7s|(%ld)|%6.2lf%%".
void ListMassPercents(double molarMass, FormulaTables& formula, RowHook addRow) {
    for (int entry = 0; entry < TokenTableSize && formula.TokenTable[entry].symbolIndex >= 0;
         ++entry) {
        const FormulaToken& token = formula.TokenTable[entry];
        if (token.count <= 0) {
            continue;
        }
        const double percent = ComputeMassPercent(formula, entry, token.symbolIndex, molarMass);
        RowText row;
        row.Text(std::string_view(token.symbolText).substr(0, 7))
            .Text("|(")
            .Integer(token.count)
            .Text(")|")
            .Fixed(percent, 2, 6)
            .Char('%');
        addRow({row.Finish(), entry, percent, row.FixedAt()});
    }
}

// One row per finished peak that is listed, in the order the peaks were found:
// "%ld|%ld|%0.2lf%%".
ResultListing ListIsotopePeaks(FormulaTables& formula, IsotopeTables& tables,
                               StopHook stopRequested, ProgressHook progress, RowHook addRow,
                               PumpHook pump) {
    CountNuclei(formula);
    const IsotopeResult result = ResultOf(tables);
    const auto listPeak = [&](int32_t peak) {
        if (result.percents[peak] < SmallestListedPercent) {
            return;  // it stays in the result for the diagram
        }
        RowText row;
        row.Integer(result.masses[peak])
            .Char('|')
            .Integer(result.intensities[peak])
            .Char('|')
            .Fixed(result.percents[peak], 2, 0)
            .Char('%');
        addRow({row.Finish(), peak, result.percents[peak], row.FixedAt()});
    };
    const IsotopeRun run =
        ComputeIsotopeDistribution(formula, tables, stopRequested, progress, listPeak, pump);
    switch (run.outcome) {
        case IsotopeOutcome::Finished: {
            const double share = FoundShare(formula, result);
            std::vector<std::string_view> leftOut = ElementsWithoutIsotopes(formula);
            const bool complete = share >= CompleteShare && leftOut.empty();
            return {complete ? ListOutcome::Done : ListOutcome::Incomplete, run.finishingRan, share,
                    std::move(leftOut)};
        }
        case IsotopeOutcome::Refused:
            return {ListOutcome::NucleiLimit, run.finishingRan};
        case IsotopeOutcome::Stopped:
            return {ListOutcome::Cancelled, run.finishingRan};
        case IsotopeOutcome::TooManyPeaks:
            break;
    }
    return {ListOutcome::PeakLimit, run.finishingRan};
}

}  // namespace

FormulaReading ReadFormula(FormulaTables& tables, std::string_view formula, SymbolLookup lookup) {
    FormulaReading reading;
    ClearTokenTable(tables);
    Text working = {};
    // The window's field holds at most 255 characters, and the working text MaxFormulaLength; a
    // longer text from elsewhere cannot be shown as the formula of its results, so it is refused
    // rather than cut.
    if (!CopyText(formula, working) || !CopyText(formula, reading.resultFormula)) {
        return Refuse(reading, ReadOutcome::FormulaError, MaxFormulaLength);
    }
    Origins origins(formula);
    if (const int error = CleanFormula(working); error >= 0) {
        return Refuse(reading, ReadOutcome::FormulaError, origins.Of(error));
    }

    if (std::strchr(working, '.') != nullptr) {
        if (!PutInUserSymbols(working, origins, lookup, reading)) {
            return reading;
        }
        // Each insert was checked by itself; the whole must still be one readable formula.
        if (const int error = CleanFormula(working); error >= 0) {
            return Refuse(reading, ReadOutcome::FormulaError, origins.Of(error));
        }
    }

    std::memcpy(reading.readText, working, sizeof working);
    int error = TokenizeFormula(working, tables);
    if (error < 0) {
        error = ExpandFormula(working, tables);
    }
    if (error >= 0) {
        return Refuse(reading, ReadOutcome::FormulaError,
                      origins.Of(BeforeMarkers(working, reading.readText, error)));
    }
    // Everything after the used entries was cleared above, and need not be looked at.
    reading.molarMass =
        ComputeMolarMass(tables, UsedEntries(tables.TokenTable), reading.massNumber);
    reading.outcome = ReadOutcome::Read;
    return reading;
}

ResultListing ListResults(CalcMode mode, double molarMass, FormulaTables& formula,
                          IsotopeTables& tables, StopHook stopRequested, ProgressHook progress,
                          RowHook addRow, PumpHook pump) {
    if (mode == CalcMode::MassPercent) {
        ListMassPercents(molarMass, formula, addRow);
        return {ListOutcome::Done, false};
    }
    return ListIsotopePeaks(formula, tables, stopRequested, progress, addRow, pump);
}

std::string FormatMass(CalcMode mode, bool exact, double molarMass, int32_t massNumber) {
    RowText text;  // "%ld", or "%.2lf" or "%.6lf"
    if (mode == CalcMode::IsotopeDistribution) {
        text.Integer(massNumber);
    } else {
        text.Fixed(molarMass, exact ? 6 : 2, 0);
    }
    return std::string(text.Finish());
}

std::string FailureMessage(const FormulaReading& reading) {
    switch (reading.outcome) {
        case ReadOutcome::Read:
            return {};
        case ReadOutcome::FormulaError:
            return std::string(kFormulaErrorMessage);
        case ReadOutcome::UndefinedSymbol:
            break;
    }
    return UndefinedSymbolMessage(reading.symbolName);
}

std::string FailureMessage(const ResultListing& listing) {
    switch (listing.outcome) {
        case ListOutcome::Done:
            return {};
        case ListOutcome::NucleiLimit:
            return NucleiLimitMessage();
        case ListOutcome::Cancelled:
            return std::string(kCancelledMessage);
        case ListOutcome::Incomplete: {
            std::string message = listing.leftOut.empty() ? "" : LeftOutMessage(listing.leftOut);
            if (listing.foundShare < CompleteShare) {
                message += (message.empty() ? "" : " ") + IncompleteMessage(listing.foundShare);
            }
            return message;
        }
        case ListOutcome::PeakLimit:
            break;
    }
    return std::string(kPeakLimitMessage);
}

std::string IncompleteMessage(double foundShare) {
    RowText percent;
    percent.Fixed(100.0 * foundShare, 2, 0);
    const std::string_view shown = percent.Finish();
    return "The peaks found hold " +
           (shown == "0.00" ? std::string("less than 0.01") : "only " + std::string(shown)) +
           "% of the isotope distribution!";
}

std::string LeftOutMessage(const std::vector<std::string_view>& symbols) {
    std::string named;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0) {
            named += i + 1 == symbols.size() ? " and " : ", ";
        }
        named += symbols[i];
    }
    return named +
           (symbols.size() == 1 ? " has no isotope data and is" : " have no isotope data and are") +
           " left out of the isotope distribution!";
}

std::string UndefinedSymbolMessage(std::string_view name) {
    return "Unknown User-Defined Symbol :" + std::string(name) + ": !";
}

std::string NucleiLimitMessage() {
    return "The number of nuclei exceeded the limits of " + std::to_string(MaxNuclei) + "!";
}

}  // namespace engine
