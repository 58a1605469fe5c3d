// The block algorithm of the vector kernels, written once over the vector
// type V: V::lanes units per block, ASCII and Hangul syllables by arithmetic
// on all lanes at once, other characters by a table lookup each, and the 1-
// and 2-byte results packed as V::store_packed does it (one shuffle per 128
// bits, or one byte compress).
//
// Included only by the kernel of each instruction set, which is compiled for
// it; everything here depends on V, so that no function compiled for one
// instruction set is shared with code compiled for another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encodings/johap92_unit_codes.h"
#include "fastpath/ucs2le_johap92/block_tables.h"
#include "fastpath/ucs2le_johap92/kernels.h"
#include "fastpath/unit_loads.h"

namespace icv::fastpath::ucs2le_johap92 {

// What reads the same at every width, on the compiler's own vector types:
// a kernel derives its vector type D from this with its register type, and
// adds the loads, stores and the few instructions that differ (byte_mask,
// saturating_sub, mul_high), the signed register type (signed_reg), and
// whether its blocks are as wide as typical runs of one kind of character
// (wide_blocks; then all_table_codes and a leading_lanes of two registers
// too): then a block looks up only the lanes that need it, and ASCII goes
// up to the first other unit of two blocks at once.
template <class D, class Reg, size_t Lanes>
struct vector_ops {
    using reg = Reg;
    static constexpr size_t lanes = Lanes;
    // Byte masks: bit k for byte k of the register.
    static constexpr uint64_t all_bytes =
        2 * Lanes == 64 ? ~uint64_t{0} : (uint64_t{1} << (2 * Lanes)) - 1;
    // Bit 2k of each lane k.
    static constexpr uint64_t lane_bits = all_bytes & 0x5555'5555'5555'5555;

