#include "tools/icvconv/unicode_forms.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace icvconv {
namespace {

constexpr unicode_form forms[] = {
    {"UCS-2LE", "\xFF\xFE", 2},
    {"UTF-16LE", "\xFF\xFE", 2},
    {"UTF-16BE", "\xFE\xFF", 2},
    {"UTF-8", "\xEF\xBB\xBF", 1},
};
constexpr unicode_form utf16_little = forms[1];
constexpr unicode_form utf16_big = forms[2];

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

const unicode_form *unicode_form_of(std::string_view set) {
    for (const unicode_form &f : forms)
        if (same_ignoring_case(f.set, set))
            return &f;
    return nullptr;
}

const unicode_form &utf16_form_for(std::span<const char> start) {
    const bool little = start.size() >= 2 && std::memcmp(start.data(), "\xFF\xFE", 2) == 0;
    return little ? utf16_little : utf16_big;
}

bool inner_mark_counter::mark_at(std::span<const char> bytes, size_t at) const {
    const std::string_view mark = form_->mark;
    return at + mark.size() <= bytes.size() &&
           std::memcmp(bytes.data() + at, mark.data(), mark.size()) == 0;
}

void inner_mark_counter::scan(std::span<const char> bytes) {
    if (!decided_) {
        // "UTF-16" takes its order from its first two bytes.
        form_ = same_ignoring_case(set_, "UTF-16") ? &utf16_form_for(bytes) : unicode_form_of(set_);
        decided_ = true;
    }
    if (form_ == nullptr)
        return;
    const size_t unit = form_->unit;
    const auto counts_at = [&](uint64_t offset, std::span<const char> in, size_t at) {
        // The first character of the input is no inner mark.
        return offset != 0 && offset % unit == 0 && mark_at(in, at);
    };
    // Marks that start in the previous scan's last bytes and end here.
    std::string joined = tail_;
    joined.append(bytes.data(), std::min(bytes.size(), form_->mark.size()));
    const uint64_t joined_start = offset_ - tail_.size();
    for (size_t at = 0; at < tail_.size(); ++at)
        if (counts_at(joined_start + at, joined, at))
            ++count_;
    const char lead = form_->mark[0];
    const char *const end = bytes.data() + bytes.size();
    for (const char *p = bytes.data();
         (p = static_cast<const char *>(std::memchr(p, lead, static_cast<size_t>(end - p)))); ++p) {
        const auto at = static_cast<size_t>(p - bytes.data());
        if (counts_at(offset_ + at, bytes, at))
            ++count_;
    }
    // Keep what may begin a mark that the next scan completes.
    const size_t keep = form_->mark.size() - 1;
    if (bytes.size() >= keep) {
        tail_.assign(end - keep, keep);
    } else {
        tail_.append(bytes.data(), bytes.size());
        tail_.erase(0, tail_.size() > keep ? tail_.size() - keep : 0);
    }
    offset_ += bytes.size();
}

}  // namespace icvconv
