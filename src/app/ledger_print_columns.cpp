#include "ledger_print_columns.h"

#include <algorithm>

namespace fenvara {

namespace {

// Raises the columns of one yield from their least width towards their widest with the width
// left; when it is not enough for all, each gets the same share of what it lacks.
double widen(const std::vector<column_need>& needs, std::vector<double>& widths, column_yield yield,
             double left) {
    double lacking = 0;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (needs[i].yield == yield) {
            lacking += needs[i].widest - widths[i];
        }
    }
    if (lacking <= 0) {
        return left;
    }
    const double share = std::min(1.0, left / lacking);
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (needs[i].yield == yield) {
            widths[i] += (needs[i].widest - widths[i]) * share;
        }
    }
    return left - lacking * share;
}

} // namespace

std::optional<std::vector<double>> fit_columns(const std::vector<column_need>& needs,
                                               double page_width) {
    std::vector<double> widths;
    double used = 0;
    for (const column_need& need : needs) {
        const double width =
            need.yield == column_yield::never ? need.widest : std::min(need.least, need.widest);
        widths.push_back(width);
        used += width;
    }
    if (used > page_width) {
        return std::nullopt;
    }
    double left = widen(needs, widths, column_yield::after_note, page_width - used);
    left = widen(needs, widths, column_yield::first, left);
    const auto notes = std::count_if(needs.begin(), needs.end(), [](const column_need& need) {
        return need.yield == column_yield::first;
    });
    if (notes > 0 && left > 0) {
        for (std::size_t i = 0; i < needs.size(); ++i) {
            if (needs[i].yield == column_yield::first) {
                widths[i] += left / static_cast<double>(notes);
            }
        }
    }
    return widths;
}

} // namespace fenvara