    static reg splat(uint16_t x) { return reg{} + x; }
    static reg add(reg a, reg b) { return a + b; }
    static reg sub(reg a, reg b) { return a - b; }
    static reg mul_low(reg a, reg b) { return a * b; }
    template <int n>
    static reg shift_left(reg a) {
        return a << n;
    }
    template <int n>
    static reg shift_right(reg a) {
        return a >> n;
    }
    static reg bit_or(reg a, reg b) { return a | b; }
    static reg bit_and(reg a, reg b) { return a & b; }
    static reg and_not(reg a, reg b) { return ~a & b; }
    static reg equal(reg a, reg b) { return reinterpret_cast<reg>(a == b); }
    // As signed 16-bit numbers.
    static reg greater(reg a, reg b) {
        using signed_reg = typename D::signed_reg;
        return reinterpret_cast<reg>(reinterpret_cast<signed_reg>(a) >
                                     reinterpret_cast<signed_reg>(b));
    }
    static bool all(reg mask) { return D::byte_mask(mask) == all_bytes; }
    static bool any(reg mask) { return D::byte_mask(mask) != 0; }
    // Set lanes before the first clear one.
    static size_t leading_lanes(reg mask) {
        const uint64_t clear = ~uint64_t{D::byte_mask(mask)} & all_bytes;
        return clear == 0 ? lanes : static_cast<size_t>(__builtin_ctzll(clear)) / 2;
    }
    // Set lanes among the first `used`.
    static size_t count_lanes(reg mask, size_t used) {
        uint64_t bits = D::byte_mask(mask);
        if (used < lanes)
            bits &= (uint64_t{1} << (2 * used)) - 1;
        return static_cast<size_t>(__builtin_popcountll(bits)) / 2;
    }
};

// One of the syllable arithmetic's constants, from memory.
template <class V>
typename V::reg constant(syllable_constant c) {
    return V::load_lanes(syllable_constants.of[static_cast<size_t>(c)].lane);
}

template <class V>
typename V::reg divide_588(typename V::reg x) {
    return V::template shift_right<by_588.shift>(
        V::mul_high(x, constant<V>(syllable_constant::by_588)));
}

template <class V>
typename V::reg divide_28(typename V::reg x) {
    return V::template shift_right<by_28.shift>(
        V::mul_high(x, constant<V>(syllable_constant::by_28)));
}

template <class V>
typename V::reg swap_bytes(typename V::reg x) {
    return V::bit_or(V::template shift_left<8>(x), V::template shift_right<8>(x));
}

// Codes of syllable lanes (offsets from U+AC00), lead byte high.
template <class V>
[[gnu::always_inline]] inline typename V::reg syllable_codes(typename V::reg offset) {
    using reg = typename V::reg;
    using k = syllable_constant;
    const reg initial = divide_588<V>(offset);
    const reg rest = V::sub(offset, V::mul_low(initial, constant<V>(k::n588)));
    const reg vowel = divide_28<V>(rest);
    const reg final = V::sub(rest, V::mul_low(vowel, constant<V>(k::n28)));
    // Vowel field: V + 3, + 2 more past each of V 4, 10 and 16 (a true
    // comparison is -1).
    reg steps = V::greater(vowel, constant<V>(k::four));
    steps = V::add(steps, V::greater(vowel, constant<V>(k::ten)));
    steps = V::add(steps, V::greater(vowel, constant<V>(k::sixteen)));
    const reg vowel_field = V::sub(V::add(vowel, constant<V>(k::three)), V::add(steps, steps));
    // Final field: T + 1, + 1 more past T 16.
    const reg final_field =
        V::sub(V::add(final, constant<V>(k::one)), V::greater(final, constant<V>(k::sixteen)));
    reg code = V::template shift_left<10>(V::add(initial, constant<V>(k::two)));
    code = V::bit_or(code, V::template shift_left<5>(vowel_field));
    code = V::bit_or(code, final_field);
    return V::bit_or(code, constant<V>(k::lead_bit));
}

// The code of lane k's unit from the unit table.
[[gnu::always_inline]] inline uint16_t code_of_lane(const unsigned char *in, size_t k) {
    return static_cast<uint16_t>(
        johap92::code_of_unit_bytes(in[unit_bytes * k], in[unit_bytes * k + 1]));
}

// The lanes' codes from the unit table, every lane's.
template <class V>
typename V::reg table_codes(const unsigned char *in) {
    alignas(sizeof(typename V::reg)) uint16_t lane[V::lanes];
    for (size_t k = 0; k < V::lanes; ++k)
        lane[k] = code_of_lane(in, k);
    return V::load_lanes(lane);
}

// `code` with the lanes of table characters (set in `table_lanes`, a byte
// mask's bit 2k for lane k) taken from the unit table instead, one lookup
// per such lane: for wide
// blocks, most of which hold a symbol where any text has a few. Where all
// lanes are looked up (runs of symbols, Hanja, or characters the target
// lacks), V::all_table_codes builds all the block's codes from its units
// `v`, in fewer steps than a loop of as many lookups.
template <class V>
[[gnu::always_inline]] inline typename V::reg with_table_codes(const unsigned char *in,
                                                               typename V::reg v,
                                                               typename V::reg code,
                                                               uint64_t table_lanes) {
    if (__builtin_popcountll(table_lanes) >= 8)
        return V::all_table_codes(v);
    alignas(sizeof(code)) uint16_t lane[V::lanes];
    std::memcpy(lane, &code, sizeof code);
    for (; table_lanes != 0; table_lanes &= table_lanes - 1) {
        const size_t k = static_cast<size_t>(__builtin_ctzll(table_lanes)) / 2;
        lane[k] = code_of_lane(in, k);
    }
    return V::load_lanes(lane);
}

// The bits of a byte mask of the first `n` lanes.
template <class V>
constexpr uint64_t lanes_before(size_t n) {
    return n >= V::lanes ? V::all_bytes : (uint64_t{1} << (2 * n)) - 1;
}

// Where narrow blocks with table characters look up only those lanes: up
// to this many in a block or a pair of blocks; more go faster by a lookup
// in every lane.
inline constexpr int most_table_lanes = 4;

// The codes of the table characters of the block at `in` (`table`, a byte
// mask's bit 2k for lane k; at most most_table_lanes of them) in lane
// order; returns the lanes before the first without a code, or `used`.
// Where `lacking` is given, characters the target lacks (code 0) go on
// into it, and only a unit the loop takes (illegal, or the byte-order mark)
// ends them.
[[gnu::always_inline]] inline size_t table_lane_codes(const unsigned char *in, uint64_t table,
                                                      size_t used, uint16_t *code,
                                                      uint64_t *lacking = nullptr) {
    for (; table != 0; table &= table - 1) {
        const size_t bit = static_cast<size_t>(__builtin_ctzll(table));
        *code = static_cast<uint16_t>(code_of_lane(in, bit / 2));
        if (*code++ == 0) [[unlikely]] {
            if (lacking == nullptr || is_loop_unit(load_le16(in + unit_bytes * (bit / 2))))
                return bit / 2;
            *lacking |= uint64_t{1} << bit;
        }
    }
    return used;
}

// Those codes written over the places of their lanes in the packed block at
// `out`, where `two` marks the lanes packed as two bytes; a code 0 as the
// one byte `replacement`.
[[gnu::always_inline]] inline void write_table_lanes(unsigned char *out, uint64_t table,
                                                     uint64_t two, const uint16_t *code,
                                                     uint8_t replacement = 0) {
    for (; table != 0; table &= table - 1) {
        const size_t bit = static_cast<size_t>(__builtin_ctzll(table));
        unsigned char *const at =
            out + bit / 2 +
            static_cast<size_t>(__builtin_popcountll(two & ((uint64_t{1} << bit) - 1)));
        if (*code == 0) [[unlikely]] {
            at[0] = replacement;
            ++code;
            continue;
        }
        at[0] = static_cast<unsigned char>(*code >> 8);
        at[1] = static_cast<unsigned char>(*code++);
    }
}

// Whether a kernel takes two blocks of ASCII and syllables in one step
// (V::paired_blocks): the masks checked and the room and input counted once
// for both, and the arithmetic of one beside the other's.
template <class V>
inline constexpr bool pairs_blocks = requires {
    requires V::paired_blocks;
};

// Whether a kernel's narrow blocks look up only the table lanes of a block
// with a few table characters, where the policy writes a replacement byte
// (V::few_table_lanes; see table_lanes_block).
template <class V>
inline constexpr bool looks_up_few_lanes = requires {
    requires V::few_table_lanes;
};

// Lanes the loop reads as no character of the target's to choose: the
// surrogates, U+FFFE and U+FFFF, and the byte-order mark it drops.
template <class V>
typename V::reg loop_lanes(typename V::reg v) {
    using reg = typename V::reg;
    const reg zero = V::splat(0);
    const reg surrogate =
        V::equal(V::saturating_sub(V::sub(v, V::splat(0xD800)), V::splat(0x7FF)), zero);
    const reg not_a_character =
        V::and_not(V::equal(V::saturating_sub(v, V::splat(0xFFFD)), zero), V::splat(0xFFFF));
    return V::bit_or(V::bit_or(surrogate, not_a_character), V::equal(v, V::splat(0xFEFF)));
}

// Whole blocks, and the lanes of a block before a unit they do not take.
// `replacement`: the byte a character the target lacks is written as in
// the vector code itself, or 0 where such characters stop the blocks;
// there, where the policy writes them, one at the start of a block is
// written through write_lacking and the blocks go on after it.
//
// A block is taken by one of three steps: a block of ASCII (with the next
// where it is ASCII too), the ASCII and syllables before the first other
// unit, or the whole block with table characters looked up. Each step says
// whether the blocks go on.
// `replaces`: compiled for a replacement byte, where a kernel's narrow
// blocks look up only a few table lanes (looks_up_few_lanes); the other
// instance reads `replacement` as it comes.
template <class V, bool with_stops, bool replaces>
class plain_blocks {
    using reg = typename V::reg;
    static constexpr size_t lanes = V::lanes;

