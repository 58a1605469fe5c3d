// The subjects of the benchmark, each converting a whole buffer in one call.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <span>
#include <string>

#include "johap92conv/icv_host.h"

namespace icv::bench {

// This product: the module loaded and driven by the host layer.
class module_converter {
  public:
    module_converter(const std::string &module_dir, int behavior);
    // The module of another pair.
    module_converter(const std::string &module_dir, const char *fromcode, const char *tocode,
                     int behavior);
    ~module_converter();
    module_converter(const module_converter &) = delete;
    module_converter &operator=(const module_converter &) = delete;

    // Converts all of `in`; the number of bytes written.
    size_t convert(std::span<const unsigned char> in, std::span<unsigned char> out);
    // One call on whatever `in` holds; false when it failed.
    bool convert_once(const unsigned char *&in, size_t &inleft, unsigned char *&out,
                      size_t &outleft);
    size_t one_shot(std::span<unsigned char> in, std::span<unsigned char> out, int flags = 0);
    // Whether the unit converts as an identical character.
    bool converts_identically(uint16_t unit);

  private:
    icv_host_module *module_ = nullptr;
    icv_host_conv *conv_ = nullptr;
};

// The C library's own iconv(3).
class system_converter {
  public:
    explicit system_converter(const char *tocode, const char *fromcode = "UCS-2LE");
    ~system_converter();
    system_converter(const system_converter &) = delete;
    system_converter &operator=(const system_converter &) = delete;

    size_t convert(std::span<const unsigned char> in, std::span<unsigned char> out);
    bool convert_once(const unsigned char *&in, size_t &inleft, unsigned char *&out,
                      size_t &outleft);

  private:
    iconv_t cd_;
};

}  // namespace icv::bench
