#include "engine/isotope_enumeration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/isotope_table.h"

namespace engine {

namespace {

constexpr int32_t PeakIndexMask = IsotopeWork::PeakIndexSize - 1;
static_assert((IsotopeWork::PeakIndexSize & PeakIndexMask) == 0);
static_assert(IsotopeWork::PeakIndexSize > MaxPeaks);

// --- What the TokenTable holds -----------------------------------------------------------

void EnsureLogs(IsotopeWork& work, int32_t upTo) {
    if (work.logCount == 0) {
        work.logInteger[0] = 0.0;  // never read: no factor of 0 occurs
        work.logFactorial[0] = 0.0;
        work.logCount = 1;
    }
    for (int32_t v = work.logCount; v <= upTo; ++v) {
        work.logInteger[v] = std::log(static_cast<double>(v));
        work.logFactorial[v] = work.logFactorial[v - 1] + work.logInteger[v];
    }
    if (upTo >= work.logCount) {
        work.logCount = upTo + 1;
    }
}

void ReadEntries(IsotopeWork& work, const FormulaTables& formula) {
    const double* logAbundance = LogAbundances();
    work.totalNuclei = formula.totalNuclei;
    work.entryCount = 0;
    work.eligibleCount = 0;
    work.eligibleNuclei = 0;
    int32_t nucleus = 0;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count <= 0 || token.isotopeCount <= 0) {
            continue;
        }
        IsotopeEntry& entry = work.entries[work.entryCount];
        entry.firstNucleus = nucleus;
        entry.nuclei = token.count;
        entry.isotopes = token.isotopeCount;
        entry.firstLogsKnown = 0;
        for (int32_t i = 1; i <= entry.isotopes; ++i) {
            const IsotopeRow& row = IsotopeTable[token.firstIsotope + i - 1];
            entry.massNumber[i] = row.massNumber;
            // An abundance of 0 takes a finite stand-in for log 0, so that 0 nuclei carrying it
            // contribute 0 rather than a non-number; exp of the sum is 0 all the same.
            entry.logAbundance[i] =
                row.abundance > 0.0 ? logAbundance[token.firstIsotope + i - 1] : -1e300;
        }
        for (int32_t i = 1; i < entry.isotopes; ++i) {
            const double from = IsotopeTable[token.firstIsotope + i - 1].abundance;
            const double to = IsotopeTable[token.firstIsotope + i].abundance;
            entry.raiseFactor[i] = from > 0.0 ? to / from : 0.0;
        }
        if (entry.isotopes > 1) {
            work.eligible[work.eligibleCount++] = work.entryCount;
            work.eligibleNuclei += entry.nuclei;
        }
        nucleus += entry.nuclei;
        ++work.entryCount;
        EnsureLogs(work, entry.nuclei);
    }
}

// --- The probability of a combination, entry by entry -----------------------------------
//
// An entry's share is n!/(h_1! ... h_m!) * a_1^h_1 ... a_m^h_m, a probability itself, so it
// stays in range as a whole even where its literal factors do not. With h_1 = n - s, the part
// that depends on s only is summed from the s largest integers of n! (accurate, unlike a
// difference of two large log factorials); the rest needs only factorials up to s.

double LogPlacement(const IsotopeWork& work, const IsotopeEntry& entry) {
    const int32_t n = entry.nuclei;
    const int32_t s = entry.substituted;
    double sum = 0.0;
    for (int32_t v = n - s + 1; v <= n; ++v) {
        sum += work.logInteger[v];
    }
    return sum + (n - s) * entry.logAbundance[1];
}

double LogWeight(const IsotopeWork& work, const IsotopeEntry& entry) {
    // Two sums, so that the additions of a tin entry need not wait for each other.
    double even = entry.logPlacement;
    double odd = 0.0;
    int32_t i = 2;
    for (; i + 1 <= entry.isotopes; i += 2) {
        even += entry.carrying[i] * entry.logAbundance[i] - work.logFactorial[entry.carrying[i]];
        odd += entry.carrying[i + 1] * entry.logAbundance[i + 1] -
               work.logFactorial[entry.carrying[i + 1]];
    }
    if (i <= entry.isotopes) {
        even += entry.carrying[i] * entry.logAbundance[i] - work.logFactorial[entry.carrying[i]];
    }
    return even + odd;
}