  public:
    [[gnu::always_inline]] plain_blocks(generic_iconv_state *st, const run_request &r,
                                        uint16_t replacement)
        : st_(st),
          r_(r),
          replacement_(replacement),
          stops_(stop_units_of(r)),
          stop0_(V::splat(stops_.unit[0])),
          stop1_(V::splat(stops_.unit[1])),
          stop2_(V::splat(stops_.unit[2])),
          one_by_one_(replacement == 0 && r.non_identical != non_identical_policy::leave),
          in_(r.in),
          out_(r.out),
          units_(r.inlen / unit_bytes),
          outlen_(r.outlen) {}

    [[gnu::always_inline]] run_result run() {
        for (;;) {
            if (units_ - i_ < lanes)
                return result(run_stop::input_end);
            if (outlen_ - o_ < 2 * lanes)
                return result(run_stop::room);
            const unsigned char *p = in_ + unit_bytes * i_;
            const reg v = V::load(p);
            const reg stopped = stop_lanes(v);
            const reg ascii = ascii_lanes(v, stopped);
            if (!step(p, v, stopped, ascii))
                return result(run_stop::unit);
        }
    }

  private:
    // A block of ASCII or another; whether the blocks go on.
    [[gnu::always_inline]] bool step(const unsigned char *p, reg v, reg stopped, reg ascii) {
        if constexpr (looks_up_few_lanes<V> && replaces)
            return V::all(ascii) ? ascii_run(p, v) : mixed_block(p, v, stopped, ascii);
        return V::all(ascii) ? ascii_blocks(p, v, ascii) : mixed_block(p, v, stopped, ascii);
    }

    // Whether characters the target lacks are written as the replacement
    // byte.
    bool replacing() const { return replaces || replacement_ != 0; }
    run_result result(run_stop why) const { return {unit_bytes * i_, o_, replaced_, why}; }

    [[gnu::always_inline]] reg stop_lanes(reg v) const {
        if constexpr (with_stops)
            return V::bit_or(V::bit_or(V::equal(v, stop0_), V::equal(v, stop1_)),
                             V::equal(v, stop2_));
        return zero_;
    }
    // U+0000 counts as ASCII: its code is the byte 00.
    [[gnu::always_inline]] reg ascii_lanes(reg v, reg stopped) const {
        return V::and_not(stopped, V::equal(V::bit_and(v, high_bits_), zero_));
    }
    static bool is_lacking(uint32_t unit) { return johap92::code_of_unit(unit) == 0 && unit != 0; }
    [[gnu::always_inline]] bool lacking_at(size_t unit) const {
        return is_lacking(load_le16(in_ + unit_bytes * unit));
    }

