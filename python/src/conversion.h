// One open conversion of the engine, driven as Python's codecs need it: a
// step over a buffer that reports how far it got and why it stopped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

namespace icv::python {

enum class direction : uint8_t { encode, decode };

struct step_result {
    size_t consumed;       // input bytes of whole characters
    size_t produced;       // output bytes
    size_t non_identical;  // characters the target lacks, as the engine counted them
    int error;             // 0, E2BIG, EILSEQ or EINVAL
};

// What the hex restorer holds between calls, to put back when a step is
// undone.
struct held_characters {
    uint32_t pending[6];
    uint64_t count;
};

class conversion {
  public:
    // Null when the state cannot be allocated (a MemoryError is set).
    static conversion *open(direction d);
    static void close(conversion *c);

    direction way() const { return way_; }
    // A fresh stream under the behaviour word `flags`: nothing held, the
    // codecs' private data as at open.
    void start(uint32_t flags);
    step_result convert(const unsigned char *in, size_t inlen, unsigned char *out, size_t outlen);
    // Writes what the restorer still holds as text; E2BIG when it does not fit.
    step_result finish(unsigned char *out, size_t outlen);

    held_characters held() const;
    void hold(const held_characters &h);

  private:
    explicit conversion(void *cd, direction d) : cd_(cd), way_(d) {}
    generic_iconv_state *state() const { return static_cast<generic_iconv_state *>(cd_); }

    void *cd_;
    direction way_;
};

// Room for decoded text before it becomes a str: kept from call to call,
// so that its pages are the kernel's work only once.
struct unit_buffer {
    uint16_t *units;
    size_t capacity;
};

// One cached conversion a direction and the decoder's buffer, kept in the
// extension module's state for the interpreter's lifetime; the GIL guards
// them.
struct conversion_cache {
    conversion *slots[2];
    unit_buffer decoded;
    size_t opened;  // conversions opened so far, for the tests
};

// Borrows the cached conversion of a direction, or opens one when it is in
// use (by a call further up this thread's stack, through an error handler,
// or by another thread while the interpreter lock is released), so that no
// call opens a conversion of its own in the usual case.
class borrowed_conversion {
  public:
    borrowed_conversion(conversion_cache &cache, direction d);
    ~borrowed_conversion();
    borrowed_conversion(const borrowed_conversion &) = delete;
    borrowed_conversion &operator=(const borrowed_conversion &) = delete;

    conversion *get() const { return c_; }
    conversion *operator->() const { return c_; }

  private:
    conversion_cache &cache_;
    conversion *c_;
};

}  // namespace icv::python