int32_t EntryMass(const IsotopeEntry& entry) {
    int32_t mass = 0;
    for (int32_t i = 1; i <= entry.isotopes; ++i) {
        mass += entry.carrying[i] * entry.massNumber[i];
    }
    return mass;
}

// --- The PeakTable ------------------------------------------------------------------------

constexpr uint32_t GenerationStep = 1u << 16;

// The peak of a used slot of this computation, or -1 for a free one.
int32_t PeakInSlot(const IsotopeWork& work, int32_t slot) {
    const uint32_t value = work.peakIndex[slot];
    return (value & ~(GenerationStep - 1)) == work.peakGeneration
               ? static_cast<int32_t>(value & (GenerationStep - 1)) - 1
               : -1;
}

void SetSlot(IsotopeWork& work, int32_t slot, int32_t peak) {
    work.peakIndex[slot] = work.peakGeneration | static_cast<uint32_t>(peak + 1);
}

// Empties the index for a new computation.
void StartPeakIndex(IsotopeWork& work) {
    work.peakGeneration += GenerationStep;
    if (work.peakGeneration == 0) {  // wrapped: slots of an old generation could look current
        std::memset(work.peakIndex, 0, sizeof work.peakIndex);
        work.peakGeneration = GenerationStep;
    }
}

// Merges a combination into the peak of its mass number and says whether it is significant.
bool Merge(IsotopeTables& tables, int32_t mass, double p) {
    IsotopeWork& work = tables.work;
    int32_t slot = mass & PeakIndexMask;
    int32_t peak = -1;
    for (int32_t candidate; (candidate = PeakInSlot(work, slot)) >= 0;) {
        if (tables.peakMass[candidate] == mass) {
            peak = candidate;
            break;
        }
        slot = (slot + 1) & PeakIndexMask;
    }
    if (peak >= 0) {
        tables.peakProbability[peak] += p;
    } else {
        if (tables.peakCount >= MaxDistinctPeaks) {
            work.peaksOverflowed = true;
            return false;
        }
        peak = tables.peakCount++;
        tables.peakMass[peak] = mass;
        tables.peakProbability[peak] = p;
        SetSlot(work, slot, peak);
    }
    if (!(tables.runningMaximum >= tables.peakProbability[peak])) {
        tables.runningMaximum = tables.peakProbability[peak];
    }
    return p / tables.runningMaximum * 100.0 > work.thresholdPercent;
}

// --- Level k >= 2: placements, and the odometer within a placement ---------------------------

// Places `count` nuclei greedily over the eligible entries from position `from` on.
void PlaceGreedily(IsotopeWork& work, int32_t from, int32_t count) {
    for (int32_t e = from; e < work.eligibleCount; ++e) {
        IsotopeEntry& entry = work.entries[work.eligible[e]];
        entry.substituted = count < entry.nuclei ? count : entry.nuclei;
        count -= entry.substituted;
    }
}

// The next placement in decreasing lexicographic order. Returns the first eligible position
// whose s changed, or -1 when the level is complete.
int32_t NextPlacement(IsotopeWork& work) {
    int32_t roomAfter = 0;
    for (int32_t t = work.eligibleCount - 1; t >= 0; --t) {
        IsotopeEntry& entry = work.entries[work.eligible[t]];
        if (entry.substituted > 0 && roomAfter >= 1) {
            int32_t freed = 1;
            for (int32_t e = t + 1; e < work.eligibleCount; ++e) {
                freed += work.entries[work.eligible[e]].substituted;
            }
            --entry.substituted;
            PlaceGreedily(work, t + 1, freed);
            return t;
        }
        roomAfter += entry.nuclei - entry.substituted;
    }
    return -1;
}

