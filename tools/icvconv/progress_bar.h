// A progress line on standard error: bytes done, rate and, when the size is
// known, a bar and the time left. Redrawn a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace icvconv {

// Shown without being asked for only for files this large, on a terminal.
inline constexpr uint64_t automatic_progress_threshold = 64ull * 1024 * 1024;

class progress_bar {
  public:
    using clock = std::chrono::steady_clock;

    progress_bar(std::string name, std::optional<uint64_t> total);
    progress_bar(const progress_bar &) = delete;
    progress_bar &operator=(const progress_bar &) = delete;
    ~progress_bar() { finish(); }

    void update(uint64_t done);
    // Draws the final state and ends the line, so that later messages start
    // on a clean one.
    void finish();

    // The line for `done` bytes after `elapsed`, without the carriage return.
    static std::string render(const std::string &name, uint64_t done, std::optional<uint64_t> total,
                              clock::duration elapsed);

  private:
    void draw(uint64_t done);

    std::string name_;
    std::optional<uint64_t> total_;
    uint64_t done_ = 0;
    clock::time_point start_;
    clock::time_point last_draw_;
    size_t drawn_width_ = 0;
    bool finished_ = false;
};

}  // namespace icvconv
