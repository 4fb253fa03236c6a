// Timings of the isotope engine against the literal computation and IsoSpec on the same
// formulas, and of reading plus mass percent. After the usual table, the ratios are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/isotope_baseline.h"
#include "bench/reference_distribution.h"
#include "engine/calculation_pipeline.h"
#include "engine/isotope_discovery_order.h"
#include "engine/isotope_distribution.h"
#include "engine/isotope_enumeration.h"
#include "engine/mass_calculation.h"

namespace {

// Registers a benchmark for each pairing of isotope engine and formula under the name
// "Isotopes/engine/formula", then the discovery order cases and the reading benchmark. An isotope
// benchmark reads its formula once outside the timed loop and recomputes into the same tables on
// each pass, so only the computation is timed. RatioReporter keeps each successful run's time
// under the run's name and, when all runs are over, builds the same names again to find the times
// it divides. The name pattern in main and the one in Time must therefore change together.
const char* const kIsotopeFormulas[] = {
    "C6H6",    "C60",      "Cl2Sn2",           "Hg10",      "Sn10", "Sn20", "Sn30",
    "W10Mo10", "Sn12Hg10", "C254H377N65O75S6", "C5000H9000"};

// Formulas whose enumeration takes seconds and whose literal computation minutes: the
// enumerating engines run them once.
bool EnumerationIsSlow(const char* formula) {
    // The match is on the exact text, so another spelling of a slow formula in kIsotopeFormulas
    // would not be limited to one run.
    return std::strcmp(formula, "Sn30") == 0 || std::strcmp(formula, "Sn12Hg10") == 0;
}

const char* const kEverydayFormulas[] = {
    "H2O",      "NaCl",        "CuSO4*5H2O",
    "C6H12O6",  "H2SO4",       "Ca(OH)2",
    "C2H5OH",   "Na2SO4*10aq", "K4[Fe(CN)6]*3H2O",
    "C6H5COOH", "Al2(SO4)3",   "[V{N(SiMe3)2}3]",
    "PhCH2Cl",  "Fe2O3",       "KMnO4",
};

// Answers each symbol lookup with an empty string, so the timings do not depend on symbols stored
// by a user.
std::string NoUserSymbols(std::string_view) {
    return {};
}

// Prepares the tables before the timed loop. After SkipWithError the caller's loop over state
// makes no pass, which is why the callers do not test for a failed reading.
void ReadOrFail(benchmark::State& state, const char* formula, engine::FormulaTables& read) {
    if (engine::ReadFormula(read, formula, NoUserSymbols).outcome != engine::ReadOutcome::Read) {
        state.SkipWithError("formula does not read");
    }
    // Counting belongs between the reading and the isotope computations, which work on the tables
    // it is given.
    engine::CountNuclei(read);
}

void IsotopesFast(benchmark::State& state, const char* formula) {
    const auto read = std::make_unique<engine::FormulaTables>();
    ReadOrFail(state, formula, *read);
    auto tables = std::make_unique<engine::IsotopeTables>();
    // The counter is used as a difference from here, divided below by the number of passes: 600
    // steps more after 3 passes are reported as 200 per computation.
    const int32_t before = engine::StepCounter;
    for (auto _ : state) {
        // The stop hook never stops and the other hooks do nothing, so the time holds no work of a
        // caller.
        engine::ComputeIsotopeDistribution(
            *read, *tables, [] { return false; }, [](int32_t, int32_t) {}, [](int32_t) {}, [] {});
        // Makes the result count as used; otherwise the compiler could drop work whose outcome
        // nobody reads.
        benchmark::DoNotOptimize(tables->peakProbability[0]);
    }
    state.counters["peaks"] = tables->peakCount;
    state.counters["steps"] =
        static_cast<double>(engine::StepCounter - before) / static_cast<double>(state.iterations());
}

void IsotopesEnumerated(benchmark::State& state, const char* formula) {
    const auto read = std::make_unique<engine::FormulaTables>();
    ReadOrFail(state, formula, *read);
    auto tables = std::make_unique<engine::IsotopeTables>();
    for (auto _ : state) {
        // Takes the same arguments and idle hooks as IsotopesFast, so the two times differ by the
        // algorithm alone.
        engine::ComputeIsotopeDistributionByEnumeration(
            *read, *tables, [] { return false; }, [](int32_t, int32_t) {}, [](int32_t) {}, [] {});
        benchmark::DoNotOptimize(tables->peakProbability[0]);
    }
    state.counters["peaks"] = tables->peakCount;
}

void IsotopesAsWritten(benchmark::State& state, const char* formula) {
    const auto read = std::make_unique<engine::FormulaTables>();
    ReadOrFail(state, formula, *read);
    auto tables = std::make_unique<engine::IsotopeTables>();
    for (auto _ : state) {
        // The options stay at their defaults, so levels end by significance and no trace is called
        // inside the timed loop.
        baseline::ComputeAsWritten(
            *read, *tables, [] { return false; }, [](int32_t, int32_t) {}, [](int32_t) {}, [] {});
        benchmark::DoNotOptimize(tables->peakProbability[0]);
    }
    state.counters["peaks"] = tables->peakCount;
}

// IsoSpec's nominal-mass distribution of the same isotope table, to a coverage of 1 - 1e-9.
void IsotopesIsoSpec(benchmark::State& state, const char* formula) {
    const auto read = std::make_unique<engine::FormulaTables>();
    ReadOrFail(state, formula, *read);
    // The conversion of the isotope table is done once, outside the timing.
    const oracle::IsoSpecInput input(*read);
    size_t bins = 0;
    for (auto _ : state) {
        // MakeIso is called on every pass, so building IsoSpec's own input counts as part of its
        // time. The bins are 1 mass unit wide with their middles on whole numbers, which makes
        // them comparable to the engine's peaks by mass number.
        IsoSpec::FixedEnvelope binned =
            IsoSpec::FixedEnvelope::Binned(input.MakeIso(), 1.0 - 1e-9, 1.0, 0.0);
        bins = binned.confs_no();
        benchmark::DoNotOptimize(binned.probs());
    }
    state.counters["peaks"] = static_cast<double>(bins);
}

// The discovery order alone, levels 1 ... L, with L where the level stop ends each formula.
struct OrderCase {
    const char* formula;
    int32_t levels;
};
const OrderCase kOrderCases[] = {{"Sn30", 28}, {"Sn12Hg10", 20},         {"W10Mo10", 20},
                                 {"C6H6", 4},  {"C254H377N65O75S6", 14}, {"C5000H9000", 93}};

void DiscoveryOrder(benchmark::State& state, OrderCase c) {
    const auto read = std::make_unique<engine::FormulaTables>();
    // Only the search for new offsets is timed; the reading and the entry list are made once
    // before the loop.
    ReadOrFail(state, c.formula, *read);
    engine::OrderEntry entries[engine::MaxOrderEntries];
    int32_t baseMass = 0;
    const int32_t count = engine::OrderEntriesOfTokenTable(*read, entries, &baseMass);
    const std::unique_ptr<engine::DiscoveryOrderWork> work(new engine::DiscoveryOrderWork);
    int32_t offsets[engine::MaxDiscoveredOffsets];
    int32_t found = 0;
    for (auto _ : state) {
        // Each pass starts the discovery afresh, because the levels build on the state in work and
        // must run upwards from 1.
        engine::BeginDiscovery(*work, entries, count);
        // Starts at 1 for the single peak of level 0, which the loop below does not visit.
        found = 1;
        for (int32_t k = 1; k <= c.levels; ++k) {
            // Each level writes into the same offsets array; only the number of new offsets is
            // kept.
            found += engine::NewOffsetsOfLevel(*work, k, offsets, engine::MaxDiscoveredOffsets);
        }
        benchmark::DoNotOptimize(offsets[0]);
    }
    state.counters["peaks"] = found;
    // Converts entries of 8 bytes to KiB: 1280 entries give 10. The value is that of the last
    // pass.
    state.counters["poolKiB"] = static_cast<double>(work->poolUsed) * 8 / 1024;
}

// What one mass percent calculation costs, rows formatted, as the window and valdron-calc do it.
void ReadingAndMassPercent(benchmark::State& state) {
    auto read = std::make_unique<engine::FormulaTables>();
    auto tables = std::make_unique<engine::IsotopeTables>();
    // Adding up the text lengths uses every formatted row, so the formatting cannot be optimised
    // away.
    std::size_t rowBytes = 0;
    for (auto _ : state) {
        for (const char* formula : kEverydayFormulas) {
            const engine::FormulaReading reading =
                engine::ReadFormula(*read, formula, NoUserSymbols);
            engine::ListResults(
                engine::CalcMode::MassPercent, reading.molarMass, *read, *tables,
                [] { return false; }, [](int32_t, int32_t) {},
                [&](const engine::ResultRow& row) { rowBytes += row.text.size(); }, [] {});
        }
        benchmark::DoNotOptimize(rowBytes);
    }
    // Counts formulas, not passes: with 15 everyday formulas, 100 passes are 1500 items, and the
    // rate printed is formulas per second.
    state.SetItemsProcessed(state.iterations() * std::size(kEverydayFormulas));
}

// Prints, after the runs, each formula's times side by side with the ratios to the engine.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-18s %11s %13s %13s %11s %10s %10s %10s\n", "formula", "engine us",
                    "enumerated us", "literal us", "IsoSpec us", "enum/x", "literal/x",
                    "IsoSpec/x");
        for (const char* formula : kIsotopeFormulas) {
            const double fast = Time("Fast", formula);
            if (fast == 0.0) {
                continue;  // a filter left the engine's run out
            }
            const double enumerated = Time("Enumerated", formula);
            const double literal = Time("AsWritten", formula);
            const double isoSpec = Time("IsoSpec", formula);
            std::printf("%-18s %11.2f", formula, fast);
            Column(13, 1, enumerated);
            Column(13, 1, literal);
            Column(11, 2, isoSpec);
            Column(10, 1, enumerated / fast);
            Column(10, 1, literal / fast);
            Column(10, 2, isoSpec / fast);
            std::printf("\n");
        }
    }

  private:
    // A time or a ratio, or "-" for a run that a filter left out.
    static void Column(int width, int decimals, double value) {
        if (value > 0.0) {
            std::printf(" %*.*f", width, decimals, value);
        } else {
            std::printf(" %*s", width, "-");
        }
    }

    double Time(const char* engine, const char* formula) {
        const std::string name = std::string("Isotopes/") + engine + "/" + formula;
        for (const auto& [run, time] : m_times) {
            // A benchmark with a fixed iteration count has "/iterations:1" appended to its name,
            // hence the prefix test. The slash in the prefix keeps a formula from matching a
            // longer one that begins with it.
            if (run == name || run.rfind(name + "/", 0) == 0) {
                return time;
            }
        }
        return 0.0;
    }
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    for (const char* formula : kIsotopeFormulas) {
        // The formula pointer is stored until the runs start; it points to a string literal and so
        // stays valid.
        benchmark::RegisterBenchmark((std::string("Isotopes/Fast/") + formula).c_str(),
                                     IsotopesFast, formula)
            ->Unit(benchmark::kMicrosecond);
        using Run = void (*)(benchmark::State&, const char*);
        const std::pair<const char*, Run> enumerating[] = {{"Enumerated", IsotopesEnumerated},
                                                           {"AsWritten", IsotopesAsWritten}};
        for (const auto& [name, run] : enumerating) {
            auto* bench = benchmark::RegisterBenchmark(
                (std::string("Isotopes/") + name + "/" + formula).c_str(), run, formula);
            bench->Unit(benchmark::kMicrosecond);
            if (EnumerationIsSlow(formula)) {
                // Replaces the library's repetition until enough time has passed, which would take
                // very long with passes of seconds.
                bench->Iterations(1);
            }
        }
        benchmark::RegisterBenchmark((std::string("Isotopes/IsoSpec/") + formula).c_str(),
                                     IsotopesIsoSpec, formula)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const OrderCase& c : kOrderCases) {
        benchmark::RegisterBenchmark((std::string("DiscoveryOrder/") + c.formula).c_str(),
                                     DiscoveryOrder, c)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Reading/EverydayFormulasWithMassPercent", ReadingAndMassPercent)
        ->Unit(benchmark::kMicrosecond);
    // Initialize removes the library's own flags from argv, so whatever is left afterwards is
    // unknown and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