// An entry's first assignment: its substituted nuclei carry isotope 2. It is the only one of an
// entry with two isotopes, and what a wheel returns to when exhausted. Sets the placement's
// log too. The logs of small s are remembered: every placement of a level meets an entry's s
// anew, and the next level meets them again.
void FirstAssignment(const IsotopeWork& work, IsotopeEntry& entry, int32_t* choice) {
    const int32_t s = entry.substituted;
    if (entry.isotopes > 2) {  // only wheels read their choice
        std::fill_n(choice, s, 2);
    }
    entry.carrying[1] = entry.nuclei - s;
    entry.carrying[2] = s;
    for (int32_t i = 3; i <= entry.isotopes; ++i) {
        entry.carrying[i] = 0;
    }
    const uint64_t known = s < IsotopeEntry::RememberedFirstLogs ? uint64_t{1} << s : 0;
    if ((entry.firstLogsKnown & known) != 0) {
        entry.logPlacement = entry.firstLogs[s].placement;
        entry.logWeight = entry.firstLogs[s].weight;
    } else {
        entry.logPlacement = LogPlacement(work, entry);
        entry.logWeight = LogWeight(work, entry);
        if (known != 0) {
            entry.firstLogs[s] = {entry.logPlacement, entry.logWeight};
            entry.firstLogsKnown |= known;
        }
    }
    entry.mass = entry.carrying[1] * entry.massNumber[1] + (s > 0 ? s * entry.massNumber[2] : 0);
    entry.firstLogWeight = entry.logWeight;
    entry.firstMass = entry.mass;
}

// --- Levels 0 and 1 -----------------------------------------------------------------------

// Sets every entry to its first assignment of s = 0: all nuclei carry their first isotope.
void PlaceNothing(IsotopeTables& tables) {
    IsotopeWork& work = tables.work;
    for (int32_t e = 0; e < work.entryCount; ++e) {
        IsotopeEntry& entry = work.entries[e];
        entry.substituted = 0;
        FirstAssignment(work, entry, tables.IsotopeChoice + entry.firstNucleus);
    }
}

void RunLevel0(IsotopeTables& tables, PumpHook pump) {
    TakeStep(pump);
    PlaceNothing(tables);
    const IsotopeWork& work = tables.work;
    double logP = 0.0;
    int32_t mass = 0;
    for (int32_t e = 0; e < work.entryCount; ++e) {
        logP += work.entries[e].firstLogWeight;
        mass += work.entries[e].firstMass;
    }
    Merge(tables, mass, std::exp(logP));
}

// One nucleus of an eligible entry carries isotope i, every other nucleus its first; the
// entries' shares are summed in table order, as for any combination.
void RunLevel1(IsotopeTables& tables, PumpHook pump) {
    PlaceNothing(tables);
    IsotopeWork& work = tables.work;
    for (int32_t position = 0; position < work.eligibleCount && !work.peaksOverflowed; ++position) {
        const int32_t raised = work.eligible[position];
        IsotopeEntry& entry = work.entries[raised];
        entry.substituted = 1;
        entry.carrying[1] = entry.nuclei - 1;
        entry.logPlacement = LogPlacement(work, entry);
        for (int32_t i = 2; i <= entry.isotopes && !work.peaksOverflowed; ++i) {
            for (int32_t v = 2; v <= entry.isotopes; ++v) {
                entry.carrying[v] = v == i ? 1 : 0;
            }
            TakeStep(pump);
            double logP = 0.0;
            int32_t mass = 0;
            for (int32_t e = 0; e < work.entryCount; ++e) {
                if (e == raised) {
                    logP += LogWeight(work, entry);
                    mass += EntryMass(entry);
                } else {
                    logP += work.entries[e].firstLogWeight;
                    mass += work.entries[e].firstMass;
                }
            }
            Merge(tables, mass, std::exp(logP));
        }
        entry.substituted = 0;
        FirstAssignment(work, entry, tables.IsotopeChoice + entry.firstNucleus);
    }
}

enum class Turn {
    Raised,     // x_1 rose by one: one nucleus moved from isotope v to v + 1
    Carried,    // a later x_p rose, and the ones before it took its value
    Exhausted,  // back to the first assignment
};

