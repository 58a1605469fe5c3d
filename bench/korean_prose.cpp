#include "bench/korean_prose.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace icv::bench {
namespace {

// The syllables that make most of Korean text, roughly most frequent first:
// endings, particles and the syllables of the commonest words.
constexpr std::u16string_view frequent_syllables =
    u"이다는의에하고을가지기서한로리사자대도인아어나시정수일해적으를들부전게장국있주제상라과화"
    u"보우스성공동니소원거경여없연만요관중비내학생무오방그문위세개면신조치구때되유실마발분러저것"
    u"물식회모선산음미진교업계본결민간말안당행통명두날데속현바표했었였며운체합까알심건근년월각금"
    u"차단재후점용영반양째야네히변품약호김감강열외박별배복불석설종직집천최출친태토판평포피필향형"
    u"활효된될할함입받많같않와왔더또곳듯번님씨너좋던습니왜얼굴손눈길집뒤앞속밤물빛꽃잘못늘새옛";

// A word's number of syllables, 1 to 4, in proportion to these weights.
constexpr std::array<unsigned, 4> word_length_weights{10, 30, 33, 27};

// Of every thousand words: numbers, words of Latin letters, symbols or Hanja.
constexpr unsigned numbers_per_mille = 30, latin_per_mille = 10, symbols_per_mille = 5;

// A syllable of rank r weighs 1 / (r + rank_offset), scaled: the commonest
// makes about 4 % of the syllables and the hundred commonest half.
constexpr double rank_offset = 3.7, weight_scale = 1e9;

unsigned below(std::mt19937 &rng, unsigned n) {
    return std::uniform_int_distribution<unsigned>(0, n - 1)(rng);
}

unsigned word_length(std::mt19937 &rng) {
    unsigned pick = below(rng, 100);
    unsigned length = 1;
    for (const unsigned weight : word_length_weights) {
        if (pick < weight)
            return length;
        pick -= weight;
        ++length;
    }
    return length - 1;
}

}  // namespace

std::vector<uint16_t> syllables_by_frequency(const std::vector<uint16_t> &available) {
    std::vector<uint16_t> ordered;
    const auto offered = [&](uint16_t s) {
        return std::binary_search(available.begin(), available.end(), s) &&
               std::find(ordered.begin(), ordered.end(), s) == ordered.end();
    };
    for (const char16_t s : frequent_syllables)
        if (offered(s))
            ordered.push_back(s);
    for (const uint16_t s : available)
        if (offered(s))
            ordered.push_back(s);
    return ordered;
}

korean_prose::korean_prose(std::vector<uint16_t> syllables, std::vector<uint16_t> symbols)
    : syllables_(std::move(syllables)), symbols_(std::move(symbols)) {
    uint64_t sum = 0;
    for (size_t rank = 0; rank < syllables_.size(); ++rank) {
        sum += static_cast<uint64_t>(weight_scale / (static_cast<double>(rank) + rank_offset));
        cumulative_.push_back(sum);
    }
}

uint16_t korean_prose::syllable(std::mt19937 &rng) const {
    const uint64_t pick = std::uniform_int_distribution<uint64_t>(0, cumulative_.back() - 1)(rng);
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), pick);
    return syllables_[static_cast<size_t>(at - cumulative_.begin())];
}

void korean_prose::append_hangul_word(std::mt19937 &rng, std::vector<uint16_t> &text) const {
    for (unsigned n = word_length(rng); n > 0; --n)
        text.push_back(syllable(rng));
}

// A year, a count or an amount, now and then with its unit after it.
void korean_prose::append_number(std::mt19937 &rng, std::vector<uint16_t> &text) const {
    for (unsigned n = 1 + below(rng, 4); n > 0; --n)
        text.push_back(static_cast<uint16_t>('0' + below(rng, 10)));
    if (below(rng, 2) == 0)
        text.push_back(syllable(rng));
}

void korean_prose::append_after_word(std::mt19937 &rng, std::vector<uint16_t> &text) {
    if (words_left_in_sentence_ == 0) {
        words_left_in_sentence_ = 4 + below(rng, 11);
        const unsigned end = below(rng, 20);
        text.push_back(end == 0 ? u'?' : end == 1 ? u'!' : u'.');
        text.push_back(below(rng, 8) == 0 ? u'\n' : u' ');
        return;
    }
    --words_left_in_sentence_;
    if (below(rng, 16) == 0)
        text.push_back(u',');
    text.push_back(u' ');
}

void korean_prose::append_word(std::mt19937 &rng, std::vector<uint16_t> &text) {
    const unsigned kind = below(rng, 1000);
    if (kind < numbers_per_mille) {
        append_number(rng, text);
    } else if (kind < numbers_per_mille + latin_per_mille) {
        for (unsigned n = 2 + below(rng, 5); n > 0; --n)
            text.push_back(static_cast<uint16_t>('a' + below(rng, 26)));
    } else if (kind < numbers_per_mille + latin_per_mille + symbols_per_mille) {
        for (unsigned n = 1 + below(rng, 2); n > 0; --n)
            text.push_back(symbols_[below(rng, static_cast<unsigned>(symbols_.size()))]);
    } else {
        append_hangul_word(rng, text);
    }
    append_after_word(rng, text);
}

}  // namespace icv::bench