    // Units the target lacks from unit i on, written through the policy as
    // long as they come; false where one is the loop's (none of it written).
    [[gnu::always_inline]] bool take_lacking() {
        do {
            const unsigned char *const at = in_ + unit_bytes * i_;
            const uint32_t unit = load_le16(at);
            if (!one_by_one_ || is_loop_unit(unit) || (with_stops && is_stop(stops_, unit)))
                return false;
            const lacking_written w = write_lacking(st_, r_, at, out_ + o_, outlen_ - o_);
            if (!w.written)
                return false;
            o_ += w.produced;
            ++replaced_;
            ++i_;
        } while (i_ < units_ && lacking_at(i_));
        return true;
    }
    // After lanes the blocks took: the unit that stopped them, where the
    // target lacks it and the policy writes it, at once.
    [[gnu::always_inline]] bool lacking_after() { return !lacking_at(i_) || take_lacking(); }

    // Blocks of ASCII from the one at `p`, `v`, two at a time in a loop of
    // their own, which the code of the other steps does not loosen.
    [[gnu::always_inline]] bool ascii_run(const unsigned char *p, reg v) {
        while (units_ - i_ >= 2 * lanes) {
            const reg w = V::load(p + unit_bytes * lanes);
            if (!V::all(ascii_lanes(w, stop_lanes(w))))
                break;
            V::store_ascii_pair(out_ + o_, v, w);
            i_ += 2 * lanes;
            o_ += 2 * lanes;
            if (units_ - i_ < lanes || outlen_ - o_ < 2 * lanes)
                return true;
            p = in_ + unit_bytes * i_;
            v = V::load(p);
            if (!V::all(ascii_lanes(v, stop_lanes(v))))
                return true;
        }
        V::store_ascii(out_ + o_, v);
        i_ += lanes;
        o_ += lanes;
        return true;
    }

    // A block of ASCII; two in a row pack at once.
    [[gnu::always_inline]] bool ascii_blocks(const unsigned char *p, reg v, reg ascii) {
        if (units_ - i_ >= 2 * lanes) {
            const reg w = V::load(p + unit_bytes * lanes);
            if constexpr (V::wide_blocks) {
                // So do those of the second before its first other unit:
                // where other characters come now and then among ASCII,
                // fewer branches that go either way for each.
                const size_t leading = V::leading_lanes(ascii, ascii_lanes(w, stop_lanes(w)));
                V::store_ascii_pair(out_ + o_, v, w);
                // Whole blocks by constants: no wait for the count.
                const size_t taken = leading == 2 * lanes ? 2 * lanes : leading;
                i_ += taken;
                o_ += taken;
                return taken == 2 * lanes || replacing() || lacking_after();
            } else if (V::all(ascii_lanes(w, stop_lanes(w)))) {
                V::store_ascii_pair(out_ + o_, v, w);
                i_ += 2 * lanes;
                o_ += 2 * lanes;
                return true;
            }
        }
        V::store_ascii(out_ + o_, v);
        i_ += lanes;
        o_ += lanes;
        return true;
    }

    // A block of ASCII and syllables (`offset` and `syllable` its lanes'
    // as mixed_block has them) with the next, where that is one too, the
    // kernel pairs blocks and no stops are asked for; false where they are
    // not that (nothing done).
    [[gnu::always_inline]] bool plain_pair([[maybe_unused]] const unsigned char *p,
                                           [[maybe_unused]] reg v, [[maybe_unused]] reg offset,
                                           [[maybe_unused]] reg syllable) {
        if constexpr (pairs_blocks<V> && !with_stops) {
            if (units_ - i_ < 2 * lanes || outlen_ - o_ < 4 * lanes)
                return false;
            const reg w = V::load(p + unit_bytes * lanes);
            const reg offset_w = V::sub(w, constant<V>(syllable_constant::first));
            const reg syllable_w = V::equal(
                V::saturating_sub(offset_w, constant<V>(syllable_constant::last_offset)), zero_);
            if (!V::all(V::bit_or(ascii_lanes(w, zero_), syllable_w)))
                return false;
            const reg codes_v = packable_codes(syllable, syllable_codes<V>(offset), v);
            const reg codes_w = packable_codes(syllable_w, syllable_codes<V>(offset_w), w);
            o_ += V::store_packed(out_ + o_, codes_v, syllable);
            o_ += V::store_packed(out_ + o_, codes_w, syllable_w);
            i_ += 2 * lanes;
            return true;
        }
        return false;
    }
    // Pairs of blocks of ASCII and syllables from the one at `p` on, as
    // plain_pair takes them, in a loop of their own, as ascii_run does for
    // ASCII; false where the first is not such a pair (nothing done).
    [[gnu::always_inline]] bool plain_run(const unsigned char *p, reg v, reg offset, reg syllable) {
        if (!plain_pair(p, v, offset, syllable))
            return false;
        while (units_ - i_ >= lanes && outlen_ - o_ >= 2 * lanes) {
            p = in_ + unit_bytes * i_;
            v = V::load(p);
            offset = V::sub(v, constant<V>(syllable_constant::first));
            syllable = V::equal(
                V::saturating_sub(offset, constant<V>(syllable_constant::last_offset)), zero_);
            if (!V::all(V::bit_or(ascii_lanes(v, stop_lanes(v)), syllable)) ||
                !plain_pair(p, v, offset, syllable))
                break;
        }
        return true;
    }
    // The codes of ASCII and syllable lanes as V::store_packed takes them.
    static reg packable_codes(reg syllable, reg syllable_code, reg v) {
        return V::bit_or(V::bit_and(syllable, swap_bytes<V>(syllable_code)),
                         V::and_not(syllable, V::template shift_left<8>(v)));
    }

