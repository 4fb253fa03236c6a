// valdron-calc's standard output through one buffer, and its messages on standard error in
// their place among the results.
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/output_buffer.h"

namespace cli {

// Output leaves in blocks this large, and always before the program waits for input. Input is
// read in blocks of the same size. Small enough that both stay in the cache beside the engine's
// tables (larger blocks measurably slow a batch), large enough that writes are few.
inline constexpr std::size_t BlockSize = 16 * 1024;

// A failed write is said once and ends the batch.
class StandardOutput {
  public:
    OutputBuffer& Buffer() { return m_buffer; }
    bool Failed() const { return m_failed; }

    void FlushIfFull() {
        if (m_buffer.Size() >= BlockSize) {
            Flush();
        }
    }
    void Flush();
    // "valdron-calc: " and the text as a line of its own; messages go out at once, after the
    // results before them.
    void Error(std::string_view text);
    void WriteError(std::string_view text);

  private:
    OutputBuffer m_buffer;
    bool m_failed = false;
};

}  // namespace cli
