#pragma once

namespace fenvara {

// Unicode's Default_Ignorable_Code_Point property: the code points that a text shows nothing of
// unless it supports them (variation selectors, the combining grapheme joiner, the Hangul
// fillers, format controls and the code points kept for more of them). Qt has no test for it.
bool is_default_ignorable(char32_t code);

} // namespace fenvara
