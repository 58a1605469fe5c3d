/*
 * Keeps one terminal line up to date while a count of bytes grows. update() stores the count and
 * redraws once the interval since the last draw has passed; draw() has render() build the text,
 * then adds padding and a carriage return so that it overwrites the line before it. finish() draws
 * the stored count a last time and ends the line; a second call, such as the destructor's, does
 * nothing.
 */
#include "tools/icvconv/progress_bar.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/icvconv/diagnostics.h"

namespace icvconv {
namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(200);
constexpr size_t bar_width = 30;

// Divides by 1024 until the value is below it or the units run out: 1536 gives "1.5 KiB", while
// 2048 TiB stays "2048.0 TiB".
std::string human_bytes(double bytes) {
    constexpr std::array<const char *, 5> units{"B", "KiB", "MiB", "GiB", "TiB"};
    size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < units.size()) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

// Rounds to the nearest second first, so 59.6 becomes "1:00"; 3725 becomes "1:02:05".
std::string clock_time(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace

progress_bar::progress_bar(std::string name, std::optional<uint64_t> total)
    : name_(printable(name)), total_(total), start_(clock::now()), last_draw_(start_) {}

std::string progress_bar::render(const std::string &name, uint64_t done,
                                 std::optional<uint64_t> total, clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string line = name;
    line.append(" ");
    if (total && *total > 0) {
        // Capped at 1 because `done` may pass the total; otherwise `bar_width - filled` would wrap
        // around below.
        const double fraction = std::min(1.0, static_cast<double>(done) / *total);
        const auto filled = static_cast<size_t>(fraction * bar_width);
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
        line.append("[").append(filled, '#').append(bar_width - filled, '.').append("] ");
        line.append(percent).append("  ").append(human_bytes(done));
        line.append(" / ").append(human_bytes(*total));
    } else {
        line.append(human_bytes(done));
    }
    line.append("  ").append(human_bytes(rate)).append("/s");
    // `done < *total` keeps the unsigned subtraction from wrapping, and a zero rate would divide
    // by zero.
    if (total && rate > 0 && done < *total)
        line.append("  ").append(clock_time((*total - done) / rate)).append(" left");
    return line;
}

void progress_bar::draw(uint64_t done) {
    std::string line = render(name_, done, total_, clock::now() - start_);
    const size_t width = line.size();
    // A shorter line would leave the tail of the previous one visible: after 60 characters, a line
    // of 55 gets five spaces.
    if (width < drawn_width_)
        line.append(drawn_width_ - width, ' ');
    drawn_width_ = width;
    line.insert(0, 1, '\r');
    write_stderr(line);
}

void progress_bar::update(uint64_t done) {
    // Stored before the early return, so finish() shows the newest count even when its redraw was
    // skipped.
    done_ = done;
    const auto now = clock::now();
    if (finished_ || now - last_draw_ < redraw_interval)
        return;
    last_draw_ = now;
    draw(done);
}

void progress_bar::finish() {
    if (finished_)
        return;
    finished_ = true;
    draw(done_);
    write_stderr("\n");
}

}  // namespace icvconv