    // A block with other units than ASCII.
    [[gnu::always_inline]] bool mixed_block(const unsigned char *p, reg v, reg stopped, reg ascii) {
        const reg offset = V::sub(v, constant<V>(syllable_constant::first));
        const reg syllable =
            V::equal(V::saturating_sub(offset, constant<V>(syllable_constant::last_offset)), zero_);
        const reg plain = V::bit_or(ascii, syllable);
        const bool all_plain = V::all(plain);
        if constexpr (looks_up_few_lanes<V> && replaces) {
            if (all_plain && plain_run(p, v, offset, syllable))
                return true;
        } else if (all_plain && plain_pair(p, v, offset, syllable)) {
            return true;
        }
        if constexpr (looks_up_few_lanes<V> && replaces) {
            if (few_table_lanes(p, v, stopped, ascii, offset, syllable, plain, all_plain))
                return true;
        }
        size_t used = all_plain ? lanes : 0;
        if (!replacing() && !all_plain) {
            // Only ASCII before a unit that may stop the blocks: stored as
            // it is, the lanes after it as scratch.
            const size_t leading = V::leading_lanes(plain);
            if (leading != 0 && leading == V::leading_lanes(ascii)) {
                V::store_ascii(out_ + o_, v);
                i_ += leading;
                o_ += leading;
                return lacking_after();
            }
            // The ASCII and syllables before the first other unit here, the
            // block from there by lookups: in narrow blocks always, in wide
            // ones where that unit is one the target lacks, which the block
            // would not take anyway.
            if (!V::wide_blocks || (leading != 0 && lacking_at(i_ + leading)))
                used = leading;
        }
        reg codes, two_bytes;
        if (used != 0) {
            // ASCII and syllables: no lookups.
            two_bytes = syllable;
            codes = packable_codes(syllable, syllable_codes<V>(offset), v);
        } else {
            used = lanes;
            if (!replacing() && lacking_at(i_)) [[unlikely]]
                return take_lacking();
            if (!table_block(p, v, stopped, ascii, offset, syllable, plain, used, codes, two_bytes))
                return false;
        }
        o_ += used == lanes ? V::store_packed(out_ + o_, codes, two_bytes)
                            : V::store_packed(out_ + o_, codes, two_bytes, used);
        i_ += used;
        // Wide blocks: a unit the target lacks after them at once, rather
        // than after another block's work.
        if constexpr (V::wide_blocks) {
            if (used != lanes && !replacing())
                return lacking_after();
        }
        return true;
    }

    // A narrow block with a few table characters (`table`, as
    // table_lane_codes takes them), where the policy writes the replacement
    // byte: packed with ASCII and syllables by arithmetic and every other
    // lane as two bytes (every character past ASCII that the target has
    // is), then each table character's two bytes written over its place, so
    // that a block with one symbol costs one lookup and nothing waits on a
    // vector built from lookups. Takes the lanes before the first stop;
    // false (nothing written) where there are none, or where the target
    // lacks one of them: its replacement byte is one byte, not two.
    [[gnu::always_inline]] bool table_lanes_block(const unsigned char *p, reg v, reg stopped,
                                                  reg ascii, reg offset, reg syllable,
                                                  uint64_t table) {
        const size_t used = with_stops ? V::leading_lanes(V::and_not(stopped, all_lanes_)) : lanes;
        table &= lanes_before<V>(used);
        uint16_t code[most_table_lanes];
        if (used == 0 || table_lane_codes(p, table, used, code) != used)
            return false;
        const reg two_bytes = V::and_not(ascii, all_lanes_);
        unsigned char *const out = out_ + o_;
        V::store_packed(out, packable_codes(syllable, syllable_codes<V>(offset), v), two_bytes);
        const uint64_t two = V::byte_mask(two_bytes) & V::lane_bits;
        write_table_lanes(out, table, two, code);
        o_ += used + static_cast<size_t>(__builtin_popcountll(two & lanes_before<V>(used)));
        i_ += used;
        return true;
    }

