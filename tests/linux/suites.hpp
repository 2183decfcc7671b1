// The test suites of this program register themselves here.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarvix::test {

using SuiteList = std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>>;

inline SuiteList& suites() {
    static SuiteList list;
    return list;
}

template <class Suite>
struct RegisterSuite {
    explicit RegisterSuite(const char* name) {
        suites().emplace_back(name, [] { return std::make_unique<Suite>(); });
    }
};

}  // namespace tarvix::test