// Turns one wheel. The log weight is left to the caller, except on exhaustion.
Turn TurnWheel(IsotopeEntry& entry, int32_t* x) {
    const int32_t m = entry.isotopes;
    const int32_t s = entry.substituted;
    int32_t p = 0;
    while (p < s && x[p] == m) {
        ++p;
    }
    if (p == s) {  // all carry m
        for (int32_t j = 0; j < s; ++j) {
            x[j] = 2;
        }
        entry.carrying[m] = 0;
        entry.carrying[2] = s;
        entry.logWeight = entry.firstLogWeight;
        entry.mass = entry.firstMass;
        return Turn::Exhausted;
    }
    // x[0] ... x[p-1] are m; all of x[0] ... x[p] take x[p] + 1.
    const int32_t value = x[p] + 1;
    --entry.carrying[x[p]];
    entry.carrying[m] -= p;
    entry.carrying[value] += p + 1;
    entry.mass += entry.massNumber[value] - entry.massNumber[x[p]] +
                  p * (entry.massNumber[value] - entry.massNumber[m]);
    for (int32_t j = 0; j <= p; ++j) {
        x[j] = value;
    }
    return p == 0 ? Turn::Raised : Turn::Carried;
}

// The weight of the fastest wheel after a turn. A raise multiplies the previous weight by
// h_v/(h_{v+1} + 1) * a_{v+1}/a_v, which saves the exp of the evaluation; raises in a row
// number fewer than m - 1, so the rounding of these few products stays near 1e-14. Other
// turns, and weights near the end of the double range, start again from the logarithm.
double WeightAfterTurn(const IsotopeWork& work, IsotopeEntry& entry, const int32_t* x, Turn turn,
                       double weight) {
    if (turn == Turn::Raised && weight > 1e-290) {
        const int32_t v = x[0] - 1;
        return weight * entry.raiseFactor[v] * (entry.carrying[v] + 1) / entry.carrying[v + 1];
    }
    if (turn != Turn::Exhausted) {
        entry.logWeight = LogWeight(work, entry);
    }
    return std::exp(entry.logWeight);
}

// Sets IsotopeChoice and the eligible entries from position `changed` on to their first
// assignment in the current placement; the others are there already, since every wheel returns
// to its first assignment when a placement ends.
void StartPlacement(IsotopeTables& tables, int32_t changed) {
    IsotopeWork& work = tables.work;
    for (int32_t position = changed; position < work.eligibleCount; ++position) {
        IsotopeEntry& entry = work.entries[work.eligible[position]];
        int32_t* choice = tables.IsotopeChoice + entry.firstNucleus;
        if (entry.isotopes > 2) {
            for (int32_t j = entry.substituted; j < entry.nuclei && choice[j] != 1; ++j) {
                choice[j] = 1;
            }
        }
        FirstAssignment(work, entry, choice);
    }
}

// Lists the wheels that can turn, those with s > 0 and more than two isotopes, and returns the
// log probability and mass of the entries that stay fixed throughout the placement.
void ListWheels(IsotopeWork& work, double& logFixed, int32_t& massFixed) {
    work.wheelCount = 0;
    logFixed = 0.0;
    massFixed = 0;
    for (int32_t e = 0; e < work.entryCount; ++e) {
        const IsotopeEntry& entry = work.entries[e];
        if (entry.substituted > 0 && entry.isotopes > 2) {
            work.wheels[work.wheelCount++] = e;
        } else {
            logFixed += entry.logWeight;
            massFixed += entry.mass;
        }
    }
}

