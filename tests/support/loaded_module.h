// The built module as a host sees it: loaded with dlopen and driven only
// through its exported entry points. For tests of observable behavior.
#pragma once

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace icv::test {

using bytes = std::vector<unsigned char>;

struct loaded_module {
    void *handle = nullptr;
    void *(*open)() = nullptr;
    void *(*open_attr)(int, void *) = nullptr;
    size_t (*iconv)(void *, const char **, size_t *, char **, size_t *) = nullptr;
    void (*close)(void *) = nullptr;
    int (*iconvctl)(void *, int, void *) = nullptr;
    size_t (*iconvstr)(char *, size_t *, char *, size_t *, int) = nullptr;

    explicit loaded_module(const std::string &path = ICV_TEST_MODULE_PATH) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error("cannot load " + path + ": " + dlerror());
        resolve(open, "_icv_open");
        resolve(open_attr, "_icv_open_attr");
        resolve(iconv, "_icv_iconv");
        resolve(close, "_icv_close");
        resolve(iconvctl, "_icv_iconvctl");
        resolve(iconvstr, "_icv_iconvstr");
    }
    ~loaded_module() { dlclose(handle); }
    loaded_module(const loaded_module &) = delete;
    loaded_module &operator=(const loaded_module &) = delete;

    void *symbol(const char *name) const { return dlsym(handle, name); }

  private:
    template <typename F>
    void resolve(F &fn, const char *name) {
        fn = reinterpret_cast<F>(dlsym(handle, name));
        if (fn == nullptr)
            throw std::runtime_error(std::string("missing symbol ") + name);
    }
};

// The outcome of one conversion call, with everything a caller can observe.
struct call_result {
    size_t result;
    int error;         // errno after the call
    size_t consumed;   // input bytes
    bytes output;      // bytes written
    size_t room_left;  // output bytes left
    bool failed() const { return result == static_cast<size_t>(-1); }
};

// One iconv-style call, `call(&in, &inleft, &out, &outleft)`, on `input`
// with `room` bytes of output room. Output beyond the room is poisoned so
// that overruns show.
template <typename Call>
call_result call_with_room(const bytes &input, size_t room, Call call) {
    std::vector<char> out(room + 16, '\x7f');
    const char *in = reinterpret_cast<const char *>(input.data());
    size_t inleft = input.size();
    char *op = out.data();
    size_t outleft = room;
    errno = -1;
    const size_t r = call(&in, &inleft, &op, &outleft);
    const int error = errno;
    for (size_t i = room; i < out.size(); ++i)
        if (out[i] != '\x7f')
            throw std::logic_error("wrote past the output room");
    return {r, error, input.size() - inleft, bytes(out.data(), op), outleft};
}

// One _icv_iconv call on `input` with `room` bytes of output room.
inline call_result convert(const loaded_module &m, void *cd, const bytes &input, size_t room) {
    return call_with_room(input, room,
                          [&](const char **in, size_t *inleft, char **out, size_t *outleft) {
                              return m.iconv(cd, in, inleft, out, outleft);
                          });
}

// A reset call (no input) with `room` bytes of output room.
inline call_result reset(const loaded_module &m, void *cd, size_t room) {
    std::vector<char> out(room + 1);
    char *op = out.data();
    size_t outleft = room;
    errno = -1;
    const size_t r = m.iconv(cd, nullptr, nullptr, &op, &outleft);
    return {r, errno, 0, bytes(out.data(), op), outleft};
}

// UCS-2LE bytes of a sequence of code units.
inline bytes ucs2le(std::initializer_list<unsigned> units) {
    bytes b;
    for (unsigned u : units) {
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    return b;
}

// UCS-2LE bytes of ASCII text.
inline bytes ucs2le(const std::string &ascii) {
    bytes b;
    for (unsigned char ch : ascii) {
        b.push_back(ch);
        b.push_back(0);
    }
    return b;
}

inline bytes text(const std::string &s) {
    return bytes(s.begin(), s.end());
}

}  // namespace icv::test
