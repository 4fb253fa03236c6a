// The expansions of the ten group abbreviations, in the order their elements are added.
#include "engine/group_table.h"

namespace engine {

namespace {

constexpr GroupPart Carbon(int32_t n) {
    return {5, n, 9, 2};
}
constexpr GroupPart Hydrogen(int32_t n) {
    return {0, n, 0, 2};
}
constexpr GroupPart Oxygen(int32_t n) {
    return {7, n, 13, 3};
}
// Only sulfur 32, 34 and 33: the tosyl group has always been computed without sulfur 36.
constexpr GroupPart TosylSulfur() {
    return {15, 1, 29, 3};
}

}  // namespace

const GroupRow GroupTable[GroupCount] = {
    {2, {Carbon(1), Hydrogen(3)}},                            // Me
    {2, {Carbon(2), Hydrogen(5)}},                            // Et
    {2, {Carbon(3), Hydrogen(7)}},                            // Prop
    {2, {Carbon(4), Hydrogen(9)}},                            // But
    {2, {Carbon(5), Hydrogen(11)}},                           // Pen
    {2, {Carbon(6), Hydrogen(13)}},                           // Hex
    {2, {Carbon(6), Hydrogen(5)}},                            // Ph
    {2, {Carbon(5), Hydrogen(5)}},                            // Cp
    {4, {Carbon(7), Hydrogen(7), TosylSulfur(), Oxygen(2)}},  // Ts
    {2, {Hydrogen(2), Oxygen(1)}},                            // aq
};

}  // namespace engine
