// The user-defined symbols of one calculation looked up in a large profile, and the writes
// of the window's exit: what the profile's reading cache and its held writes are for.
//   build/default/bench/profile_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/profile.h"
#include "settings/user_symbol_store.h"

namespace {

// 85 lookups, as a formula of many symbols makes, in a profile of 2 MiB whose symbols come
// after a large section of another program.
constexpr int kLookups = 85;

std::string ScratchFile(const char* name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "valdron-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern + "/" + name;
}

std::string LargeProfile() {
    std::string text = "[Other Program]\r\n";
    for (int i = 0; text.size() < 2 * 1024 * 1024 - 8192; ++i)
        text += "Entry" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    text += "[User-Defined]\r\n";
    for (int slot = 0; slot < 50; ++slot) {
        text += std::to_string(slot) + "=S" + std::to_string(slot) + "\r\n";
        text += std::to_string(slot) + "N=C" + std::to_string(slot + 1) + "H4\r\n";
    }
    return text;
}

void BM_SymbolLookupsInALargeProfile(benchmark::State& state) {
    const std::string path = ScratchFile("valdron.INI");
    std::ofstream(path, std::ios::binary) << LargeProfile();
    settings::Profile profile(path);
    const settings::UserSymbolStore store(profile);
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(store.FindUserSymbol("S" + std::to_string(i % 50)));
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SymbolLookupsInALargeProfile)->Unit(benchmark::kMillisecond);

// What the window writes when it closes: position, options, mode, 50 history entries and the
// framework's lists, one key at a time or held and written as one.
void ExitWrites(settings::Profile& profile) {
    profile.WriteProfileString("Window Size", "Rect", "0020 0010 0400 0300");
    profile.WriteProfileInt("Options", "SavePosition", 1);
    profile.WriteProfileInt("Options", "StayOnTop", 0);
    profile.WriteProfileInt("Options", "MassOrIsotope", 1018);
    for (int i = 0; i < 50; ++i)
        profile.WriteProfileString("History", std::to_string(i), "C" + std::to_string(i) + "H4");
    profile.RemoveProfileSection("Recent File List");
}

void BM_ExitWrites(benchmark::State& state) {
    const bool held = state.range(0) != 0;
    const std::string path = ScratchFile("valdron.INI");
    settings::Profile profile(path);
    for (auto _ : state) {
        if (held)
            profile.BeginBatch();
        ExitWrites(profile);
        if (held && !profile.EndBatch())
            state.SkipWithError("the held writes were not stored");
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ExitWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
