/*
 * Checks that the discovery order module lists isotope masses in the very order in which the
 * literal baseline walker first meets them. A test puts a formula into the shared Formula(), by
 * reading or by hand. The walker then runs over that table and reports its last level, and the
 * module is asked for the same levels one after the other. The two mass lists must be equal, order
 * included. Two independent counts support this: combinations per level check or bound the walker,
 * and plain sumsets check the module up to its overflow. The tests share one Formula() and one
 * work object, so each loads both anew before use.
 */
#include "engine/isotope_discovery_order.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/isotope_baseline.h"
#include "engine/element_table.h"
#include "engine/isotope_table.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;

// The TokenTable's element entries as the order takes them, and the mass of level 0.
struct OrderInput {
    std::vector<OrderEntry> entries;
    int32_t baseMass = 0;
};

OrderInput InputOfTable() {
    OrderInput input;
    // Sized to the maximum first so that the call has room to write, then cut to the number of
    // entries it returns.
    input.entries.resize(MaxOrderEntries);
    input.entries.resize(
        OrderEntriesOfTokenTable(Formula(), input.entries.data(), &input.baseMass));
    return input;
}

// Later calls return the same object, still holding what the formula before left in it, so each
// user starts with BeginDiscovery.
DiscoveryOrderWork& Work() {
    // Default-initialised on purpose: the module must not rely on zeroed tables.
    static DiscoveryOrderWork* const work = new DiscoveryOrderWork;
    return *work;
}

// The masses of levels 0 ... lastLevel in discovery order, as the module gives them.
std::vector<int32_t> OrderedMasses(const OrderInput& input, int32_t lastLevel) {
    DiscoveryOrderWork& work = Work();
    BeginDiscovery(work, input.entries.data(), static_cast<int32_t>(input.entries.size()));
    // Level 0 is the single combination with offset 0. It is entered here because the module is
    // asked only from level 1 on.
    std::vector<int32_t> masses{input.baseMass};
    std::vector<int32_t> offsets(MaxDiscoveredOffsets);
    for (int32_t k = 1; k <= lastLevel; ++k) {
        const int32_t count = NewOffsetsOfLevel(work, k, offsets.data(), MaxDiscoveredOffsets);
        // A negative count is an error code, not a size. It fails the check, and the loop below
        // then adds nothing for that level.
        EXPECT_GE(count, 0) << "level " << k;
        for (int32_t i = 0; i < count; ++i) {
            masses.push_back(input.baseMass + offsets[i]);
        }
    }
    return masses;
}

// The literal walker over the TokenTable: its peaks in discovery order, every mass included.
struct Literal {
    IsotopeOutcome outcome;
    std::vector<int32_t> masses;
    int32_t lastLevel = 0;
    // One per combination evaluated, to be compared with CombinationsUpTo.
    int64_t evaluations = 0;
};

Literal WalkLiterally(int32_t forceLevels) {
    CountNuclei(Formula());
    auto tables = std::make_unique<IsotopeTables>();
    Literal literal{};
    auto count = [&](int32_t, double) { ++literal.evaluations; };
    baseline::EvaluationTrace trace = count;
    baseline::LiteralOptions options;
    options.forceLevels = forceLevels;
    // The options keep only the address, so trace has to live until the walk returns.
    options.trace = &trace;
    // The level hook overwrites lastLevel at each call, so the level of the last call remains,
    // which is how callers learn where the walk's own stop ended.
    literal.outcome = baseline::ComputeAsWritten(
                          Formula(), *tables, [] { return false; },
                          [&](int32_t level, int32_t) { literal.lastLevel = level; },
                          [](int32_t) {}, [] {}, options)
                          .outcome;
    // Copied out because the tables are freed on return.
    literal.masses.assign(tables->peakMass, tables->peakMass + tables->peakCount);
    return literal;
}

