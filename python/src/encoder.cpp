#include "python/src/encoder.h"

#include <algorithm>
#include <cerrno>

#include "python/src/sinks.h"
#include "python/src/ucs2_source.h"

namespace icv::python {
namespace {

// From this many input bytes on, a call runs with the GIL released: the
// conversion is this call's own, and the str cannot change.
constexpr size_t unlocked_from = size_t{1} << 20;

const char *reason_for(Py_UCS4 c) {
    return is_surrogate(c) ? "surrogates not allowed" : "character not in JOHAP92";
}

enum class outcome { done, illegal, lacking, failed };

class text_encoder {
  public:
    text_encoder(conversion_cache &cache, PyObject *text, const conversion_request &request)
        : cache_(cache),
          length_(PyUnicode_GET_LENGTH(text)),
          source_(text),
          conv_(cache, direction::encode),
          handler_(handler_named(request.errors)),
          unmappable_(resolved(request.unmappable, handler_)),
          illegal_(resolved(request.illegal, handler_)),
          restoring_(request.restore_hex),
          errors_(true, text, request.errors) {}

    PyObject *run(size_t *replaced);

  private:
    outcome convert_units(const unsigned char *units, Py_ssize_t end);
    bool flush_held();
    bool handle_lacking(Py_ssize_t at);
    bool handle_error(Py_ssize_t at);
    bool append_replacement(PyObject *rep);
    bool write_lacking(Py_UCS4 c);

