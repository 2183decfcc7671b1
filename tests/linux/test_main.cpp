// Runs the Qt Test suites of the Linux program on the offscreen platform:
//   linux_tests [SUITE] [Qt Test options]
// With a suite name only that suite runs; ctest starts each one by itself.
#include <QTest>

#include <cstring>
#include <memory>

#include "application.hpp"
#include "harness.hpp"
#include "suites.hpp"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvix::qt::Application app(argc, argv);
    std::unique_ptr<tarvix::test::ActivateOnShow> activation;
    if (tarvix::test::onWayland()) activation = std::make_unique<tarvix::test::ActivateOnShow>();
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char*> args{argv[0]};
    for (int i = only ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
    int failed = 0;
    bool ran = false;
    for (const auto& [name, make] : tarvix::test::suites()) {
        if (only && std::strcmp(only, name) != 0) continue;
        ran = true;
        const auto suite = make();
        failed += QTest::qExec(suite.get(), static_cast<int>(args.size()), args.data());
    }
    if (!ran) {
        std::fprintf(stderr, "no suite %s\n", only);
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
