// Reading a formula must not allocate: the engine runs inside the window's message handling and
// promises fixed memory. Global operator new is replaced by a counting one for this program;
// std::malloc is not counted, since the engine calls no C library function that allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/formula_expansion.h"
#include "engine/formula_text.h"
#include "engine/isotope_distribution.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"
#include "engine/tokenizer.h"
#include "tests/engine/formula_reading.h"

namespace {

// The initial value is a constant, so the counter is ready before any code runs, even for
// allocations made while other globals are constructed. Relaxed increments are enough: only the
// number matters, and it orders no other memory. The tests never reset it but compare its value
// before and after a stretch of code.
std::atomic<long> allocations{0};

// Shared by the throwing scalar and array forms. malloc(0) may return null, which would look like
// exhausted memory here, so a request for zero bytes asks for one.
void* CountedAllocation(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t alignment = static_cast<std::size_t>(align);
    // C11 requires the size given to aligned_alloc to be a multiple of the alignment, so it is
    // rounded up: 40 bytes at alignment 32 give (40 + 31) / 32 * 32 = 64. A size of zero stays
    // zero and is replaced by one whole alignment unit below.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAllocation(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAllocation(size, align);
}
// Counts and calls malloc itself instead of using CountedAllocation: that one throws on failure,
// and an exception leaving a noexcept function ends the program. Here failure is reported by the
// null that malloc returns.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// The replaced forms of new take their memory from malloc or aligned_alloc, so each form of delete
// must hand it to free. Releases are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace engine {
namespace {

using reading::Formula;

// Runs every reading step on each formula, the refused ones included, and returns how many
// allocations happened meanwhile. The texts are prepared before counting starts.
long AllocationsWhileReading(const char* const* formulas, int count) {
    // The reading steps rewrite the text in place, so each formula needs a writable copy. There
    // are eight slots; count must not exceed that.
    char texts[8][MaxFormulaLength + 1] = {};
    for (int i = 0; i < count; ++i) {
        std::snprintf(texts[i], sizeof texts[i], "%s", formulas[i]);
    }
    const long before = allocations.load();
    for (int i = 0; i < count; ++i) {
        char* text = texts[i];
        ClearTokenTable(Formula());
        // A result of zero or more means the text was refused, and the later steps are skipped for
        // it.
        if (CleanFormula(text) >= 0) {
            continue;
        }
        // Replaces one user symbol per pass until no dot is left. A failed substitution also ends
        // the loop, so a dot that cannot be resolved does not keep it running.
        while (std::strchr(text, '.') != nullptr && SubstituteUserSymbol(text, "C6H5CH2") < 0) {
        }
        // The order matters: ExpandFormula works on the text and table that TokenizeFormula has
        // rewritten, and || keeps it from running after a refusal.
        if (TokenizeFormula(text, Formula()) >= 0 || ExpandFormula(text, Formula()) >= 0) {
            continue;
        }
        int32_t massNumber = 0;
        const double molarMass = ComputeMolarMass(Formula(), massNumber);
        for (int entry = 0; entry < TokenTableSize && Formula().TokenTable[entry].symbolIndex >= 0;
             ++entry) {
            // Entries whose count is zero or less have no row in the results, so no percentage is
            // computed for them.
            if (Formula().TokenTable[entry].count > 0) {
                ComputeMassPercent(Formula(), entry, Formula().TokenTable[entry].symbolIndex,
                                   molarMass);
            }
        }
        CountNuclei(Formula());
    }
    return allocations.load() - before;
}

TEST(NoAllocation, TheCounterSeesAnAllocation) {
    // Without this, a replacement that the linker ignored would make the next test pass.
    static int* volatile sink = nullptr;
    const long before = allocations.load();
    // The volatile pointer makes the address observable, so the compiler may not drop the new and
    // delete pair as it otherwise could. The expected difference is 1 because delete leaves the
    // counter alone.
    sink = new int(1);
    delete sink;
    EXPECT_EQ(allocations.load() - before, 1);
}

TEST(NoAllocation, ReadingFormulasAllocatesNothing) {
    const char* const formulas[] = {
        "CuSO4*5H2O",
        "[V{N(SiMe3)2}3]",
        ".Benzyl.-Cl*2 aq",
        "Na2SO4 * 10 aq",
        "STs",
        "H2147483648",
        "(]",
        "CaXy",
    };
    // The 8 is the length of the array above and also the number of text slots in
    // AllocationsWhileReading; a ninth formula needs both changed.
    EXPECT_EQ(AllocationsWhileReading(formulas, 8), 0);
}

TEST(NoAllocation, IsotopeComputationsAllocateNothing) {
    // The tables come from their owner beforehand; hooks are references, not std::function.
    auto tables = std::make_unique<IsotopeTables>();
    for (const char* formula : {"Cl2Sn2", "C254H377N65O75S6", "C5000H9000", "Tc"}) {
        ASSERT_TRUE(reading::ReadPlain(formula).ok());
        CountNuclei(Formula());
        // Taken only after reading and counting the nuclei, so that neither ReadPlain nor the
        // assertion around it can add to the difference.
        const long before = allocations.load();
        const IsotopeRun run = ComputeIsotopeDistribution(
            Formula(), *tables, [] { return false; }, [](int32_t, int32_t) {}, [](int32_t) {},
            [] {});
        EXPECT_EQ(allocations.load() - before, 0) << formula;
        EXPECT_EQ(run.outcome, IsotopeOutcome::Finished) << formula;
    }
}

}  // namespace
}  // namespace engine