// Combinations of levels 0 ... lastLevel, counted by a product of per-entry multiset counts.
double CombinationsUpTo(const OrderInput& input, int32_t lastLevel) {
    // levels[k] is the number of ways to have k nuclei away from their first isotope, over the
    // entries handled so far. Each entry is folded in by choosing s of its nuclei to change and k
    // - s among the earlier entries.
    std::vector<double> levels(lastLevel + 1, 0.0);
    levels[0] = 1.0;
    for (const OrderEntry& entry : input.entries) {
        std::vector<double> next(lastLevel + 1, 0.0);
        double multisets = 1.0;  // of s nuclei over the m - 1 other isotopes
        for (int32_t s = 0; s <= entry.nuclei && s <= lastLevel; ++s) {
            if (s > 0) {
                // Steps from s - 1 to s changed nuclei. With 4 isotopes the counts run 1, 3, 3 * 4
                // / 2 = 6, 6 * 5 / 3 = 10. With one isotope the factor at s = 1 is 0, so such an
                // entry adds no combinations. Multiplying before dividing keeps the values whole.
                multisets = multisets * (s + entry.isotopes - 2) / s;
            }
            for (int32_t k = s; k <= lastLevel; ++k) {
                next[k] += levels[k - s] * multisets;
            }
        }
        levels = next;
    }
    double total = 0.0;
    for (double level : levels) {
        total += level;
    }
    return total;
}

// Checks the module against the walker run to `forceLevels` (0: the level stop decides).
void ExpectSameOrderAsTheWalker(int32_t forceLevels) {
    // The walker goes first because its last level decides how many levels the module is asked
    // for.
    const Literal literal = WalkLiterally(forceLevels);
    ASSERT_EQ(literal.outcome, IsotopeOutcome::Finished);
    const OrderInput input = InputOfTable();
    EXPECT_EQ(OrderedMasses(input, literal.lastLevel), literal.masses)
        << "levels 0 ... " << literal.lastLevel;
}

// Leaves the formula in the shared Formula(). The result is returned so that the caller can end
// its test: an ASSERT in here would only leave this helper.
bool ReadsInto(const std::string& formula) {
    const bool ok = reading::ReadPlain(formula.c_str()).ok();
    EXPECT_TRUE(ok) << formula << " does not read";
    return ok;
}

TEST(DiscoveryOrder, WorkedExamplesWithTheirOwnLevelStop) {
    for (const char* formula : {"C6H6", "CS2", "Cl2Sn2", "Sn2Cl2", "Br2", "Cl2", "H2O", "NaF",
                                "CF4", "C2H6O", "HgCl2", "Sn10", "Hg6", "Cd5Te3"}) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(ReadsInto(formula));
        ExpectSameOrderAsTheWalker(0);
    }
}

TEST(DiscoveryOrder, WorkedExamplesWithEveryLevelForced) {
    for (const char* formula :
         {"C6H6", "CS2", "Cl2Sn2", "Sn2Cl2", "Br2", "H2O", "NaF", "CF4", "HgCl2", "Sn4Hg3"}) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(ReadsInto(formula));
        // Needed before the next line, which reads totalNuclei for its argument; the count inside
        // WalkLiterally would come too late.
        CountNuclei(Formula());
        ExpectSameOrderAsTheWalker(Formula().totalNuclei);
    }
}

TEST(DiscoveryOrder, CarbonDisulfideMeets80Before79) {
    ASSERT_TRUE(ReadsInto("CS2"));
    // Level 1 changes one nucleus and gives 77, 78 and 80. Mass 79 needs two changes, such as one
    // sulfur at +1 and the other at +2, so it comes first in level 2 with 81, 82 and 84. Level 3
    // adds 83 and 85.
    EXPECT_EQ(OrderedMasses(InputOfTable(), 3),
              (std::vector<int32_t>{76, 77, 78, 80, 79, 81, 82, 84, 83, 85}));
}

// Forcing must run every combination of the forced levels, no more: the order tests rely on it.
TEST(DiscoveryOrder, ForcedWalkerEvaluatesEveryCombinationOfItsLevels) {
    for (const auto& [formula, levels] :
         std::vector<std::pair<const char*, int32_t>>{{"H2O", 3}, {"Cl2Sn2", 4}, {"Sn3Hg2", 5}}) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(ReadsInto(formula));
        const Literal literal = WalkLiterally(levels);
        EXPECT_EQ(literal.lastLevel, levels);
        // For H2O to level 3 both sides are 9: three ways for the two hydrogens times three for
        // the oxygen.
        EXPECT_EQ(static_cast<double>(literal.evaluations),
                  CombinationsUpTo(InputOfTable(), levels));
    }
}

