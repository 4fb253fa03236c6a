// A double with a fixed count of decimals, exactly as printf's "%.*f" writes it, for the values
// a batch has: every answer holds a mass text, and printf costs several times as much.
#pragma once

namespace cli {

// Room enough at `out` for any value the quick path takes.
inline constexpr int FixedDecimalsRoom = 24;

// "%.*f" of `value` with `decimals` from 0 to 6, for values from 2^-11 up to 10^9; returns the
// end, or `out` for any other value, which is left to printf's equivalents.
char* WriteFixedDecimals(char* out, double value, int decimals);

}  // namespace cli
