// How often the detector names the right set, per set and length band, on
// texts made from a fixed seed. Prints the table; fails only below the goals:
// 99 % from 100 bytes on, 95 % below, and no Western or binary file ever
// called a Korean set.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "johap92conv/icv_host.hpp"
#include "tests/detect/corpus.h"

namespace {

using namespace icv::test;

struct band {
    size_t low, high;
    const char *label;
    int files;
};

constexpr band bands[] = {
    {12, 48, "12-48 B", 400},
    {49, 99, "49-99 B", 300},
    {100, 1023, "100 B-1 KB", 300},
    {1024, 30 * 1024, "1-30 KB", 60},
};

using encoder = std::function<std::string(uint32_t)>;

// Korean prose in one set: characters appended while they fit in `length`.
std::string korean_file(prose_writer &w, size_t length, double outside, const encoder &encode,
                        bool needs_outside) {
    // Each character here encodes to at least one byte, so `length` characters are enough to fill
    // the file in any of the sets.
    std::vector<uint32_t> text = w.korean(length, outside);
    if (needs_outside) {
        const auto &others = ksx1001_data::get().other_syllables();
        // At 10 % a short file could hold no outside syllable; its bytes would then be plain
        // EUC-KR and the expected name wrong. What lies below 0xAC00 in this text is ASCII, so the
        // comparison finds the first syllable.
        for (uint32_t &u : text)
            if (u >= 0xAC00) {
                u = others[w.rng()() % others.size()];
                break;
            }
    }
    std::string bytes;
    for (const uint32_t u : text) {
        const std::string c = encode(u);
        // Stops before a character that does not fit, so a file may fall short of `length` but
        // does not end inside a character: two-byte syllables alone fill 12 of 13 bytes.
        if (bytes.size() + c.size() > length)
            break;
        bytes += c;
    }
    return bytes;
}

struct test_set {
    const char *name;      // for the table
    const char *expected;  // what the detector must say
    std::function<std::string(prose_writer &, size_t)> make;
};

std::vector<test_set> test_sets() {
    const ksx1001_data &data = ksx1001_data::get();
    const auto korean = [](double outside, encoder e, bool needs_outside = false) {
        // The settings and the encoder are captured by copy because the returned maker is called
        // long after this lambda's parameters are gone.
        return
            [=](prose_writer &w, size_t n) { return korean_file(w, n, outside, e, needs_outside); };
    };
    // Capturing by reference holds after the return, since get() hands out a static object.
    const encoder euc = [&data](uint32_t u) { return data.euc_kr(u); };
    const encoder uhc = [&data](uint32_t u) { return data.cp949(u); };
    return {
        {"JOHAP92, the 2350 syllables", "JOHAP92", korean(0, johab)},
        {"JOHAP92, 10 % other syllables", "JOHAP92", korean(0.1, johab)},
        {"EUC-KR", "EUC-KR", korean(0, euc)},
        {"CP949, 10 % other syllables", "CP949", korean(0.1, uhc, true)},
        {"UTF-8", "UTF-8", korean(0.05, utf8)},
        {"UTF-16LE, no mark", "UTF-16LE", korean(0.05, [](uint32_t u) { return utf16(u, false); })},
        {"UTF-16BE, no mark", "UTF-16BE", korean(0.05, [](uint32_t u) { return utf16(u, true); })},
        {"Western Latin-1", "unknown",
         [](prose_writer &w, size_t n) { return w.western(n, false); }},
        {"Western CP1252", "unknown", [](prose_writer &w, size_t n) { return w.western(n, true); }},
        {"binary data", "unknown", [](prose_writer &w, size_t n) { return w.binary(n); }},
    };
}

bool is_korean_set(const std::string &set) {
    return set == "JOHAP92" || set == "EUC-KR" || set == "CP949";
}

TEST(DetectorAccuracy, MeetsTheGoalsForEverySetAndLength) {
    // One generator serves all sets and bands in turn, so adding a set or a band, or changing a
    // file count, alters the texts drawn after it.
    prose_writer w(20261229);
    std::ostringstream table;
    table << "| Set | 12-48 B | 49-99 B | 100 B-1 KB | 1-30 KB |\n|---|---|---|---|---|\n";
    for (const test_set &set : test_sets()) {
        table << "| " << set.name;
        for (const band &b : bands) {
            int right = 0;
            std::map<std::string, int> wrong;
            for (int i = 0; i < b.files; ++i) {
                // Gives low + 1 to high: 13 to 48 for the first band, so a file of two-byte codes
                // left one byte short still has 12.
                const size_t length = b.low + 1 + w.rng()() % (b.high - b.low);
                const std::string file = set.make(w, length);
                const icv::detection found = icv::detect(file);
                if (found.set == set.expected) {
                    ++right;
                    continue;
                }
                ++wrong[found.set];
                // Other wrong names only lower the share; a Korean name for Western or binary data
                // fails the test by itself, however good the share is.
                if (std::string(set.expected) == "unknown") {
                    EXPECT_FALSE(is_korean_set(found.set))
                        << set.name << " called " << found.set << ": " << found.reason;
                }
            }
            const double share = 100.0 * right / b.files;
            char cell[32];
            std::snprintf(cell, sizeof cell, " | %.1f %%", share);
            table << cell;
            // The file counts decide how many misses are allowed: 20 of 400 at 95 %, 3 of 300 at
            // 99 %, and none of 60, since 59 right is only 98.3 %.
            const double goal = b.low >= 100 ? 99 : 95;
            std::string mistakes;
            for (const auto &[name, n] : wrong)
                mistakes += " " + name + " " + std::to_string(n);
            EXPECT_GE(share, goal) << set.name << ", " << b.label << ":" << mistakes;
        }
        table << " |\n";
    }
    std::cout << table.str();
}

}  // namespace
