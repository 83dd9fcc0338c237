#include "ignorable_code_points.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace fenvara {

namespace {

struct code_range {
    char32_t first;
    char32_t last;
};

// The property's ranges as Unicode's DerivedCoreProperties.txt lists them, adjacent ranges joined,
// in ascending order.
constexpr std::array<code_range, 17> default_ignorable_ranges{{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x061C, 0x061C},   // Arabic letter mark
    {0x115F, 0x1160},   // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},   // Khmer inherent vowels
    {0x180B, 0x180F},   // Mongolian free variation selectors and vowel separator
    {0x200B, 0x200F},   // zero-width blank, joiners, direction marks
    {0x202A, 0x202E},   // direction embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, isolates, deprecated format controls
    {0x3164, 0x3164},   // Hangul filler
    {0xFE00, 0xFE0F},   // variation selectors 1 to 16
    {0xFEFF, 0xFEFF},   // zero-width no-break blank
    {0xFFA0, 0xFFA0},   // half-width Hangul filler
    {0xFFF0, 0xFFF8},   // kept for more specials
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical beams, ties, slurs and phrases
    {0xE0000, 0xE0FFF}, // tag characters, variation selectors 17 to 256 and the rest of the plane's
                        // first block
}};

static_assert(std::ranges::is_sorted(default_ignorable_ranges, {}, &code_range::first));

} // namespace

bool is_default_ignorable(char32_t code) {
    const auto after =
        std::ranges::upper_bound(default_ignorable_ranges, code, {}, &code_range::first);
    return after != default_ignorable_ranges.begin() && code <= std::prev(after)->last;
}

} // namespace fenvara
