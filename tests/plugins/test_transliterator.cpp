// A transliteration plug-in for the tests. What it does depends on the
// character it is given, so that one plug-in exercises every way a
// transliteration can come back to the engine.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

// The engine gives room for 8 values; a misbehaving answer writes up to 12.
constexpr size_t most_written = 12;
constexpr size_t length_not_stored = static_cast<size_t>(-1);

struct behavior {
    uint32_t character;
    int result;
    size_t value_count;  // values stored
    std::array<uint32_t, most_written> values;
    size_t reported_length;  // bytes, or length_not_stored
};

// Every character here is one that JOHAP92 lacks; any other character fails.
constexpr behavior behaviors[] = {
    {0x00E9, 1, 1, {'e'}, 4},                                      // é: one value
    {0x20AC, 1, 3, {'E', 'U', 'R'}, 12},                           // €: several values
    {0x00E5, 1, 8, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}, 32},  // å: the whole room
    {0x00E8, 1, 0, {}, 0},                                         // è: success, nothing
    {0x00E1, 1, 2, {'a', 0x00E9}, 8},  // á: second value not in JOHAP92
    {0x00E2, 1, 8, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}, 36},  // â: length too long
    {0x00E3, 1, 1, {'a'}, 6},                                      // ã: not whole values
    {0x00E4, 1, 1, {'a'}, length_not_stored},                      // ä: length left unset
    // ê and ë: values written past the room, a length within it.
    {0x00EA, 1, 9, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}, 32},
    {0x00EB, 1, 12, {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}, 4},
};

// Answers far past the room: that many values of "a" written, and a length.
struct flood {
    uint32_t character;
    size_t value_count;
    size_t reported_length;
};
constexpr flood floods[] = {
    {0x00EC, 13, 4},     // ì: past the guard the engine checks, a length within
    {0x00ED, 24, 96},    // í
    {0x00EE, 32, 128},   // î
    {0x00EF, 200, 800},  // ï
};

constinit std::atomic<size_t> calls{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) int transliterate(uint32_t *result,
                                                                    size_t *result_len,
                                                                    const uint32_t *ucs4,
                                                                    size_t ucs4_len) {
    calls.fetch_add(1, std::memory_order_relaxed);
    // A UCS-2 character reaches the plug-in as exactly one value.
    if (ucs4_len != sizeof(uint32_t))
        return 0;
    for (const flood &f : floods) {
        if (f.character != ucs4[0])
            continue;
        for (size_t i = 0; i < f.value_count; ++i)
            result[i] = 'a';
        *result_len = f.reported_length;
        return 1;
    }
    for (const behavior &b : behaviors) {
        if (b.character != ucs4[0])
            continue;
        for (size_t i = 0; i < b.value_count; ++i)
            result[i] = b.values[i];
        if (b.reported_length != length_not_stored)
            *result_len = b.reported_length;
        return b.result;
    }
    return 0;
}

// How often the engine has called the plug-in in this process.
extern "C" __attribute__((visibility("default"))) size_t test_transliterate_calls(void) {
    return calls.load(std::memory_order_relaxed);
}