    conversion_cache &cache_;
    Py_ssize_t length_;
    ucs2_source source_;
    borrowed_conversion conv_;
    handler handler_;
    engine_policy unmappable_;
    engine_policy illegal_;
    bool restoring_;
    error_reporter errors_;
    byte_sink out_;
    Py_ssize_t pos_ = 0;
    size_t replaced_ = 0;
};

PyObject *text_encoder::run(size_t *replaced) {
    if (conv_.get() == nullptr)
        return nullptr;
    conv_->start(illegal_bits(illegal_) | unmappable_bits(unmappable_) |
                 (restoring_ ? restore_bits : 0));
    // Room for all of it at once, as the engine writes it (2 bytes a
    // character at most): a long text is not copied as its output grows.
    if (!out_.reserve(static_cast<size_t>(length_) * 2 + 16))
        return nullptr;
    // Up to here stretches end at each character JOHAP92 lacks: the engine
    // found one in the stretch that reaches here, or the stretch before held
    // one. Text where such characters recur is looked through before it is
    // converted, not converted twice.
    Py_ssize_t precise_end = 0;
    bool recurring = false;  // the stretch up to precise_end held one
    const Py_ssize_t longest = source_.longest_stretch();
    while (pos_ < length_) {
        if (pos_ >= precise_end && recurring) {
            precise_end = std::min(length_, pos_ + longest);
            recurring = false;
        }
        Py_ssize_t end = std::min(length_, pos_ + longest);
        if (pos_ < precise_end) {
            end = source_.first_lacking(pos_, precise_end);
            recurring = recurring || end < precise_end;
        }
        const unsigned char *units = source_.units(pos_, &end);
        if (units == nullptr)
            return nullptr;
        if (end > pos_) {
            const outcome o = convert_units(units, end);
            if (o == outcome::failed)
                return nullptr;
            if (o == outcome::lacking) {
                // A precise stretch holds no such character: the engine and
                // this file would disagree on one, and trying again would
                // never end.
                if (pos_ < precise_end) {
                    PyErr_SetString(PyExc_SystemError, "johap92: no character to report found");
                    return nullptr;
                }
                precise_end = end;
                continue;
            }
            if (o == outcome::illegal) {
                if (!handle_error(pos_))
                    return nullptr;
                continue;
            }
        }
        const bool lacking = pos_ < precise_end || (pos_ < length_ && source_.at(pos_) > 0xFFFF);
        if (pos_ < length_ && lacking && !handle_lacking(pos_))
            return nullptr;
    }
    if (!flush_held())
        return nullptr;
    if (replaced != nullptr)
        *replaced = replaced_;
    return out_.take();
}

// Converts [pos_, end) as far as it goes. When the engine met a character
// JOHAP92 lacks that it may not write itself, the call is undone.
outcome text_encoder::convert_units(const unsigned char *units, Py_ssize_t end) {
    const size_t total = static_cast<size_t>(end - pos_) * 2;
    size_t offset = 0;
    size_t room = total + 16;
    for (;;) {
        if (!out_.reserve(room))
            return outcome::failed;
        const held_characters held = restoring_ ? conv_->held() : held_characters{};
        step_result r;
        if (total - offset >= unlocked_from) {
            Py_BEGIN_ALLOW_THREADS;
            r = conv_->convert(units + offset, total - offset, out_.tail(), out_.room());
            Py_END_ALLOW_THREADS;
        } else {
            r = conv_->convert(units + offset, total - offset, out_.tail(), out_.room());
        }
        if (r.non_identical != 0 && unmappable_ == engine_policy::none) {
            if (restoring_)
                conv_->hold(held);
            return outcome::lacking;
        }
        out_.wrote(r.produced);
        replaced_ += r.non_identical;
        offset += r.consumed;
        pos_ += static_cast<Py_ssize_t>(r.consumed / 2);
        if (r.error == E2BIG) {
            room = out_.room() * 2 + 64;
            continue;
        }
        return r.error == EILSEQ ? outcome::illegal : outcome::done;
    }
}

// What the restorer holds goes out before anything the codec writes itself.
bool text_encoder::flush_held() {
    if (!restoring_)
        return true;
    size_t room = 64;
    for (;;) {
        if (!out_.reserve(room))
            return false;
        const step_result r = conv_->finish(out_.tail(), out_.room());
        if (r.error != E2BIG) {
            out_.wrote(r.produced);
            return true;
        }
        room = out_.room() * 2 + 64;
    }
}

bool text_encoder::handle_lacking(Py_ssize_t at) {
    if (unmappable_ == engine_policy::none)
        return handle_error(at);
    // Only a character above U+FFFF comes here: the engine's policy, on
    // its UTF-16LE bytes.
    if (!flush_held() || !write_lacking(source_.at(at)))
        return false;
    ++replaced_;
    pos_ = at + 1;
    return true;
}

bool text_encoder::write_lacking(Py_UCS4 c) {
    if (unmappable_ == engine_policy::discard)
        return true;
    if (unmappable_ != engine_policy::hex)
        return out_.append("?", 1);
    const uint32_t v = c - 0x10000;
    const unsigned high = 0xD800 + (v >> 10), low = 0xDC00 + (v & 0x3FF);
    const unsigned char bytes[] = {
        static_cast<unsigned char>(high), static_cast<unsigned char>(high >> 8),
        static_cast<unsigned char>(low), static_cast<unsigned char>(low >> 8)};
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const unsigned char b : bytes) {
        const char piece[] = {'N', 'I', '-', '-', digits[b >> 4], digits[b & 0xF]};
        if (!out_.append(piece, sizeof piece))
            return false;
    }
    return true;
}

bool text_encoder::handle_error(Py_ssize_t at) {
    const Py_UCS4 c = source_.at(at);
    const char *reason = reason_for(c);
    if (handler_ == handler::strict)
        return errors_.raise(at, at + 1, reason);
    if (handler_ == handler::surrogateescape) {
        if (c < 0xDC80 || c > 0xDCFF)
            return errors_.raise(at, at + 1, reason);
        const auto byte = static_cast<unsigned char>(c - 0xDC00);
        if (!flush_held() || !out_.append(&byte, 1))
            return false;
        pos_ = at + 1;
        return true;
    }
    PyObject *rep = nullptr;
    Py_ssize_t resume = 0;
    if (!errors_.call(at, at + 1, reason, &rep, &resume))
        return false;
    const bool ok = flush_held() && append_replacement(rep);
    Py_DECREF(rep);
    pos_ = resume;
    return ok;
}

// A handler's bytes go out as they are; its text must be JOHAP92 itself.
bool text_encoder::append_replacement(PyObject *rep) {
    if (PyBytes_Check(rep))
        return out_.append(PyBytes_AS_STRING(rep), static_cast<size_t>(PyBytes_GET_SIZE(rep)));
    if (PyUnicode_IS_ASCII(rep))
        return out_.append(PyUnicode_DATA(rep), static_cast<size_t>(PyUnicode_GET_LENGTH(rep)));
    const conversion_request strict{nullptr, engine_policy::none, engine_policy::none, false};
    PyObject *bytes = encode_text(cache_, rep, strict, nullptr);
    if (bytes == nullptr)
        return false;
    const bool ok =
        out_.append(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return ok;
}

}  // namespace

PyObject *encode_text(conversion_cache &cache, PyObject *text, const conversion_request &request,
                      size_t *replaced) {
    if (replaced != nullptr)
        *replaced = 0;
    // A str made by the old C API may not have its characters laid out yet.
    if (PyUnicode_READY(text) < 0)
        return nullptr;
    // ASCII is its own JOHAP92, character for character.
    if (PyUnicode_IS_ASCII(text) && !request.restore_hex)
        return PyBytes_FromStringAndSize(static_cast<const char *>(PyUnicode_DATA(text)),
                                         PyUnicode_GET_LENGTH(text));
    text_encoder encoder(cache, text, request);
    return encoder.run(replaced);
}

}  // namespace icv::python
