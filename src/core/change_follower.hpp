// Which controls of a window changed since a shell last brought their
// widgets in line, from the form's log: a tick that only turns the status
// line's colour touches that one widget, and the others are not looked at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "form.hpp"

namespace tarvix {

class ChangeFollower {
public:
    // The rows changed or announced since the last call, in row order; every
    // row when `all` (the toolkit may have changed widgets on its own), for
    // another form, or when more changed than the log keeps.
    std::vector<std::size_t> changed(const Form& form, bool all) {
        const ChangeLog& log = form.changeLog();
        std::vector<std::size_t> rows;
        if (!all && &form == form_ && log.since(seen_, [&rows](std::size_t row) { rows.push_back(row); })) {
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        } else {
            rows.resize(form.controlCount());
            std::iota(rows.begin(), rows.end(), std::size_t{0});
        }
        form_ = &form;
        seen_ = log.count();
        return rows;
    }

private:
    const Form* form_ = nullptr;
    std::uint64_t seen_ = 0;
};

}  // namespace tarvix