    // Where a narrow block has few table characters and the policy writes
    // a replacement byte: the block with the next (table_lanes_pair), or
    // alone (table_lanes_block); false where neither takes it.
    [[gnu::always_inline]] bool few_table_lanes(const unsigned char *p, reg v, reg stopped,
                                                reg ascii, reg offset, reg syllable, reg plain,
                                                bool all_plain) {
        if constexpr (!with_stops) {
            if (table_lanes_pair(p, v, ascii, offset, syllable, plain))
                return true;
        }
        if (all_plain)
            return false;
        const uint64_t table = lane_bits_of(V::and_not(plain, all_lanes_));
        return __builtin_popcountll(table) <= most_table_lanes &&
               table_lanes_block(p, v, stopped, ascii, offset, syllable, table);
    }

    // This block and the next, with up to most_table_lanes table
    // characters between them, taken as table_lanes_block takes one, and
    // characters the target lacks among them as the replacement byte: where
    // a few symbols come among syllables and ASCII, one step for both,
    // whichever holds them. False (nothing written) where there are more,
    // or a unit the loop takes, or no next block.
    [[gnu::always_inline]] bool table_lanes_pair(const unsigned char *p, reg v, reg ascii,
                                                 reg offset, reg syllable, reg plain) {
        static_assert(4 * lanes <= 64, "the pair's lanes in one byte mask");
        // Two bits of the byte mask a lane: too many in this block alone
        // (a run of symbols) goes on without the next block's work.
        const int other_bits = __builtin_popcountll(~uint64_t{V::byte_mask(plain)} & V::all_bytes);
        if (other_bits > 2 * most_table_lanes || units_ - i_ < 2 * lanes ||
            outlen_ - o_ < 4 * lanes)
            return false;
        const reg w = V::load(p + unit_bytes * lanes);
        const reg ascii_w = ascii_lanes(w, zero_);
        const reg offset_w = V::sub(w, constant<V>(syllable_constant::first));
        const reg syllable_w = V::equal(
            V::saturating_sub(offset_w, constant<V>(syllable_constant::last_offset)), zero_);
        const reg plain_w = V::bit_or(ascii_w, syllable_w);
        unsigned char *const out = out_ + o_;
        if (V::all(V::bit_and(plain, plain_w))) {
            // ASCII and syllables only, as most pairs of Korean text are.
            o_ += V::store_packed(out, packable_codes(syllable, syllable_codes<V>(offset), v),
                                  syllable);
            o_ += V::store_packed(
                out_ + o_, packable_codes(syllable_w, syllable_codes<V>(offset_w), w), syllable_w);
            i_ += 2 * lanes;
            return true;
        }
        const uint64_t table = lane_bits_of(V::and_not(plain, all_lanes_)) |
                               lane_bits_of(V::and_not(plain_w, all_lanes_)) << (2 * lanes);
        uint16_t code[most_table_lanes];
        uint64_t lacking = 0;
        if (__builtin_popcountll(table) > most_table_lanes ||
            table_lane_codes(p, table, 2 * lanes, code, &lacking) != 2 * lanes)
            return false;
        reg two_v = V::and_not(ascii, all_lanes_), two_w = V::and_not(ascii_w, all_lanes_);
        if (lacking != 0) [[unlikely]] {
            // Their replacement byte is one byte.
            two_v = V::and_not(lanes_of_units(v, p, lacking & lanes_before<V>(lanes)), two_v);
            two_w = V::and_not(lanes_of_units(w, p + unit_bytes * lanes, lacking >> (2 * lanes)),
                               two_w);
            replaced_ += static_cast<size_t>(__builtin_popcountll(lacking));
        }
        const size_t bytes_v =
            V::store_packed(out, packable_codes(syllable, syllable_codes<V>(offset), v), two_v);
        const size_t bytes_w = V::store_packed(
            out + bytes_v, packable_codes(syllable_w, syllable_codes<V>(offset_w), w), two_w);
        write_table_lanes(out, table, lane_bits_of(two_v) | lane_bits_of(two_w) << (2 * lanes),
                          code, static_cast<uint8_t>(replacement_));
        o_ += bytes_v + bytes_w;
        i_ += 2 * lanes;
        // A second such pair soon after the first: table characters are
        // dense here. Not where the target lacks some (Western text, whose
        // ASCII pairs go faster in ascii_run).
        if (lacking == 0) {
            if (i_ < dense_until_)
                dense_pairs();
            dense_until_ = i_ + dense_distance;
        }
        return true;
    }

