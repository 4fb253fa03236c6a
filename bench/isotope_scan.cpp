// Scans formulas with the isotope engine: how often the level stop needs its band procedure
// and the walk of single combinations, how often it ends with less than CompleteShare of the
// distribution in its peaks, and which formulas take longest.
//   isotope_scan random COUNT SEED   random formulas of 1 to 6 entries
//   isotope_scan compare COUNT SEED  random formulas small enough for today's enumeration,
//                                    each through both; names those whose results differ
//   isotope_scan FORMULA ...         the given formulas, one line each
// SCAN_ENUMERATE=1 runs the enumeration instead of the engine, to check a result; SCAN_TRACE=1
// names each random formula on standard error before it runs, to find one that never ends.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "engine/element_table.h"
#include "engine/isotope_distribution.h"
#include "engine/isotope_enumeration.h"
#include "engine/mass_calculation.h"

namespace {

bool Switched(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::string_view(value) == "1";
}

struct Scan {
    double seconds;
    int32_t levels;
    int32_t bandLevels;
    int32_t walkedPlacements;
    engine::IsotopeOutcome outcome;
    bool outOfRoom;    // the level sums' pool was full (reported as too many peaks)
    int32_t poolUsed;  // of the level sums' pool, in doubles
    double share;      // finished: the share of the distribution in the peaks found
};

// Answers each lookup with an empty string, so a scan does not depend on stored user symbols.
std::string NoUserSymbols(std::string_view) {
    return {};
}

const char* OutcomeName(engine::IsotopeOutcome outcome) {
    switch (outcome) {
        case engine::IsotopeOutcome::Finished:
            return "finished";
        case engine::IsotopeOutcome::Refused:
            return "refused";
        case engine::IsotopeOutcome::Stopped:
            return "stopped";
        case engine::IsotopeOutcome::TooManyPeaks:
            return "too many peaks";
    }
    // Reached only by a value outside the enumeration. As the switch has no default, compilers can
    // warn when a new outcome is not handled.
    return "?";
}

// Reads a formula into the token table with its nuclei counted; false when it does not read.
bool ReadForIsotopes(engine::FormulaTables& read, const char* formula) {
    if (engine::ReadFormula(read, formula, NoUserSymbols).outcome != engine::ReadOutcome::Read) {
        return false;
    }
    engine::CountNuclei(read);
    return true;
}

bool Run(engine::FormulaTables& read, engine::IsotopeTables& tables, const char* formula,
         Scan& scan) {
    if (!ReadForIsotopes(read, formula)) {
        return false;
    }
    const int32_t band = tables.sumPeaks.bandLevels;
    const int32_t walks = tables.sumPeaks.walkedPlacements;
    int32_t levels = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto compute = Switched("SCAN_ENUMERATE")
                             ? engine::ComputeIsotopeDistributionByEnumeration
                             : engine::ComputeIsotopeDistribution;
    const engine::IsotopeRun run = compute(
        read, tables, [] { return false; }, [&](int32_t, int32_t) { ++levels; }, [](int32_t) {},
        [] {});
    scan.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scan.levels = levels;
    scan.bandLevels = tables.sumPeaks.bandLevels - band;
    scan.walkedPlacements = tables.sumPeaks.walkedPlacements - walks;
    scan.outcome = run.outcome;
    scan.outOfRoom = tables.sums.outOfRoom;
    scan.poolUsed = tables.sums.used;
    scan.share = run.outcome == engine::IsotopeOutcome::Finished
                     ? engine::FoundShare(read, engine::ResultOf(tables))
                     : 0.0;
    return true;
}

// Gives row numbers in ElementTable for which keep is true, looking only at rows before
// FirstGroupRow.
std::vector<int> RowsWhere(bool (*keep)(const engine::ElementRow&)) {
    std::vector<int> rows;
    for (int row = 0; row < engine::FirstGroupRow; ++row) {
        if (keep(engine::ElementTable[row])) {
            rows.push_back(row);
        }
    }
    return rows;
}

// How large a random formula may be: up to entries entries, each a light element with up to
// lightNuclei nuclei, a one-isotope element with up to singleNuclei, or a heavier one with three
// isotopes or more with up to heavyNuclei.
struct FormulaSize {
    int entries;
    int lightNuclei;
    int singleNuclei;
    int heavyNuclei;
};

// Light elements with thousands of nuclei, one-isotope elements, heavy many-isotope ones.
constexpr FormulaSize ScanSize{
    .entries = 6, .lightNuclei = 3000, .singleNuclei = 50, .heavyNuclei = 40};
// Few enough combinations for today's enumeration to take milliseconds, mostly.
constexpr FormulaSize CompareSize{
    .entries = 3, .lightNuclei = 120, .singleNuclei = 30, .heavyNuclei = 6};

std::string RandomFormula(std::mt19937& random, const FormulaSize& size) {
    static const char* const light[] = {"C", "H", "N", "O", "S", "Cl", "Br"};
    static const std::vector<int> single =
        RowsWhere([](const engine::ElementRow& row) { return row.isotopeCount == 1; });
    static const std::vector<int> heavy =
        RowsWhere([](const engine::ElementRow& row) { return row.isotopeCount >= 3; });
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::string formula;
    const int entries = std::uniform_int_distribution<int>(1, size.entries)(random);
    for (int e = 0; e < entries; ++e) {
        const double kind = unit(random);
        if (kind < 0.35) {
            formula += light[std::uniform_int_distribution<int>(0, 6)(random)];
            formula += std::to_string(
                static_cast<int>(std::exp(unit(random) * std::log(double(size.lightNuclei)))));
        } else if (kind < 0.5) {
            formula += engine::ElementTable[single[random() % single.size()]].symbol;
            formula +=
                std::to_string(std::uniform_int_distribution<int>(1, size.singleNuclei)(random));
        } else {
            formula += engine::ElementTable[heavy[random() % heavy.size()]].symbol;
            formula +=
                std::to_string(std::uniform_int_distribution<int>(1, size.heavyNuclei)(random));
        }
    }
    return formula;
}

struct Peaks {
    engine::IsotopeOutcome outcome{};
    std::vector<int32_t> masses;  // in discovery order
    std::vector<double> percents;
    std::vector<int32_t> intensities;
};

// The distribution of the formula that `read` holds, by the engine or by the enumeration.
Peaks PeaksOf(const engine::FormulaTables& read, engine::IsotopeTables& tables, bool enumerate) {
    const auto compute = enumerate ? engine::ComputeIsotopeDistributionByEnumeration
                                   : engine::ComputeIsotopeDistribution;
    const engine::IsotopeRun run = compute(
        read, tables, [] { return false; }, [](int32_t, int32_t) {}, [](int32_t) {}, [] {});
    Peaks peaks;
    peaks.outcome = run.outcome;
    const engine::IsotopeResult result = engine::ResultOf(tables);
    for (int32_t i = 0;
         run.finishingRan && i < engine::MaxPeaks && result.masses[i] != engine::PeakEndMarker;
         ++i) {
        peaks.masses.push_back(result.masses[i]);
        peaks.percents.push_back(result.percents[i]);
        peaks.intensities.push_back(result.intensities[i]);
    }
    return peaks;
}

// The same outcome, the same peaks in the same order with the same intensities, and percents
// within 1e-7 of each other: the enumeration adds a level's terms one by one and loses digits
// in the ninth place on large levels, far below the two decimals shown.
bool SameResult(const Peaks& fast, const Peaks& enumerated) {
    if (fast.outcome != enumerated.outcome || fast.masses != enumerated.masses ||
        fast.intensities != enumerated.intensities) {
        return false;
    }
    for (size_t i = 0; i < fast.percents.size(); ++i) {
        if (std::abs(fast.percents[i] - enumerated.percents[i]) >
            1e-7 * std::abs(enumerated.percents[i])) {
            return false;
        }
    }
    return true;
}

int Compare(int count, std::mt19937& random, engine::FormulaTables& read,
            engine::IsotopeTables& fastTables) {
    auto enumeratedTables = std::make_unique<engine::IsotopeTables>();
    int differ = 0;
    for (int i = 0; i < count; ++i) {
        const std::string formula = RandomFormula(random, CompareSize);
        if (!ReadForIsotopes(read, formula.c_str())) {
            std::printf("%s does not read\n", formula.c_str());
            ++differ;
            continue;
        }
        const Peaks fast = PeaksOf(read, fastTables, false);
        const Peaks enumerated = PeaksOf(read, *enumeratedTables, true);
        if (!SameResult(fast, enumerated)) {
            ++differ;
            std::printf("%s differs: %zu peaks, %zu by the enumeration\n", formula.c_str(),
                        fast.masses.size(), enumerated.masses.size());
        }
    }
    std::printf("%d formulas, %d with a different result\n", count, differ);
    return differ == 0 ? 0 : 1;
}

void Print(const char* formula, const Scan& scan) {
    std::printf("%-40s %10.3f ms %5d levels %3d band %4d walked placements %8d pool  %s%s", formula,
                scan.seconds * 1e3, scan.levels, scan.bandLevels, scan.walkedPlacements,
                scan.poolUsed, OutcomeName(scan.outcome), scan.outOfRoom ? " (out of room)" : "");
    if (scan.outcome == engine::IsotopeOutcome::Finished) {
        std::printf(", %.4f %% of the distribution", 100.0 * scan.share);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    auto read = std::make_unique<engine::FormulaTables>();
    auto tables = std::make_unique<engine::IsotopeTables>();
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0) {
        std::mt19937 random(static_cast<uint32_t>(std::atoi(argv[3])));
        return Compare(std::atoi(argv[2]), random, *read, *tables);
    }
    if (argc == 4 && std::strcmp(argv[1], "random") == 0) {
        const int count = std::atoi(argv[2]);
        std::mt19937 random(static_cast<uint32_t>(std::atoi(argv[3])));
        int bandFormulas = 0;
        int outOfRoom = 0;
        int32_t poolUsed = 0;
        int walkFormulas = 0;
        int incomplete = 0;
        long levels = 0;
        long bandLevels = 0;
        long walks = 0;
        std::vector<std::pair<double, std::string>> slowest;
        for (int i = 0; i < count; ++i) {
            const std::string formula = RandomFormula(random, ScanSize);
            if (Switched("SCAN_TRACE")) {
                std::fprintf(stderr, "%s\n", formula.c_str());
            }
            Scan scan{};
            if (!Run(*read, *tables, formula.c_str(), scan)) {
                continue;
            }
            levels += scan.levels;
            bandLevels += scan.bandLevels;
            walks += scan.walkedPlacements;
            bandFormulas += scan.bandLevels > 0;
            outOfRoom += scan.outOfRoom;
            poolUsed = std::max(poolUsed, scan.poolUsed);
            walkFormulas += scan.walkedPlacements > 0;
            incomplete += scan.outcome == engine::IsotopeOutcome::Finished &&
                          scan.share < engine::CompleteShare;
            slowest.emplace_back(scan.seconds, formula);
        }
        std::sort(slowest.rbegin(), slowest.rend());
        std::printf(
            "%d formulas, %ld levels: %ld band levels in %d formulas, %ld placements "
            "walked in %d formulas; pool full in %d, largest pool use %d doubles; %d finished "
            "with less than %.0f %% of the distribution\n",
            count, levels, bandLevels, bandFormulas, walks, walkFormulas, outOfRoom, poolUsed,
            incomplete, 100.0 * engine::CompleteShare);
        for (size_t i = 0; i < slowest.size() && i < 8; ++i) {
            Scan scan{};
            Run(*read, *tables, slowest[i].second.c_str(), scan);
            Print(slowest[i].second.c_str(), scan);
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        Scan scan{};
        if (!Run(*read, *tables, argv[i], scan)) {
            std::printf("%-40s does not read\n", argv[i]);
            continue;
        }
        Print(argv[i], scan);
    }
    return 0;
}
