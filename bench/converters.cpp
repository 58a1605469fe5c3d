/*
 * Puts two conversion engines, the module host layer and the C library's iconv, behind the same
 * pair of calls, so that one piece of benchmark code can drive either. convert_once makes a single
 * call that advances the caller's pointers and remaining counts; convert builds on it for a whole
 * buffer. Failing to open an engine or to get through a whole buffer ends the process with status
 * 1, so callers have no error path for those.
 */
#include "bench/converters.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace icv::bench {
namespace {

// The error number comes in by value, so nothing done here can change it before strerror reads it.
[[noreturn]] void die(const char *what, int error) {
    std::fprintf(stderr, "bench: %s: %s\n", what, std::strerror(error));
    std::exit(1);
}

}  // namespace

module_converter::module_converter(const std::string &module_dir, int behavior)
    : module_converter(module_dir, "UCS-2LE", "JOHAP92", behavior) {}

module_converter::module_converter(const std::string &module_dir, const char *fromcode,
                                   const char *tocode, int behavior) {
    icv_host_error err{};
    module_ = icv_host_module_load(fromcode, tocode, module_dir.c_str(), &err);
    if (module_ == nullptr) {
        std::fprintf(stderr, "bench: %s\n", err.message);
        std::exit(1);
    }
    conv_ = icv_host_open_attr(module_, behavior, &err);
    if (conv_ == nullptr) {
        std::fprintf(stderr, "bench: %s\n", err.message);
        std::exit(1);
    }
}

// Reverse order of the constructor: the converter was opened from the module, so it is closed
// before the module is released.
module_converter::~module_converter() {
    icv_host_close(conv_);
    icv_host_module_release(module_);
}

// Any result but (size_t)-1 counts as success, a positive count included. The casts change only
// the character type, so the host layer updates the caller's own pointers.
bool module_converter::convert_once(const unsigned char *&in, size_t &inleft, unsigned char *&out,
                                    size_t &outleft) {
    auto **ip = reinterpret_cast<const char **>(&in);
    auto **op = reinterpret_cast<char **>(&out);
    return icv_host_convert(conv_, ip, &inleft, op, &outleft) != static_cast<size_t>(-1);
}

size_t module_converter::convert(std::span<const unsigned char> in, std::span<unsigned char> out) {
    const unsigned char *ip = in.data();
    unsigned char *op = out.data();
    size_t inleft = in.size(), outleft = out.size();
    if (!convert_once(ip, inleft, op, outleft))
        die("module conversion", errno);
    // Space offered minus space left: with 64 bytes offered and 54 left, 10 were written.
    return out.size() - outleft;
}

// Works from module_ and `flags` alone: conv_, and with it the behavior given to the constructor,
// takes no part. outlen goes in as the room available and is read back as the room left.
size_t module_converter::one_shot(std::span<unsigned char> in, std::span<unsigned char> out,
                                  int flags) {
    size_t inlen = in.size(), outlen = out.size();
    if (icv_host_convert_string(module_, reinterpret_cast<const char *>(in.data()), &inlen,
                                reinterpret_cast<char *>(out.data()), &outlen,
                                flags) == static_cast<size_t>(-1))
        die("one-shot conversion", errno);
    return out.size() - outlen;
}

// Stricter than convert_once: the result must be exactly 0 and both bytes consumed. The unit is
// laid out low byte first, so U+AC00 goes in as 00 AC.
bool module_converter::converts_identically(uint16_t unit) {
    const unsigned char in[2] = {static_cast<unsigned char>(unit & 0xFF),
                                 static_cast<unsigned char>(unit >> 8)};
    unsigned char out[16];
    const unsigned char *ip = in;
    unsigned char *op = out;
    size_t inleft = 2, outleft = sizeof out;
    auto **cip = reinterpret_cast<const char **>(&ip);
    auto **cop = reinterpret_cast<char **>(&op);
    return icv_host_convert(conv_, cip, &inleft, cop, &outleft) == 0 && inleft == 0;
}

// The target comes first, as in iconv_open and unlike module_converter. iconv_open reports failure
// as (iconv_t)-1, not as null.
system_converter::system_converter(const char *tocode, const char *fromcode)
    : cd_(iconv_open(tocode, fromcode)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        die(tocode, errno);
}

system_converter::~system_converter() {
    iconv_close(cd_);
}

bool system_converter::convert_once(const unsigned char *&in, size_t &inleft, unsigned char *&out,
                                    size_t &outleft) {
    // iconv(3) takes its input as char ** although it does not write to those bytes, hence the
    // const_cast.
    auto **ip = reinterpret_cast<char **>(const_cast<unsigned char **>(&in));
    auto **op = reinterpret_cast<char **>(&out);
    return iconv(cd_, ip, &inleft, op, &outleft) != static_cast<size_t>(-1);
}

size_t system_converter::convert(std::span<const unsigned char> in, std::span<unsigned char> out) {
    const unsigned char *ip = in.data();
    unsigned char *op = out.data();
    size_t inleft = in.size(), outleft = out.size();
    // Under //TRANSLIT or //IGNORE the C library reports EILSEQ at the end of
    // a buffer it converted; what counts here is that it got through.
    if (!convert_once(ip, inleft, op, outleft) && inleft != 0)
        die("C library conversion", errno);
    return out.size() - outleft;
}

}  // namespace icv::bench
