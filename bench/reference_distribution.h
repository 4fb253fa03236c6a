// The distribution of the TokenTable's formula by IsoSpec, an independent program, fed with
// our own isotope table: mass numbers as isotope masses, probabilities summed per nominal mass.
// Only the tests and benchmarks link IsoSpec; the engine never does.
#pragma once

#include <fixedEnvelopes.h>
#include <isoSpec++.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/isotope_table.h"
#include "engine/token_table.h"

namespace oracle {

// IsoSpec's input from the element entries of the TokenTable, one dimension per entry.
struct IsoSpecInput {
    std::vector<int> isotopeNumbers;
    std::vector<int> atomCounts;
    std::vector<std::vector<double>> masses;
    std::vector<std::vector<double>> probabilities;
    std::vector<const double*> massRows;
    std::vector<const double*> probabilityRows;

    explicit IsoSpecInput(const engine::FormulaTables& formula) {
        for (const engine::FormulaToken& token : formula.TokenTable) {
            if (token.symbolIndex < 0) {
                break;
            }
            if (token.count <= 0 || token.isotopeCount <= 0) {
                continue;
            }
            isotopeNumbers.push_back(token.isotopeCount);
            atomCounts.push_back(token.count);
            masses.emplace_back();
            probabilities.emplace_back();
            for (int i = 0; i < token.isotopeCount; ++i) {
                const engine::IsotopeRow& row = engine::IsotopeTable[token.firstIsotope + i];
                masses.back().push_back(row.massNumber);
                probabilities.back().push_back(row.abundance);
            }
        }
        for (size_t e = 0; e < masses.size(); ++e) {
            massRows.push_back(masses[e].data());
            probabilityRows.push_back(probabilities[e].data());
        }
    }

    IsoSpec::Iso MakeIso() const {
        return IsoSpec::Iso(static_cast<int>(atomCounts.size()), isotopeNumbers.data(),
                            atomCounts.data(), massRows.data(), probabilityRows.data());
    }
};

// The smallest set of configurations that covers `coverage` of the probability.
inline IsoSpec::FixedEnvelope IsoSpecEnvelope(const IsoSpecInput& input, double coverage) {
    return IsoSpec::FixedEnvelope::FromTotalProb(input.MakeIso(), coverage, true);
}

inline std::map<int32_t, double> ByNominalMass(const IsoSpec::FixedEnvelope& envelope) {
    std::map<int32_t, double> peaks;
    for (size_t i = 0; i < envelope.confs_no(); ++i) {
        peaks[static_cast<int32_t>(std::lround(envelope.mass(i)))] += envelope.prob(i);
    }
    return peaks;
}

}  // namespace oracle
