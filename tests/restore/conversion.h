// One open conversion of the loaded module, closed on scope exit, plus the
// small vocabulary the restore, reset and control tests share.
#pragma once

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

// Loaded once per test binary.
inline const loaded_module &the_module() {
    static const loaded_module m;
    return m;
}

// UCS-2LE bytes of UTF-16 code units; lone surrogates are pushed as units.
inline bytes le(const std::u16string &units) {
    bytes b;
    for (const char16_t u : units) {
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

inline bytes operator+(bytes a, const bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class conversion {
  public:
    explicit conversion(int flags, const loaded_module &m = the_module())
        : m_(m), cd_(m.open_attr(flags, nullptr)) {
        if (cd_ == reinterpret_cast<void *>(-1))
            throw std::runtime_error("open failed: errno " + std::to_string(errno));
    }
    ~conversion() { m_.close(cd_); }
    conversion(const conversion &) = delete;
    conversion &operator=(const conversion &) = delete;

    void *cd() const { return cd_; }
    const loaded_module &module() const { return m_; }

    call_result feed(const bytes &input, size_t room = 64) const {
        return convert(m_, cd_, input, room);
    }
    call_result flush(size_t room = 64) const { return reset(m_, cd_, room); }
    // A call whose input is present but empty: a conversion call, no reset.
    call_result feed_nothing(size_t room = 64) const {
        const char nothing = 0;
        const char *in = &nothing;
        size_t inleft = 0;
        std::vector<char> out(room + 1);
        char *op = out.data();
        size_t outleft = room;
        errno = -1;
        const size_t r = m_.iconv(cd_, &in, &inleft, &op, &outleft);
        return {r, errno, 0, bytes(out.data(), op), outleft};
    }

    // A control request on one int; the request's result.
    int request(int number, int &value) const { return m_.iconvctl(cd_, number, &value); }
    void set_behavior(int flags) const {
        if (request(ICV_SET_BEHAVIOR, flags) != 0)
            throw std::runtime_error("ICV_SET_BEHAVIOR failed");
    }
    int behavior() const {
        int flags = 0;
        if (request(ICV_GET_BEHAVIOR, flags) != 0)
            throw std::runtime_error("ICV_GET_BEHAVIOR failed");
        return flags;
    }

    // The state behind the handle, for what no call reports: held
    // characters, the last count, the UCS-2 reader's byte-order word.
    const generic_iconv_state &state() const { return *static_cast<generic_iconv_state *>(cd_); }
    uint32_t byte_order_word() const {
        return *static_cast<const uint32_t *>(state().from_enc_udata);
    }

  private:
    const loaded_module &m_;
    void *cd_;
};

// Behavior words of the restore tests, and a failed call's result.
inline constexpr int il = ICV_ILLEGAL_RESTORE_HEX;
inline constexpr int ni = ICV_NON_ID_RESTORE_HEX;
inline constexpr size_t failed = static_cast<size_t>(-1);

// The UCS-2 reader's byte-order word once little-endian order is fixed.
inline constexpr uint32_t fixed_little_endian = 0x111;

}  // namespace icv::test
