// Drives one conversion over a text cut into calls, the way a careful caller
// does: on E2BIG it keeps what was written and calls again with the rest,
// giving more room only when a call could make no progress at all; at the
// end it resets with output until the reset succeeds.
#pragma once

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/restore/conversion.h"

namespace icv::test {

// UCS-2 code units cut at the given positions (ascending, inside the text).
inline std::vector<std::u16string> cut(const std::u16string &units, const std::vector<size_t> &at) {
    std::vector<std::u16string> pieces;
    size_t from = 0;
    for (const size_t to : at) {
        pieces.push_back(units.substr(from, to - from));
        from = to;
    }
    pieces.push_back(units.substr(from));
    return pieces;
}

// Every way to cut a text of `length` units into `calls` non-empty calls.
inline std::vector<std::vector<size_t>> all_cuts(size_t length, size_t calls) {
    std::vector<std::vector<size_t>> result;
    std::vector<size_t> current;
    auto extend = [&](auto &self, size_t from) -> void {
        if (current.size() + 1 == calls) {
            result.push_back(current);
            return;
        }
        for (size_t at = from + 1; at + (calls - current.size() - 1) <= length; ++at) {
            current.push_back(at);
            self(self, at);
            current.pop_back();
        }
    };
    if (calls >= 1 && calls <= length)
        extend(extend, 0);
    return result;
}

inline std::string describe(const std::vector<std::u16string> &pieces) {
    std::string s;
    for (const auto &piece : pieces) {
        if (!s.empty())
            s.append(" | ");
        for (const char16_t u : piece) {
            if (u >= 0x20 && u < 0x7F) {
                s.push_back(static_cast<char>(u));
            } else {
                s.push_back('<');
                s.append(std::to_string(static_cast<unsigned>(u)));
                s.push_back('>');
            }
        }
    }
    return s;
}

struct stream_result {
    bytes output;  // of every call and the final reset
    // Pieces at whose start the held characters were written and then the
    // piece's first character did not fit: the call after that one starts
    // afresh, with no held characters, at that first character.
    std::vector<size_t> released_at;
};

// Everything the conversion wrote for `pieces` plus the final reset. Any
// failure other than E2BIG, a failed call that wrote part of its output, or
// a reset that fails after writing, throws.
inline stream_result stream_through(const conversion &c, const std::vector<std::u16string> &pieces,
                                    size_t room) {
    stream_result s;
    for (size_t piece_no = 0; piece_no < pieces.size(); ++piece_no) {
        bytes rest = le(pieces[piece_no]);
        size_t this_room = room;
        while (!rest.empty()) {
            const bool held_before = c.state().pending_count != 0;
            const call_result r = c.feed(rest, this_room);
            s.output = s.output + r.output;
            rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(r.consumed));
            if (!r.failed()) {
                if (!rest.empty())
                    throw std::logic_error("call succeeded with input left");
                break;
            }
            if (r.error != E2BIG)
                throw std::logic_error("call failed with errno " + std::to_string(r.error));
            const bool stuck = r.consumed == 0 && r.output.empty();
            if (held_before && r.consumed == 0 && !stuck)
                s.released_at.push_back(piece_no);
            this_room = stuck ? this_room * 2 + 1 : room;
        }
    }
    for (size_t reset_room = room;; reset_room = reset_room * 2 + 1) {
        const call_result r = c.flush(reset_room);
        s.output = s.output + r.output;
        if (!r.failed())
            break;
        if (r.error != E2BIG || !r.output.empty() || r.room_left != reset_room)
            throw std::logic_error("reset failed other than cleanly with E2BIG");
    }
    return s;
}

}  // namespace icv::test
