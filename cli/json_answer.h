// An answer as one line of JSON Lines: the input, the outcome and message, and for a formula
// that was read its result formula, masses and rows, with --explain's reading and counts.
#pragma once

#include "cli/answer.h"
#include "cli/output_buffer.h"

namespace cli {

void AppendJsonAnswer(OutputBuffer& out, const Answer& answer);

}  // namespace cli
