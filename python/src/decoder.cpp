/*
 * Turns JOHAP92 bytes into a str by one of two routes, chosen in decode_bytes. The usual route is
 * byte_decoder: run calls convert until the engine stops, looks at stop_, and lets handle_error or
 * write_cut_character deal with the bytes at pos_ before it converts on from the new pos_. With
 * restore_hex, decode_restoring gathers UTF-16LE bytes instead, flushes the restorer and decodes
 * the whole at the end. Both borrow the cached decoding conversion and must call start before the
 * first convert.
 */
#include "python/src/decoder.h"

#include <algorithm>
#include <cerrno>

#include "encodings/JOHAP92.h"
#include "python/src/sinks.h"

namespace icv::python {
namespace {

// With 1,048,576 bytes or more left, the engine call runs with the GIL released, so other threads
// can work meanwhile.
constexpr size_t unlocked_from = size_t{1} << 20;
constexpr uint16_t replacement_character = 0xFFFD;

// How many bytes the JOHAP92 reader takes as the illegal character at `p`.
Py_ssize_t illegal_length(const unsigned char *p, Py_ssize_t left) {
    // A zeroed scratch state keeps this trial read away from the state of the running conversion.
    generic_iconv_state scratch{};
    uint32_t inc = 0;
    const int n = johap92_desc.read_char(&scratch, p, static_cast<size_t>(left), &inc);
    // A result of 0 or less counts as 1 byte, so that an error spans at least one byte, and a long
    // one is cut at the end of the input. left must be at least 1.
    return std::clamp<Py_ssize_t>(n, 1, left);
}

class byte_decoder {
  public:
    // An explicit illegal policy wins. Without one, errors='ignore' becomes the engine's discard,
    // and other handlers leave the policy at none, so that an illegal character comes back as
    // EILSEQ for handle_error. errors='replace' stays here because it writes U+FFFD, where the
    // replace policy writes '?' for a cut character.
    byte_decoder(conversion_cache &cache, const decode_input &input,
                 const conversion_request &request)
        : in_(input),
          conv_(cache, direction::decode),
          handler_(handler_named(request.errors)),
          illegal_(request.illegal != engine_policy::none ? request.illegal
                   : handler_ == handler::ignore          ? engine_policy::discard
                                                          : engine_policy::none),
          errors_(false, input.object, request.errors, reinterpret_cast<const char *>(input.data),
                  input.length),
          out_(cache) {}

    PyObject *run(bool final, Py_ssize_t *consumed);

  private:
    bool convert();
    bool write_cut_character();
    bool handle_error(Py_ssize_t start, Py_ssize_t end, const char *reason);

