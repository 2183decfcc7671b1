// Which controls of a window changed since a shell last brought their
// widgets in line, by each control's changes(): a tick that only turns the
// status line's colour touches that one widget, not all of them.
#pragma once

#include <cstddef>
#include <vector>

#include "form.hpp"

namespace tarvix {

class ChangeFollower {
public:
    // The rows changed since the last call, in row order; every row when
    // `all` (the toolkit may have changed widgets on its own).
    std::vector<std::size_t> changed(const Form& form, bool all) {
        seen_.resize(form.controlCount(), 0);
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < form.controlCount(); ++row) {
            const unsigned changes = form.control(row).changes();
            if (!all && changes == seen_[row]) continue;
            seen_[row] = changes;
            rows.push_back(row);
        }
        return rows;
    }

private:
    std::vector<unsigned> seen_;
};

}  // namespace tarvix