// Evaluates every assignment of the current placement, the first wheel turning fastest.
bool RunPlacement(IsotopeTables& tables, double logFixed, int32_t massFixed, PumpHook pump) {
    IsotopeWork& work = tables.work;
    if (work.wheelCount == 0) {
        TakeStep(pump);
        return Merge(tables, massFixed, std::exp(logFixed));
    }
    bool significant = false;
    IsotopeEntry& fastest = work.entries[work.wheels[0]];
    int32_t* fastestChoice = tables.IsotopeChoice + fastest.firstNucleus;
    for (;;) {
        // The fixed entries and the slower wheels, which change only when the fastest is
        // exhausted.
        double logRest = logFixed;
        int32_t massRest = massFixed;
        for (int32_t w = 1; w < work.wheelCount; ++w) {
            logRest += work.entries[work.wheels[w]].logWeight;
            massRest += work.entries[work.wheels[w]].mass;
        }
        const double rest = std::exp(logRest);
        double weight = std::exp(fastest.logWeight);
        Turn turn = Turn::Raised;
        do {
            TakeStep(pump);
            if (Merge(tables, massRest + fastest.mass, rest * weight)) {
                significant = true;
            }
            if (work.peaksOverflowed) {
                return false;
            }
            turn = TurnWheel(fastest, fastestChoice);
            weight = WeightAfterTurn(work, fastest, fastestChoice, turn, weight);
        } while (turn != Turn::Exhausted);
        int32_t w = 1;
        while (w < work.wheelCount) {
            IsotopeEntry& entry = work.entries[work.wheels[w]];
            if (TurnWheel(entry, tables.IsotopeChoice + entry.firstNucleus) != Turn::Exhausted) {
                entry.logWeight = LogWeight(work, entry);
                break;
            }
            ++w;
        }
        if (w == work.wheelCount) {
            return significant;
        }
    }
}

// Level k >= 2: its placements in decreasing lexicographic order, each with its odometer.
bool RunLevelByPlacements(IsotopeTables& tables, int32_t k, PumpHook pump) {
    IsotopeWork& work = tables.work;
    if (k > work.totalNuclei || work.eligibleNuclei < k) {
        return false;
    }
    for (int32_t e = 0; e < work.entryCount; ++e) {
        IsotopeEntry& entry = work.entries[e];
        entry.substituted = 0;
        if (entry.isotopes == 1) {  // fixed for the whole level
            FirstAssignment(work, entry, tables.IsotopeChoice + entry.firstNucleus);
        } else if (entry.isotopes > 2) {
            std::fill_n(tables.IsotopeChoice + entry.firstNucleus, entry.nuclei, 1);
        }
    }
    PlaceGreedily(work, 0, k);
    bool significant = false;
    int32_t changed = 0;
    do {
        StartPlacement(tables, changed);
        double logFixed = 0.0;
        int32_t massFixed = 0;
        ListWheels(work, logFixed, massFixed);
        if (RunPlacement(tables, logFixed, massFixed, pump)) {
            significant = true;
        }
        if (work.peaksOverflowed) {
            return false;
        }
        changed = NextPlacement(work);
    } while (changed >= 0);
    return significant;
}

}  // namespace

namespace enumeration {

void Start(const FormulaTables& formula, IsotopeTables& tables) {
    ReadEntries(tables.work, formula);
    tables.peakCount = 0;
    tables.runningMaximum = 0.0;
    tables.work.peaksOverflowed = false;
    StartPeakIndex(tables.work);
}

bool RunLevel(IsotopeTables& tables, int32_t k, PumpHook pump) {
    switch (k) {
        case 0:
            RunLevel0(tables, pump);
            return true;
        case 1:
            RunLevel1(tables, pump);
            return true;
        default:
            return RunLevelByPlacements(tables, k, pump);
    }
}

}  // namespace enumeration

IsotopeRun ComputeIsotopeDistributionByEnumeration(const FormulaTables& formula,
                                                   IsotopeTables& tables, StopHook stopRequested,
                                                   ProgressHook progress, PeakHook peakFinished,
                                                   PumpHook pump) {
    const auto start = [&] { enumeration::Start(formula, tables); };
    const auto level = [&](int32_t k) { return enumeration::RunLevel(tables, k, pump); };
    const auto overflowed = [&] { return tables.work.peaksOverflowed; };
    const auto levelsDone = [] {};
    return RunLevels(formula, tables, {start, level, overflowed, levelsDone}, stopRequested,
                     progress, peakFinished, pump);
}

}  // namespace engine
