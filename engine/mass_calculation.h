// The numbers derived from a read formula: mol mass, mass number, mass percent of an entry and
// the nucleus count that the isotope engine needs.
#pragma once

#include <cstdint>

#include "engine/token_table.h"

namespace engine {

// Returns the mol mass in g/mol and writes the mass number, from every entry that is not free,
// wherever it stands.
double ComputeMolarMass(const FormulaTables& formula, int32_t& massNumber);

// The same from the first `entries` entries alone, for a caller that knows the others to be
// free: a reading, which clears the table before it fills it from the start.
double ComputeMolarMass(const FormulaTables& formula, int32_t entries, int32_t& massNumber);

// Mass percent of TokenTable entry `entry` (of row symbolIndex); copies the row's symbol into
// the entry's symbolText.
double ComputeMassPercent(FormulaTables& formula, int entry, int symbolIndex, double molarMass);

// Sets the counts of formula from its TokenTable.
void CountNuclei(FormulaTables& formula);

// Nucleons that one atom of the row adds to the mass number: its most abundant isotope, or
// for an element without isotope data its average mass rounded to the nearest integer.
int32_t NucleonsPerAtom(int symbolIndex);

}  // namespace engine