    decode_input in_;
    borrowed_conversion conv_;
    // Must stay declared before illegal_, whose initializer reads it: members are initialized in
    // order of declaration.
    handler handler_;
    engine_policy illegal_;
    error_reporter errors_;
    text_sink out_;
    Py_ssize_t pos_ = 0;
    int stop_ = 0;
};

PyObject *byte_decoder::run(bool final, Py_ssize_t *consumed) {
    if (conv_.get() == nullptr)
        return nullptr;
    conv_->start(illegal_bits(illegal_));
    while (pos_ < in_.length) {
        if (!convert())
            return nullptr;
        if (stop_ == EILSEQ) {
            const Py_ssize_t n = illegal_length(in_.data + pos_, in_.length - pos_);
            if (!handle_error(pos_, pos_ + n, "illegal multibyte sequence"))
                return nullptr;
        } else if (stop_ == EINVAL) {
            // More input may complete the character. If the last of 3 bytes starts a character
            // that is cut off, consumed becomes 2 and the caller has to pass that byte again.
            if (!final)
                break;
            const bool ok = illegal_ != engine_policy::none
                                ? write_cut_character()
                                : handle_error(pos_, in_.length, "incomplete multibyte sequence");
            if (!ok)
                return nullptr;
        }
    }
    *consumed = pos_;
    return out_.take();
}

// Converts from pos_ until the input ends or a character stops the engine.
bool byte_decoder::convert() {
    // Counted in UTF-16 units: a character is one unit and takes at least one byte, so 100 bytes
    // ask for 108 units. Policy text can be longer, and then E2BIG brings the loop round again.
    size_t room = static_cast<size_t>(in_.length - pos_) + 8;
    for (;;) {
        if (!out_.reserve(room))
            return false;
        const unsigned char *p = in_.data + pos_;
        const size_t left = static_cast<size_t>(in_.length - pos_);
        step_result r;
        if (left >= unlocked_from) {
            Py_BEGIN_ALLOW_THREADS;
            r = conv_->convert(p, left, out_.tail_bytes(), out_.room_bytes());
            Py_END_ALLOW_THREADS;
        } else {
            r = conv_->convert(p, left, out_.tail_bytes(), out_.room_bytes());
        }
        // Recorded before the error is looked at, since a call that stops early has still
        // converted everything up to there.
        out_.wrote_bytes(r.produced);
        pos_ += static_cast<Py_ssize_t>(r.consumed);
        if (r.error != E2BIG) {
            stop_ = r.error;
            return true;
        }
        room = out_.room_bytes() + 64;
    }
}

// The engine leaves a character cut by the end of the input to its caller:
// at the end of the text it gets the same policy as any illegal one.
bool byte_decoder::write_cut_character() {
    static constexpr char digits[] = "0123456789ABCDEF";
    bool ok = true;
    if (illegal_ == engine_policy::replace)
        ok = out_.append_unit('?');
    // Each byte left gives six units, so 0xB0 is written as IL--B0. The replace policy writes one
    // '?' for the whole tail, and discard writes nothing.
    for (Py_ssize_t i = pos_; ok && illegal_ == engine_policy::hex && i < in_.length; ++i) {
        const unsigned char b = in_.data[i];
        for (const char c : {'I', 'L', '-', '-', digits[b >> 4], digits[b & 0xF]})
            ok = ok && out_.append_unit(static_cast<uint16_t>(c));
    }
    pos_ = in_.length;
    return ok;
}

bool byte_decoder::handle_error(Py_ssize_t start, Py_ssize_t end, const char *reason) {
    switch (handler_) {
        case handler::strict:
            return errors_.raise(start, end, reason);
        case handler::replace:
            pos_ = end;
            return out_.append_unit(replacement_character);
        case handler::ignore:
            pos_ = end;
            return true;
        case handler::surrogateescape:
            // Bytes from 0x80 become U+DC80..U+DCFF; a byte below it that the
            // reader took with them stays itself. Encoding gives both back.
            for (Py_ssize_t i = start; i < end; ++i) {
                // Byte 0xB0 becomes 0xDC00 + 0xB0 = U+DCB0.
                const unsigned char b = in_.data[i];
                if (!out_.append_unit(static_cast<uint16_t>(b < 0x80 ? b : 0xDC00 + b)))
                    return false;
            }
            pos_ = end;
            return true;
        case handler::registered:
            break;
    }
    PyObject *rep = nullptr;
    Py_ssize_t resume = 0;
    if (!errors_.call(start, end, reason, &rep, &resume))
        return false;
    const bool ok = out_.append_text(rep);
    Py_DECREF(rep);
    // A registered handler picks where decoding goes on, so pos_ follows its answer and not end.
    pos_ = resume;
    return ok;
}

// With hexadecimal strings restored, the engine puts the bytes they name
// into the UTF-16LE text itself, so the text is gathered as bytes first.
PyObject *decode_restoring(conversion_cache &cache, const decode_input &in,
                           const conversion_request &request) {
    const handler h = handler_named(request.errors);
    const engine_policy illegal = resolved(request.illegal, h);
    // This route calls no error handler: it can only raise or leave illegal characters to the
    // engine, so a handler that does not resolve to a policy is refused up front.
    if (illegal == engine_policy::none && h != handler::strict) {
        PyErr_SetString(
            PyExc_ValueError,
            "restore_hex takes errors='strict', 'replace' or 'ignore', or an illegal= policy");
        return nullptr;
    }
    borrowed_conversion conv(cache, direction::decode);
    if (conv.get() == nullptr)
        return nullptr;
    conv->start(illegal_bits(illegal) | restore_bits);
    error_reporter errors(false, in.object, request.errors, reinterpret_cast<const char *>(in.data),
                          in.length);
    byte_sink out;
    const auto length = static_cast<size_t>(in.length);
    // Counted in bytes here, two for each unit: 10 input bytes ask for 36.
    size_t pos = 0, room = length * 2 + 16;
    while (pos < length) {
        if (!out.reserve(room))
            return nullptr;
        const step_result r = conv->convert(in.data + pos, length - pos, out.tail(), out.room());
        out.wrote(r.produced);
        pos += r.consumed;
        // Asking for more than twice what is left makes the next round grow the buffer after
        // E2BIG.
        room = out.room() * 2 + 64;
        if (r.error == EILSEQ || r.error == EINVAL) {
            const auto start = static_cast<Py_ssize_t>(pos);
            if (r.error == EINVAL)
                return errors.raise(start, in.length, "incomplete multibyte sequence"), nullptr;
            const Py_ssize_t end = start + illegal_length(in.data + pos, in.length - start);
            // The comma drops what raise returns; the exception is set and the caller gets null.
            return errors.raise(start, end, "illegal multibyte sequence"), nullptr;
        }
    }
    // The characters of a string that the input ended inside, as text.
    for (room = 64;; room = out.room() * 2 + 64) {
        if (!out.reserve(room))
            return nullptr;
        const step_result r = conv->finish(out.tail(), out.room());
        if (r.error != E2BIG) {
            out.wrote(r.produced);
            break;
        }
    }
    PyObject *bytes = out.take();
    if (bytes == nullptr)
        return nullptr;
    // A restored string may name an odd number of bytes: three characters and one restored byte
    // make 7, which cannot be split into units.
    if (PyBytes_GET_SIZE(bytes) % 2 != 0) {
        Py_DECREF(bytes);
        PyErr_SetString(PyExc_ValueError,
                        "restored hexadecimal strings do not make whole UTF-16 code units");
        return nullptr;
    }
    // -1 fixes little-endian order, so a leading U+FEFF stays in the text as a character and is
    // not taken as a byte order mark. surrogatepass lets through lone surrogates that restored
    // bytes may spell.
    int byteorder = -1;
    PyObject *text = PyUnicode_DecodeUTF16(PyBytes_AS_STRING(bytes), PyBytes_GET_SIZE(bytes),
                                           "surrogatepass", &byteorder);
    Py_DECREF(bytes);
    return text;
}

}  // namespace

PyObject *decode_bytes(conversion_cache &cache, const decode_input &input,
                       const conversion_request &request, bool final, Py_ssize_t *consumed) {
    if (request.restore_hex) {
        *consumed = input.length;
        return decode_restoring(cache, input, request);
    }
    // The decoder lives until this function returns, and its destructor then gives the borrowed
    // conversion back, on failure as well.
    byte_decoder decoder(cache, input, request);
    return decoder.run(final, consumed);
}

}  // namespace icv::python
