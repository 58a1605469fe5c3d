// What reading JOHAP92 must give, worked out here from the data file, the
// Johab code rules and Unicode's own jamo names, without the codec or the
// generator.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace icv::test {

// How the reader must take one sequence of one or two bytes.
enum class sequence_class {
    ascii,                // one byte below 0x80
    lone_lead,            // a lead byte and nothing after it
    starts_nothing,       // a byte from 0x80 on that leads no character
    syllable,             // a Hangul code of a whole syllable
    fill_jamo,            // a Hangul code of one jamo between two fill fields
    hangul_no_character,  // any other Hangul lead byte and trail byte
    user_defined,         // lead 0xD8, a trail byte the writer uses
    symbol,               // an assigned symbol keyed by its standard value
    symbol_own_key,       // one of the ten symbols keyed by another value
    row4_jamo,            // the Hangul letters of row 4
    later_addition,       // row 2 cells 70 to 72, not in the 1992 edition
    symbol_unassigned,    // any other symbol position
    hanja,                // an assigned Hanja position
    bad_trail,            // lead 0xD8 on, a trail byte the writer never uses
};

std::string name_of(sequence_class c);

struct expected_reading {
    sequence_class kind;
    std::optional<uint32_t> value;  // the character, where the sequence is one
};

// A lead byte with a trail byte (two bytes), or a single byte (`trail` empty).
expected_reading expected_read(uint32_t lead, std::optional<uint32_t> trail);

// The compatibility jamo of every fill-field code: 19 initials, 21 vowels and
// 27 finals, found by the names Unicode gives the jamo.
const std::map<uint32_t, uint32_t> &fill_jamo_codes();

}  // namespace icv::test
