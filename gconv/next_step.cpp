#include "gconv/next_step.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "gconv/step_state.h"

namespace icv::gconv {
namespace {

// The C library keeps the function of a step loaded from a file scrambled
// with a key of the process (xor, then a rotation on some machines) and
// unscrambles it before each call; the functions of its built-in steps it
// keeps plainly. This step is loaded from a file, so its own entry, next to
// its true address, gives the key.
#if defined(__x86_64__)
constexpr int scramble_rotation = 17;
#elif defined(__i386__)
constexpr int scramble_rotation = 9;
#else
constexpr int scramble_rotation = 0;
#endif

uintptr_t unrotated(const __gconv_step &step) {
    return std::rotr(reinterpret_cast<uintptr_t>(step.__fct), scramble_rotation);
}

__gconv_fct function_of_next(const chain_link &link) {
    const __gconv_step &next = link.step[1];
    if (next.__shlib_handle == nullptr)
        return next.__fct;
    const uintptr_t key = unrotated(*link.step) ^ reinterpret_cast<uintptr_t>(link.own_function);
    return reinterpret_cast<__gconv_fct>(unrotated(next) ^ key);
}

// The first round of a call fills only this much of the buffer, and each
// round after it twice as much: a caller with little room left in its own
// output (the next step's) then costs a small round, not a whole buffer
// converted and taken back. It holds the longest output of one character.
constexpr size_t first_round_room = 256;

}  // namespace

int convert_and_pass_on(const chain_link &link, const unsigned char **inptrp,
                        const unsigned char *inend, size_t *irreversible,
                        const step_context &context) {
    const __gconv_fct next = function_of_next(link);
    __gconv_step_data *const data = link.data;
    step_state state(data->__statep);
    unsigned char *const start = data->__outbuf;
    const auto buffer_room = static_cast<size_t>(data->__outbufend - start);
    // Bytes of the first character's output that the next step already has.
    size_t handed = state.handed();
    state.set_handed(0);
    size_t round_room = std::min(first_round_room, buffer_room);
    for (;; round_room = std::min(2 * round_room, buffer_room)) {
        const unsigned char *const round_start = *inptrp;
        const __mbstate_t state_before = *data->__statep;
        cursor c{round_start, inend, start, start + round_room};
        step_result round = convert_step(c, context, state);
        int status = round.status;
        unsigned char *const handed_end =
            start + std::min(handed, static_cast<size_t>(c.out - start));
        handed = 0;
        if (c.out != handed_end) {
            const unsigned char *taken = handed_end;
            const int next_status = next(link.step + 1, data + 1, &taken, c.out, nullptr,
                                         irreversible, 0, context.consume_incomplete);
            if (next_status != __GCONV_EMPTY_INPUT) {
                if (taken != c.out) {
                    // Converting the round again into just the room the
                    // next step took finds the input that made it.
                    *data->__statep = state_before;
                    c = cursor{round_start, inend, start, start + (taken - start)};
                    round = convert_step(c, context, state);
                    // The next step took only the first bytes of a
                    // character's output (one of the characters of a
                    // transliteration); it has written them, so they stay
                    // handed on, and the character stays in the input.
                    state.set_handed(static_cast<size_t>(taken - c.out));
                }
                if (next_status != __GCONV_OK)
                    status = next_status;
            } else if (status == __GCONV_FULL_OUTPUT) {
                status = __GCONV_OK;  // all handed on: room for another round
            }
        }
        *inptrp = c.in;
        if (irreversible != nullptr)
            *irreversible += round.irreversible;
        if (status != __GCONV_OK)
            return status;
    }
}

int pass_flush_on(const chain_link &link, size_t *irreversible, int do_flush,
                  int consume_incomplete) {
    return function_of_next(link)(link.step + 1, link.data + 1, nullptr, nullptr, nullptr,
                                  irreversible, do_flush, consume_incomplete);
}

}  // namespace icv::gconv
