#pragma once

#include <optional>
#include <vector>

namespace fenvara {

// How readily a printed column gives up width when the page is too narrow for every text whole.
enum class column_yield {
    never,      // amounts, dates, card numbers: always printed whole
    after_note, // names that are cut only once the note is down to its least width
    first,      // the note: first to be cut, and the one that takes what width is left over
};

struct column_need {
    column_yield yield = column_yield::never;
    double widest = 0; // the width that shows every text of the column whole
    double least = 0;  // the width below which a column that yields is not made
};

// The widths of the columns on a page of the given width, in the order given: every column that
// never yields at its widest, the others between their least and widest, the note first to give
// way; width left over goes to the note. None when the columns that never yield, with the others
// at their least, are wider than the page.
std::optional<std::vector<double>> fit_columns(const std::vector<column_need>& needs,
                                               double page_width);

} // namespace fenvara
