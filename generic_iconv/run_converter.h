// Run converters: an optional bulk step that a codec pair may offer to the
// engine (its fast path). A run converter converts the longest run of
// characters it can take and leaves every other character to the
// per-character loop. What it writes, consumes and counts must be exactly
// what the loop would write, consume and count for the same characters.
//
// What the engine guarantees, so that no run converter has to mirror it:
// - A run converter is only offered pairs whose codecs have neither
//   save_udata nor restore_udata, and never with a wide mode on.
// - When a run starts a call and converts characters, the engine then reads
//   the first of them once through the source codec, so that the source's
//   private data is what reading would have left (a byte order fixed by the
//   first read). It never calls a run while the hex restorer holds
//   characters.
// - The engine commits what it reports: it moves the caller's pointers,
//   adds `non_identical` to non_id_count and clears char_bytes_len when
//   anything was consumed.
// - The characters that need the loop's bookkeeping come as stop incs (the
//   first characters of the hex strings being restored, NUL in one-shot
//   calls) and as the non-identical policy `leave`.
//
// What a run converter must do:
// - Convert only as the source codec reads: where its reading depends on
//   private data that a first read would still settle (a byte order taken
//   from the input), convert nothing until the loop has read a character.
// - Consume and write whole characters only, each character's output all or
//   nothing, never more than `outlen` bytes. Room past what it reports as
//   produced is scratch, as it is for the loop's strings that do not fit.
// - Leave to the loop: every character whose inc is a stop inc; every
//   character that the loop would consume without output (a byte-order
//   mark); every illegal or incomplete character; every character the
//   target lacks unless `non_identical` says how to write it; every
//   character whose output does not fit.
// - Write a character the target lacks as the loop's non-identical policy
//   would: `replace` the target incs in `replacement`, `discard` nothing,
//   `hex` the hexadecimal string with the prefix "NI--" over the
//   character's input bytes, `engine` the incs that `engine_incs` gives (the
//   plug-in's transliteration or the replacement); and count each such
//   character in `non_identical`. Call `engine_incs` only where any answer
//   fits the room, so that the plug-in is asked once per character, as the
//   loop asks it.
// - Change no field of the state and no private data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "generic_iconv/generic_iconv.h"

namespace icv {

// How a run converter may write a character that the target lacks.
enum class non_identical_policy : uint8_t { leave, replace, discard, hex, engine };

// Room for the incs `engine_incs` stores: the loop's output list.
inline constexpr size_t run_engine_incs_room = 128;
// Incs of a transliteration at most.
inline constexpr size_t run_transliteration_room = 8;

// Room in stop_incs: the two restore prefixes and NUL.
inline constexpr size_t run_stop_count = 3;

struct run_request {
    const unsigned char *in;
    size_t inlen;
    unsigned char *out;
    size_t outlen;
    // Source incs the loop must see; ICV_NO_OUTPUT_INC where unused.
    uint32_t stop_incs[run_stop_count];
    non_identical_policy non_identical;
    // For `replace`: target incs, `replacement_len` bytes of them.
    const uint32_t *replacement;
    size_t replacement_len;
    // For `engine`: the character's UCS-4 values and input bytes in, the
    // number of target incs stored in `incs` out.
    size_t (*engine_incs)(generic_iconv_state *st, const uint32_t *ucs4, size_t ucs4_len,
                          const unsigned char *bytes, size_t n, uint32_t *incs);
};

// Why a run (or one kernel of a fast path) stopped.
enum class run_stop : uint8_t {
    input_end,  // everything given was converted
    room,       // the next character's output does not fit
    unit,       // the next character is one it does not take
};

struct run_result {
    size_t consumed;       // input bytes of the characters converted
    size_t produced;       // output bytes written for them
    size_t non_identical;  // characters among them the target lacks
    run_stop why;
};

using run_converter = run_result (*)(generic_iconv_state *st, const run_request &request);

struct run_binding {
    const encoding_desc *from;
    const encoding_desc *to;
    run_converter convert;
};

// The one run binding of a pair, for a module's run_bindings(); a null
// converter (a copy built without a fast path) leaves every character to
// the loop.
template <const encoding_desc *From, const encoding_desc *To, run_converter Convert>
inline constexpr run_binding single_binding[] = {{From, To, Convert}};

// The run converters a module carries, defined with its pair binding. A
// module (or test) that defines none converts character by character.
std::span<const run_binding> run_bindings() noexcept;

}  // namespace icv
