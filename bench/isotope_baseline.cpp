/*
 * Enumerates isotope combinations by level, level k being those in which k nuclei carry an isotope
 * other than number 1 of their entry. ComputeAsWritten runs levels 0 and 1 itself and then
 * EvaluateLevel for rising k, until a level brings nothing significant or cannot exist, or k
 * reaches the number of nuclei. Each combination is laid out in IsotopeChoice, one isotope number
 * per nucleus, and EvaluateCombination turns it into a mass and a probability and adds it to a
 * peak. The peaks and the running maximum in IsotopeTables are reset by level 0, which must come
 * first.
 */
#include "bench/isotope_baseline.h"

#include "engine/isotope_table.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"

namespace baseline {
namespace {

using engine::IsotopeOutcome;
using engine::IsotopeRun;
using engine::IsotopeTables;
using engine::MaxPeaks;

// State of one computation, handed through all levels. Once overflowed is set the peaks are
// incomplete, so callers test it before they use a level's result.
struct Run {
    const engine::FormulaTables& formula;
    IsotopeTables& tables;
    const LiteralOptions& options;
    engine::PumpHook pump;
    bool overflowed = false;
};

// Entries that fail this test have no places in IsotopeChoice. Every loop that counts nuclei must
// skip the same ones, or the positions would shift.
bool IsElementEntry(const engine::FormulaToken& token) {
    return token.count > 0 && token.isotopeCount > 0;
}

// Gives 1 for 0 and 1. The product is a double because 13! no longer fits into 32 bits.
double Factorial(int32_t h) {
    double product = 1.0;
    for (int32_t v = 2; v <= h; ++v) {
        product *= v;
    }
    return product;
}

// Returns whether this combination is significant; false also when the peak table is full.
bool EvaluateCombination(Run& run) {
    engine::TakeStep(run.pump);
    IsotopeTables& t = run.tables;
    double p = 1.0;
    int32_t mass = 0;
    int32_t nucleus = 0;
    for (const engine::FormulaToken& token : run.formula.TokenTable) {
        // A negative symbolIndex marks the end of the entries in use.
        if (token.symbolIndex < 0) {
            break;
        }
        if (!IsElementEntry(token)) {
            continue;
        }
        int32_t carrying[engine::MaxIsotopesPerElement + 1] = {};
        for (int32_t j = 0; j < token.count; ++j) {
            const int32_t isotope = t.IsotopeChoice[nucleus++];
            // Isotopes are numbered from 1 within their element, hence the - 1; slot 0 of carrying
            // stays unused.
            const engine::IsotopeRow& row = engine::IsotopeTable[token.firstIsotope + isotope - 1];
            p *= row.abundance;
            mass += row.massNumber;
            ++carrying[isotope];
        }
        int32_t largest = 1;
        for (int32_t i = 2; i <= token.isotopeCount; ++i) {
            if (carrying[i] > carrying[largest]) {
                largest = i;
            }
        }
        // Number of ways to spread the isotopes over the entry's nuclei, n! / (c1! c2! ...), with
        // the largest factorial cancelled to keep the products small. For 6 nuclei with counts 4
        // and 2 the loop gives 5 * 6 = 30, and dividing by 2! leaves 15.
        double factor = 1.0;
        for (int32_t v = carrying[largest] + 1; v <= token.count; ++v) {
            factor *= v;
        }
        for (int32_t i = 1; i <= token.isotopeCount; ++i) {
            if (i != largest && carrying[i] > 1) {
                factor /= Factorial(carrying[i]);
            }
        }
        // With this factor one combination stands for all its arrangements, so the levels need to
        // visit each choice of isotopes only once.
        p *= factor;
    }
    if (run.options.trace != nullptr) {
        (*run.options.trace)(mass, p);
    }
    int32_t peak = 0;
    while (peak < t.peakCount && t.peakMass[peak] != mass) {
        ++peak;
    }
    if (peak < t.peakCount) {
        t.peakProbability[peak] += p;
    } else {
        // The last slot is never filled: at most MaxPeaks - 1 peaks are stored.
        if (t.peakCount >= MaxPeaks - 1) {
            run.overflowed = true;
            return false;
        }
        t.peakMass[peak] = mass;
        t.peakProbability[peak] = p;
        ++t.peakCount;
    }
    // The negated comparison also takes the new value when either side is NaN, which a plain
    // less-than would not do.
    if (!(t.runningMaximum >= t.peakProbability[peak])) {
        t.runningMaximum = t.peakProbability[peak];
    }
    // Compares this combination's own p, not the peak's sum, with the largest peak so far. With p
    // = 2e-6 and a maximum of 0.1 the result is 0.002 percent, above the default threshold.
    return p / t.runningMaximum * 100.0 > run.options.thresholdPercent;
}

// The eligible entries' TokenTable positions, their first nuclei and their counts.
struct Eligible {
    int32_t entry[engine::TokenTableSize];
    int32_t firstNucleus[engine::TokenTableSize];
    // How many nuclei of the entry carry isotope 2 or higher; over all eligible entries this adds
    // up to k.
    int32_t substituted[engine::TokenTableSize];
    int32_t count = 0;
    const engine::FormulaToken* table = nullptr;
};

// Entries with one isotope are not listed, but their nuclei still advance the position: after
// entries of 2 and 3 nuclei the next one starts at 5, whether or not those two are eligible.
void ListEligible(Eligible& eligible, const engine::FormulaToken* table) {
    eligible.table = table;
    int32_t nucleus = 0;
    for (int32_t e = 0; e < engine::TokenTableSize && table[e].symbolIndex >= 0; ++e) {
        if (!IsElementEntry(table[e])) {
            continue;
        }
        if (table[e].isotopeCount > 1) {
            eligible.entry[eligible.count] = e;
            eligible.firstNucleus[eligible.count] = nucleus;
            ++eligible.count;
        }
        nucleus += table[e].count;
    }
}

// Fills the entries from the left as far as they go and sets the rest to 0. The caller makes sure
// that the remaining entries have room for all of left.
void PlaceGreedily(Eligible& eligible, int32_t from, int32_t left) {
    for (int32_t e = from; e < eligible.count; ++e) {
        const int32_t n = eligible.table[eligible.entry[e]].count;
        eligible.substituted[e] = left < n ? left : n;
        left -= eligible.substituted[e];
    }
}

// Steps to the next distribution of k over the entries by taking one from the rightmost entry that
// has room to its right, then refilling everything after it. With counts 2 and 3 and k = 4, (2, 2)
// becomes (1, 3), and after that nothing can move.
bool NextPlacement(Eligible& eligible) {
    for (int32_t t = eligible.count - 1; t >= 0; --t) {
        int32_t room = 0;
        int32_t freed = 1;
        for (int32_t e = t + 1; e < eligible.count; ++e) {
            room += eligible.table[eligible.entry[e]].count - eligible.substituted[e];
            freed += eligible.substituted[e];
        }
        if (eligible.substituted[t] > 0 && room >= 1) {
            --eligible.substituted[t];
            PlaceGreedily(eligible, t + 1, freed);
            return true;
        }
    }
    return false;
}

// False when the wheel was exhausted and returned to isotope 2.
bool TurnWheel(int32_t* x, int32_t s, int32_t m) {
    // The wheel holds s isotope numbers from 2 to m in non-increasing order. For s = 2 and m = 3
    // it goes (2, 2), (3, 2), (3, 3) and then back to (2, 2).
    if (x[0] < m) {
        ++x[0];
        return true;
    }
    for (int32_t p = 1; p < s; ++p) {
        if (x[p] < m) {
            ++x[p];
            // Raising the earlier places to the same value keeps the order, so each selection
            // appears once.
            for (int32_t j = 0; j < p; ++j) {
                x[j] = x[p];
            }
            return true;
        }
    }
    for (int32_t j = 0; j < s; ++j) {
        x[j] = 2;
    }
    return false;
}

// Returns 1 if a combination was significant, 0 if none was and -1 if the level cannot exist. An
// overflow also returns 0.
int EvaluateLevel(Run& run, int32_t k) {
    Eligible eligible;
    ListEligible(eligible, run.formula.TokenTable);
    int32_t capacity = 0;
    for (int32_t e = 0; e < eligible.count; ++e) {
        capacity += eligible.table[eligible.entry[e]].count;
    }
    if (k > run.formula.totalNuclei || capacity < k) {
        return -1;
    }
    int32_t* choice = run.tables.IsotopeChoice;
    PlaceGreedily(eligible, 0, k);
    int result = 0;
    do {
        // Each placement starts from isotope 1 everywhere, which clears what the previous
        // placement left behind.
        for (int32_t j = 0; j < run.formula.totalNuclei; ++j) {
            choice[j] = 1;
        }
        for (int32_t e = 0; e < eligible.count; ++e) {
            for (int32_t j = 0; j < eligible.substituted[e]; ++j) {
                choice[eligible.firstNucleus[e] + j] = 2;
            }
        }
        for (;;) {
            // One significant combination settles the result, but the level is still evaluated to
            // its end, since every combination adds to a peak.
            if (EvaluateCombination(run)) {
                result = 1;
            }
            if (run.overflowed) {
                return 0;
            }
            // Works like an odometer: a wheel that returns to its start passes the turn on to the
            // next entry. When every wheel has returned, the placement is done.
            int32_t e = 0;
            for (; e < eligible.count; ++e) {
                const int32_t s = eligible.substituted[e];
                if (s > 0 && TurnWheel(choice + eligible.firstNucleus[e], s,
                                       eligible.table[eligible.entry[e]].isotopeCount)) {
                    break;
                }
            }
            if (e == eligible.count) {
                break;
            }
        }
    } while (NextPlacement(eligible));
    return result;
}

void RunLevel0(Run& run) {
    IsotopeTables& t = run.tables;
    for (int32_t j = 0; j < run.formula.totalNuclei; ++j) {
        t.IsotopeChoice[j] = 1;
    }
    t.peakCount = 0;
    t.runningMaximum = 0.0;
    EvaluateCombination(run);
}

// Substitutes only the first nucleus of each entry, as the factor in EvaluateCombination covers
// the others: 6 for an entry of 6 nuclei.
void RunLevel1(Run& run) {
    int32_t nucleus = 0;
    for (int32_t e = 0; e < engine::TokenTableSize && run.formula.TokenTable[e].symbolIndex >= 0;
         ++e) {
        const engine::FormulaToken& token = run.formula.TokenTable[e];
        if (!IsElementEntry(token)) {
            continue;
        }
        for (int32_t i = 2; i <= token.isotopeCount && !run.overflowed; ++i) {
            run.tables.IsotopeChoice[nucleus] = i;
            EvaluateCombination(run);
        }
        // Put back before moving on, or the next entry would be evaluated with two substitutions.
        run.tables.IsotopeChoice[nucleus] = 1;
        nucleus += token.count;
    }
}

}  // namespace

IsotopeRun ComputeAsWritten(const engine::FormulaTables& formula, IsotopeTables& tables,
                            engine::StopHook stopRequested, engine::ProgressHook progress,
                            engine::PeakHook peakFinished, engine::PumpHook pump,
                            const LiteralOptions& options) {
    const int32_t nuclei = formula.totalNuclei;
    // Refused before the tables are touched, so they keep their earlier contents.
    if (nuclei > engine::MaxNuclei) {
        return {IsotopeOutcome::Refused, false};
    }
    constexpr IsotopeRun stopped{IsotopeOutcome::Stopped, false};
    constexpr IsotopeRun tooManyPeaks{IsotopeOutcome::TooManyPeaks, false};
    Run run{formula, tables, options, pump};
    engine::TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    RunLevel0(run);
    engine::TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    RunLevel1(run);
    if (run.overflowed) {
        return tooManyPeaks;
    }
    engine::TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    const bool forced = options.forceLevels > 0;
    int32_t k = 1;
    // Level 1 is already done, so a single nucleus never enters the loop. The stop hook has to
    // keep answering true once it has, because the check after the loop is what tells a stop from
    // a normal end.
    while (!stopRequested() && k < nuclei && (!forced || k < options.forceLevels)) {
        ++k;
        const int level = EvaluateLevel(run, k);
        if (run.overflowed) {
            return tooManyPeaks;
        }
        if (options.levelTrace != nullptr) {
            (*options.levelTrace)(k, level);
        }
        progress(k, nuclei);
        engine::TakeStep(pump);
        // An impossible level ends even a forced run; a level without significance ends only an
        // unforced one.
        if (level == -1 || (!forced && level != 1)) {
            break;
        }
    }
    progress(k, nuclei);
    if (stopRequested()) {
        return stopped;
    }
    const bool complete = engine::FinishIsotopeResult(tables, stopRequested, peakFinished, pump);
    return {complete ? IsotopeOutcome::Finished : IsotopeOutcome::Stopped, true};
}

}  // namespace baseline
