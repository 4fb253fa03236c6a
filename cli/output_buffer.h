// The bytes of answers on their way to standard output, or of any text a batch rebuilds for
// every formula. Answers are written straight into its room, which is made without being
// filled first: a string's resize fills every byte it adds, and a batch makes room for every
// answer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace cli {

class OutputBuffer {
  public:
    // Some room from the start, so that the bytes are never a null pointer, not even when empty.
    OutputBuffer() { Grow(MinimumCapacity); }

    std::string_view View() const { return {m_bytes.get(), m_size}; }
    std::size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }

    // At least `size` bytes to write at, after the bytes held; Advance(end) keeps what was
    // written before `end`.
    char* Room(std::size_t size) {
        if (size > m_capacity - m_size) {
            Grow(size);
        }
        return m_bytes.get() + m_size;
    }
    void Advance(const char* end) { m_size = static_cast<std::size_t>(end - m_bytes.get()); }

    void Append(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_size += text.size();
    }
    void Append(char c) {
        *Room(1) = c;
        ++m_size;
    }
    // Appends again the `size` bytes held from `start` on.
    void Repeat(std::size_t start, std::size_t size) {
        char* at = Room(size);  // first: it may move the bytes
        std::memcpy(at, m_bytes.get() + start, size);
        m_size += size;
    }

  private:
    // Rare: the buffer grows to the largest batch block and answer once.
    [[gnu::noinline]] void Grow(std::size_t size) {
        const std::size_t capacity = std::max({2 * m_capacity, m_size + size, MinimumCapacity});
        std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0) {
            std::memcpy(bytes.get(), m_bytes.get(), m_size);
        }
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }

    static constexpr std::size_t MinimumCapacity = 4096;

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace cli