    // After two pairs with table characters close together: the pairs that
    // follow by dense_pair, until one it does not take or quiet_pairs in a
    // row without table characters (prose, whose plain pairs go faster in
    // plain_run). Where symbols and Hanja come in most pairs, whether a
    // pair has any went either way from pair to pair; here no branch asks.
    static constexpr size_t dense_distance = 2 * 2 * lanes;
    static constexpr unsigned quiet_pairs = 4;
    // Lookups every pair makes; a pair with more (up to most_table_lanes)
    // makes the rest in a loop. Most pairs of such text hold one or two:
    // two, or four, fixed lookups made each pair slower than the few
    // branches they save.
    static constexpr int dense_lookups = 1;
    [[gnu::always_inline]] void dense_pairs() {
        unsigned quiet = 0;
        while (units_ - i_ >= 2 * lanes && outlen_ - o_ >= 4 * lanes + 2 && quiet < quiet_pairs) {
            const uint64_t table = dense_pair(in_ + unit_bytes * i_);
            if (table == ~uint64_t{0})
                return;
            quiet = table == 0 ? quiet + 1 : 0;
        }
    }

    // The code of the first table lane in `left` (bit 2k for lane k, which
    // it clears) written over its place in the pair's bytes at `out`, where
    // `two` marks the lanes packed as two bytes; where none is left, the
    // pair's last lane's, written just past the pair's bytes (the room holds
    // two more). Whether the target lacks that character, or the loop takes it.
    [[gnu::always_inline]] static unsigned dense_lane(const unsigned char *p, unsigned char *out,
                                                      uint64_t two, uint64_t &left) {
        const unsigned none = left == 0;
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(left | uint64_t{1} << 63));
        const uint16_t code = code_of_lane(p, bit / 2);
        unsigned char *const at =
            out + bit / 2 + none +
            static_cast<size_t>(__builtin_popcountll(two & ((uint64_t{1} << bit) - 1)));
        at[0] = static_cast<unsigned char>(code >> 8);
        at[1] = static_cast<unsigned char>(code);
        left &= left - 1;
        return static_cast<unsigned>(code == 0) & (none ^ 1);
    }

    // A pair of blocks with at most most_table_lanes table characters, all
    // of them the target's: packed as table_lanes_pair packs them, then
    // dense_lookups lanes written whatever the pair holds (where it holds
    // fewer, its last lane's code into the room after it), so that no
    // branch asks whether the pair has table characters; only a pair with
    // more than that loops over the rest. Returns the pair's table lanes
    // (bit 2k for lane k), or all bits set where it takes nothing (more
    // table characters, or one the target lacks or the loop takes).
    [[gnu::always_inline]] uint64_t dense_pair(const unsigned char *p) {
        const reg v = V::load(p), w = V::load(p + unit_bytes * lanes);
        const reg ascii_v = ascii_lanes(v, zero_), ascii_w = ascii_lanes(w, zero_);
        const reg offset_v = V::sub(v, constant<V>(syllable_constant::first));
        const reg offset_w = V::sub(w, constant<V>(syllable_constant::first));
        const reg last = constant<V>(syllable_constant::last_offset);
        const reg syllable_v = V::equal(V::saturating_sub(offset_v, last), zero_);
        const reg syllable_w = V::equal(V::saturating_sub(offset_w, last), zero_);
        const uint64_t table =
            lane_bits_of(V::and_not(V::bit_or(ascii_v, syllable_v), all_lanes_)) |
            lane_bits_of(V::and_not(V::bit_or(ascii_w, syllable_w), all_lanes_)) << (2 * lanes);
        if (__builtin_popcountll(table) > most_table_lanes)
            return ~uint64_t{0};
        const reg two_v = V::and_not(ascii_v, all_lanes_), two_w = V::and_not(ascii_w, all_lanes_);
        unsigned char *const out = out_ + o_;
        const size_t bytes_v =
            V::store_packed(out, packable_codes(syllable_v, syllable_codes<V>(offset_v), v), two_v);
        const size_t bytes_w = V::store_packed(
            out + bytes_v, packable_codes(syllable_w, syllable_codes<V>(offset_w), w), two_w);
        const uint64_t two = lane_bits_of(two_v) | lane_bits_of(two_w) << (2 * lanes);
        unsigned lacking = 0;
        uint64_t left = table;
        for (int k = 0; k < dense_lookups; ++k)
            lacking |= dense_lane(p, out, two, left);
        // More than most pairs hold.
        while (left != 0)
            lacking |= dense_lane(p, out, two, left);
        if (lacking != 0)
            return ~uint64_t{0};
        o_ += bytes_v + bytes_w;
        i_ += 2 * lanes;
        return table;
    }
    // The lanes of `block`, at `in`, whose unit is that of a lane in `bits`
    // (bit 2k for lane k).
    static reg lanes_of_units(reg block, const unsigned char *in, uint64_t bits) {
        reg same = V::splat(0);
        for (; bits != 0; bits &= bits - 1) {
            const size_t k = static_cast<size_t>(__builtin_ctzll(bits)) / 2;
            same = V::bit_or(
                same,
                V::equal(block, V::splat(static_cast<uint16_t>(load_le16(in + unit_bytes * k)))));
        }
        return same;
    }
    // Bit 2k for each set lane k.
    static uint64_t lane_bits_of(reg mask) { return uint64_t{V::byte_mask(mask)} & V::lane_bits; }

