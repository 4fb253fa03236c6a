// The numbers derived from a read formula: mol mass, mass number, mass percent of an entry and
// the nucleus count that the isotope engine needs.
#pragma once

#include <cstdint>

namespace engine {

// Set by CountNuclei; valid until its next call.
extern int32_t entryCount;   // used entries of the TokenTable
extern int32_t totalNuclei;  // atoms of elements that have isotope data

// Returns the mol mass in g/mol and writes the mass number.
double ComputeMolarMass(int32_t& massNumber);

// Mass percent of TokenTable entry `entry` (of row symbolIndex); copies the row's symbol into
// the entry's symbolText.
double ComputeMassPercent(int entry, int symbolIndex, double molarMass);

void CountNuclei();

// Nucleons that one atom of the row adds to the mass number: its most abundant isotope, or
// for an element without isotope data its average mass rounded to the nearest integer.
int32_t NucleonsPerAtom(int symbolIndex);

}  // namespace engine
