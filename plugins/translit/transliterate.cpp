// The plug-in's one entry point: the engine hands it a character JOHAP92
// lacks and writes back what it returns. Constant data only, so any number
// of conversions may call it at once.
#include <type_traits>

#include "generic_iconv/generic_iconv.h"
#include "plugins/translit/translit_table.h"

extern "C" ICV_EXPORT int transliterate(uint32_t *result, size_t *result_len, const uint32_t *ucs4,
                                        size_t ucs4_len) {
    using namespace icv::translit;
    // One character is one value; a longer sequence is not ours to split.
    if (result == nullptr || result_len == nullptr || ucs4 == nullptr ||
        ucs4_len != sizeof(uint32_t))
        return 0;
    const translit_entry *entry = find_entry(table, ucs4[0]);
    if (entry == nullptr)
        return 0;
    const std::span<const uint16_t> text = table.values.subspan(entry->first, entry->count);
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = text[i];
    *result_len = text.size() * sizeof(uint32_t);
    return 1;
}

static_assert(std::is_same_v<decltype(&transliterate), icv_transliterate_fn>,
              "the engine calls the plug-in through icv_transliterate_fn");