    // The codes of a block with table characters, and the lanes before the
    // first unit the blocks do not take (`used`); false where that is the
    // first.
    [[gnu::always_inline]] bool table_block(const unsigned char *p, reg v, reg stopped, reg ascii,
                                            reg offset, reg syllable, reg plain, size_t &used,
                                            reg &codes, reg &two_bytes) {
        reg code;
        if constexpr (V::wide_blocks) {
            // ASCII and syllables by arithmetic (none where no syllable
            // comes, as in a run of symbols), table characters from the table.
            const reg ascii_code = V::bit_and(ascii, v);
            const reg plain_code =
                V::any(syllable)
                    ? V::bit_or(V::bit_and(syllable, syllable_codes<V>(offset)), ascii_code)
                    : ascii_code;
            code = with_table_codes<V>(p, v, plain_code,
                                       V::byte_mask(V::and_not(plain, all_lanes_)) & V::lane_bits);
        } else {
            code = table_codes<V>(p);
        }
        // No code (U+0000 has one), or a stop: not for the blocks, unless
        // it is a character the target lacks and there is a replacement
        // byte.
        const reg no_code = V::and_not(V::equal(v, zero_), V::equal(code, zero_));
        reg other = V::bit_or(no_code, stopped);
        if (V::any(other)) {
            if (replacing()) {
                const reg lacking = V::and_not(V::bit_or(stopped, loop_lanes<V>(v)), no_code);
                other = V::and_not(lacking, other);
                code = V::bit_or(code, V::bit_and(lacking, V::splat(replacement_)));
                used = V::leading_lanes(V::and_not(other, all_lanes_));
                replaced_ += V::count_lanes(lacking, used);
            } else {
                used = V::leading_lanes(V::and_not(other, all_lanes_));
            }
            if (used == 0)
                return false;
        }
        two_bytes = V::and_not(V::equal(V::bit_and(code, high_bits_), zero_), all_lanes_);
        codes = V::bit_or(V::bit_and(two_bytes, swap_bytes<V>(code)),
                          V::and_not(two_bytes, V::template shift_left<8>(code)));
        return true;
    }

    generic_iconv_state *const st_;
    const run_request &r_;
    const uint16_t replacement_;
    const reg zero_ = V::splat(0);
    const reg all_lanes_ = V::splat(0xFFFF);
    const reg high_bits_ = V::splat(0xFF80);
    const stop_units stops_;
    const reg stop0_, stop1_, stop2_;
    const bool one_by_one_;
    // Copies, since stores through the byte pointer could alias the request.
    const unsigned char *const in_;
    unsigned char *const out_;
    const size_t units_, outlen_;
    size_t i_ = 0, o_ = 0, replaced_ = 0;
    // Table characters came at most dense_distance units before this.
    size_t dense_until_ = 0;
};

template <class V, bool with_stops, bool replaces>
[[gnu::noinline]] run_result convert_plain_blocks(generic_iconv_state *st, const run_request &r,
                                                  uint16_t replacement) {
    return plain_blocks<V, with_stops, replaces>(st, r, replacement).run();
}

// Where a kernel has an instance for a replacement byte: the other, for
// every policy, compiled without regard to the one value its caller passes,
// so that its code, and its place in the module, do not change with the
// first's (its loops are that sensitive).
template <class V, bool with_stops>
#if __has_cpp_attribute(gnu::noipa)
[[gnu::noipa]]
#else
[[gnu::noinline]]  // as the other instances, where the compiler lacks it
#endif
run_result
convert_any_policy_blocks(generic_iconv_state *st, const run_request &r, uint16_t replacement) {
    return plain_blocks<V, with_stops, false>(st, r, replacement).run();
}

template <class V, bool with_stops>
run_result convert_by_replacement(generic_iconv_state *st, const run_request &r,
                                  uint16_t replacement) {
    if constexpr (looks_up_few_lanes<V>) {
        if (replacement == 0)
            return convert_any_policy_blocks<V, with_stops>(st, r, replacement);
        return convert_plain_blocks<V, with_stops, true>(st, r, replacement);
    }
    return convert_plain_blocks<V, with_stops, false>(st, r, replacement);
}

template <class V>
run_result convert_blocks(generic_iconv_state *st, const run_request &r) {
    const uint16_t replacement = replacement_byte(r);
    return stop_units_of(r).any ? convert_by_replacement<V, true>(st, r, replacement)
                                : convert_by_replacement<V, false>(st, r, replacement);
}

}  // namespace icv::fastpath::ucs2le_johap92
