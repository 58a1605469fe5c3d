// The host layer for C++ (C++17 or later): move-only owners of a loaded
// module and of an open conversion over the C interface of icv_host.h, and
// icv::convert for text held in memory. Nothing here throws but
// icv::convert, which only allocates; a failed load or open gives an empty
// object and fills the icv_host_error.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "johap92conv/icv_detect.hpp"
#include "johap92conv/icv_host.h"

namespace icv::host {

// Views of the bytes a call reads and of the room it writes into: made from
// anything with contiguous chars (an array, std::string, std::vector,
// std::span), or empty.
class input_bytes {
  public:
    input_bytes() = default;
    input_bytes(const char *data, size_t size) : data_(data), size_(size) {}
    template <typename Bytes,
              typename = std::enable_if_t<std::is_convertible_v<
                  decltype(std::data(std::declval<const Bytes &>())), const char *>>>
    input_bytes(const Bytes &bytes) : data_(std::data(bytes)), size_(std::size(bytes)) {}
    const char *data() const { return data_; }
    size_t size() const { return size_; }

  private:
    const char *data_ = nullptr;
    size_t size_ = 0;
};

class output_bytes {
  public:
    output_bytes() = default;
    output_bytes(char *data, size_t size) : data_(data), size_(size) {}
    template <typename Bytes, typename = std::enable_if_t<std::is_convertible_v<
                                  decltype(std::data(std::declval<Bytes &>())), char *>>>
    output_bytes(Bytes &&bytes) : data_(std::data(bytes)), size_(std::size(bytes)) {}
    char *data() const { return data_; }
    size_t size() const { return size_; }

  private:
    char *data_ = nullptr;
    size_t size_ = 0;
};

// What one conversion call did: the module's result, errno after a failure
// (0 on success), and how many bytes it read and wrote.
struct step {
    size_t result = 0;
    int error = 0;
    size_t read = 0;
    size_t written = 0;
    bool ok() const { return result != static_cast<size_t>(-1); }
};

namespace detail {

template <typename Call>
step run_step(size_t in_size, size_t out_size, Call &&call) {
    size_t in_left = in_size;
    size_t out_left = out_size;
    errno = 0;
    const size_t result = call(in_left, out_left);
    const int error = result == static_cast<size_t>(-1) ? errno : 0;
    return {result, error, in_size - in_left, out_size - out_left};
}

// Sole owner of a pointer that `release` gives back; move-only.
template <typename T, void (*release)(T *)>
class owner {
  public:
    owner() = default;
    explicit owner(T *p) : p_(p) {}
    owner(owner &&other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    owner &operator=(owner &&other) noexcept {
        if (this != &other)
            reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    owner(const owner &) = delete;
    owner &operator=(const owner &) = delete;
    ~owner() { release(p_); }

    T *get() const { return p_; }
    void reset(T *p = nullptr) { release(std::exchange(p_, p)); }

  private:
    T *p_ = nullptr;
};

}  // namespace detail

class conversion {
  public:
    conversion() = default;
    explicit conversion(icv_host_conv *conv) : conv_(conv) {}

    explicit operator bool() const { return conv_.get() != nullptr; }
    icv_host_conv *get() const { return conv_.get(); }

    // Converts from the start of `in` into the start of `out`.
    step convert(input_bytes in, output_bytes out) {
        return detail::run_step(in.size(), out.size(), [&](size_t &in_left, size_t &out_left) {
            const char *ip = in.data();
            char *op = out.data();
            return icv_host_convert(get(), &ip, &in_left, &op, &out_left);
        });
    }

    // Reset with output: writes what the conversion still holds into `out`.
    step flush(output_bytes out) {
        return detail::run_step(0, out.size(), [&](size_t &, size_t &out_left) {
            char *op = out.data();
            return icv_host_reset(get(), &op, &out_left);
        });
    }

    // Reset without output; held characters stay held.
    step reset() {
        return detail::run_step(
            0, 0, [&](size_t &, size_t &) { return icv_host_reset(get(), nullptr, nullptr); });
    }

    // A control request; 0, or the errno value of the failure.
    int control(int request, int &arg) {
        errno = 0;
        return icv_host_control(get(), request, &arg) == 0 ? 0 : errno;
    }

    void close() { conv_.reset(); }

  private:
    detail::owner<icv_host_conv, icv_host_close> conv_;
};

class module {
  public:
    module() = default;
    explicit module(icv_host_module *m) : module_(m) {}

    // `module_path` null: ICV_MODULE_PATH, else the built-in default.
    static module load(const char *fromcode, const char *tocode, const char *module_path = nullptr,
                       icv_host_error *err = nullptr) {
        return module(icv_host_module_load(fromcode, tocode, module_path, err));
    }

    explicit operator bool() const { return module_.get() != nullptr; }
    icv_host_module *get() const { return module_.get(); }
    const char *file() const { return icv_host_module_file(get()); }

    conversion open(icv_host_error *err = nullptr) const {
        return conversion(icv_host_open(get(), err));
    }
    conversion open(int behavior, icv_host_error *err = nullptr) const {
        return conversion(icv_host_open_attr(get(), behavior, err));
    }

    // One-shot conversion of all of `in` into `out`.
    step convert_string(input_bytes in, output_bytes out, int flags) const {
        return detail::run_step(in.size(), out.size(), [&](size_t &in_left, size_t &out_left) {
            return icv_host_convert_string(get(), in.data(), &in_left, out.data(), &out_left,
                                           flags);
        });
    }

  private:
    detail::owner<icv_host_module, icv_host_module_release> module_;
};

}  // namespace icv::host

namespace icv {

// How icv::convert converts: the behavior word (ICV_ILLEGAL_DISCARD, ...)
// and the module path (null: ICV_MODULE_PATH, else the installed modules).
struct convert_options {
    int behavior = 0;
    const char *module_path = nullptr;
};

// What icv::convert made: the converted bytes, or on failure an error (the
// errno value, with a message) and the input offset where the conversion
// stopped; `bytes` then holds what was converted before it. `replaced`
// counts the characters the target set lacks that were written otherwise
// ("?", transliterated, dropped, hex), as icv_host_text_counts says.
struct convert_result {
    std::string bytes;
    int error = 0;
    size_t error_offset = 0;
    std::string message;
    size_t replaced = 0;
    explicit operator bool() const { return error == 0; }
};

// Converts all of `input` from codeset `from` to codeset `to` in one call
// (icv_host_convert_text_counted). Throws std::bad_alloc only.
inline convert_result convert(const std::string &from, const std::string &to,
                              std::string_view input, const convert_options &options = {}) {
    icv_host_text text{};
    icv_host_text_counts counts{};
    counts.size = sizeof counts;
    icv_host_error err{};
    const int status =
        icv_host_convert_text_counted(from.c_str(), to.c_str(), input.data(), input.size(),
                                      options.behavior, options.module_path, &text, &counts, &err);
    const std::unique_ptr<char, void (*)(void *)> owned(text.data, std::free);
    convert_result result;
    result.replaced = counts.replaced;
    if (text.data != nullptr)
        result.bytes.assign(text.data, text.size);
    if (status != 0) {
        result.error = err.code;
        result.error_offset = text.error_offset;
        result.message = err.message;
    }
    return result;
}

}  // namespace icv