std::vector<int> ElementsWithIsotopes(bool severalOnly) {
    std::vector<int> rows;
    for (int row = 0; row < FirstGroupRow; ++row) {
        if (ElementTable[row].isotopeCount > (severalOnly ? 1 : 0)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Elements with many isotopes get small counts so that the literal walk stays short.
int32_t RandomCount(std::mt19937& random, int row, int32_t most) {
    // With most = 40, an element of more than three isotopes gets at most 5 nuclei.
    const int32_t limit = ElementTable[row].isotopeCount > 3 ? std::min(most, 5) : most;
    return std::uniform_int_distribution<int32_t>(1, limit)(random);
}

std::string RandomFormula(std::mt19937& random, const std::vector<int>& rows, int elements,
                          int32_t most) {
    std::string formula;
    for (int e = 0; e < elements; ++e) {
        // The same row may be drawn twice. The reading merges the two, so an element's total can
        // exceed `most`.
        const int row = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(random)];
        formula += ElementTable[row].symbol + std::to_string(RandomCount(random, row, most));
    }
    return formula;
}

TEST(DiscoveryOrder, RandomFormulasWithTheirOwnLevelStop) {
    const std::vector<int> rows = ElementsWithIsotopes(false);
    // The fixed seed repeats the same formulas from run to run, though another standard library
    // may draw different ones from it.
    std::mt19937 random(918);
    int checked = 0;
    while (checked < 200) {
        const int elements = std::uniform_int_distribution<int>(1, 4)(random);
        const std::string formula = RandomFormula(random, rows, elements, 40);
        ASSERT_TRUE(ReadsInto(formula));
        CountNuclei(Formula());
        // Where the level stop ends is not known beforehand: bound the walk by all levels.
        if (CombinationsUpTo(InputOfTable(), Formula().totalNuclei) > 50000) {
            // Skipped formulas are not counted, so 200 formulas really are compared.
            continue;
        }
        SCOPED_TRACE(formula);
        ExpectSameOrderAsTheWalker(0);
        ++checked;
    }
}

TEST(DiscoveryOrder, RandomFormulasWithAForcedLastLevel) {
    const std::vector<int> rows = ElementsWithIsotopes(true);
    std::mt19937 random(1218);
    int checked = 0;
    while (checked < 200) {
        const int elements = std::uniform_int_distribution<int>(1, 4)(random);
        const std::string formula = RandomFormula(random, rows, elements, 12);
        ASSERT_TRUE(ReadsInto(formula));
        CountNuclei(Formula());
        // The range reaches one level past the last possible one, where nothing new may appear.
        // The + 1 also keeps it valid for a single nucleus: 2 to 2 instead of 2 to 1.
        const int32_t levels =
            std::uniform_int_distribution<int32_t>(2, Formula().totalNuclei + 1)(random);
        if (CombinationsUpTo(InputOfTable(), levels) > 20000) {
            continue;
        }
        SCOPED_TRACE(formula + " to level " + std::to_string(levels));
        ExpectSameOrderAsTheWalker(levels);
        ++checked;
    }
}

// Many entries, the same element in several of them: the TokenTable filled directly, as the
// reading never leaves it (it merges equal elements).
TEST(DiscoveryOrder, ManyEntriesWithRepeatedElements) {
    const std::vector<int> rows = ElementsWithIsotopes(false);
    std::mt19937 random(2026);
    int checked = 0;
    while (checked < 100) {
        // Without clearing, a table of 6 entries after one of 9 would keep the last three of the
        // old one.
        ClearTokenTable(Formula());
        const int entries = std::uniform_int_distribution<int>(6, 9)(random);
        std::string description;
        for (int e = 0; e < entries; ++e) {
            const int row = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(random)];
            const int32_t count = std::uniform_int_distribution<int32_t>(1, 3)(random);
            Formula().TokenTable[e] = {
                {}, row, count, ElementTable[row].firstIsotope, ElementTable[row].isotopeCount};
            description += std::string(ElementTable[row].symbol) + std::to_string(count) + " ";
        }
        CountNuclei(Formula());
        // Six entries of at least one nucleus make the upper bound 6 or more, so the range is
        // valid without a + 1.
        const int32_t levels =
            std::uniform_int_distribution<int32_t>(2, Formula().totalNuclei)(random);
        if (CombinationsUpTo(InputOfTable(), levels) > 20000) {
            continue;
        }
        SCOPED_TRACE(description + "to level " + std::to_string(levels));
        ExpectSameOrderAsTheWalker(levels);
        ++checked;
    }
}

// Reachable offsets of each level by plain sumsets of the entries' own levels.
using OffsetSet = std::bitset<4096>;
// Bit b stands for offset b - 2048, so that negative offsets have a place too. Bits shifted past
// either end are lost, so offsets must stay within -2048 to 2047; Sn90 spans at most 90 * 12 =
// 1080.
constexpr int32_t OffsetBias = 2048;

OffsetSet Shifted(const OffsetSet& set, int32_t by) {
    // A bitset shift takes an unsigned count, so a negative one would become huge and empty the
    // set.
    return by >= 0 ? set << by : set >> -by;
}

std::vector<OffsetSet> OffsetsByLevel(const OrderInput& input, int32_t lastLevel) {
    std::vector<OffsetSet> levels(lastLevel + 1);
    levels[0].set(OffsetBias);
    for (const OrderEntry& entry : input.entries) {
        // own[s] holds the offsets that exactly s changed nuclei of this entry can give. The set
        // merges equal sums, such as +1 then +2 and +2 then +1.
        std::vector<std::set<int32_t>> own(std::min(entry.nuclei, lastLevel) + 1);
        own[0] = {0};
        for (size_t s = 1; s < own.size(); ++s) {
            for (int32_t d : own[s - 1]) {
                // Isotopes are numbered from 1 here, and the first is the unchanged one, so a
                // change starts at 2.
                for (int32_t x = 2; x <= entry.isotopes; ++x) {
                    own[s].insert(d + entry.massNumber[x] - entry.massNumber[1]);
                }
            }
        }
        // Starting from a copy covers s = 0, no nucleus of this entry changed. Reading from levels
        // while writing to next keeps the entry from being applied twice.
        std::vector<OffsetSet> next = levels;
        for (int32_t k = 1; k <= lastLevel; ++k) {
            for (int32_t s = 1; s < static_cast<int32_t>(own.size()) && s <= k; ++s) {
                if (levels[k - s].none()) {
                    continue;
                }
                for (int32_t d : own[s]) {
                    next[k] |= Shifted(levels[k - s], d);
                }
            }
        }
        levels = next;
    }
    return levels;
}

TEST(DiscoveryOrder, CountsNewOffsetsUntilThePeakTableOverflows) {
    for (const auto& [formula, lastLevel] : std::vector<std::pair<const char*, int32_t>>{
             {"Sn90", 100}, {"C900Li900", 510}, {"Cl3Sn2", 20}}) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(ReadsInto(formula));
        const OrderInput input = InputOfTable();
        const std::vector<OffsetSet> levels = OffsetsByLevel(input, lastLevel);
        DiscoveryOrderWork& work = Work();
        BeginDiscovery(work, input.entries.data(), static_cast<int32_t>(input.entries.size()));
        OffsetSet seen = levels[0];
        std::vector<int32_t> offsets(MaxDiscoveredOffsets);
        bool overflowed = false;
        for (int32_t k = 1; k <= lastLevel && !overflowed; ++k) {
            const int32_t before = static_cast<int32_t>(seen.count());
            seen |= levels[k];
            const int32_t fresh = static_cast<int32_t>(seen.count()) - before;
            // The last argument is 10 here instead of the buffer's full size; the count expected
            // is still that of all new offsets of the level.
            const int32_t count = NewOffsetsOfLevel(work, k, offsets.data(), 10);
            // `seen` includes level 0's offset, so that one counts towards the limit as well.
            overflowed = static_cast<int32_t>(seen.count()) > MaxDiscoveredOffsets;
            ASSERT_EQ(count, overflowed ? TooManyOffsets : fresh) << "level " << k;
        }
        // Cl3Sn2 has only 5 nuclei, so its levels 6 to 20 are empty and must each count 0. The
        // other two formulas have to reach the overflow.
        EXPECT_EQ(overflowed, std::string(formula) != "Cl3Sn2");
    }
}

TEST(DiscoveryOrder, LevelsOutOfTurnAreRefused) {
    ASSERT_TRUE(ReadsInto("Cl2Sn2"));
    const OrderInput input = InputOfTable();
    DiscoveryOrderWork& work = Work();
    BeginDiscovery(work, input.entries.data(), static_cast<int32_t>(input.entries.size()));
    int32_t offsets[MaxDiscoveredOffsets];
    // After BeginDiscovery level 1 is due. Going straight to level 2 must give the error code,
    // since what is new there depends on what level 1 found.
    EXPECT_EQ(NewOffsetsOfLevel(work, 2, offsets, MaxDiscoveredOffsets), OrderNoRoom);
}

}  // namespace
}  // namespace engine
