// The whole program as a user runs it: the real windows, the real timers and
// the real Linux platform, whose calls reach python3-dbusmock's logind on a
// private system bus. A short countdown must end in exactly one logind call
// and the end of the program.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app.hpp"
#include "bus_harness.hpp"
#include "linux_platform.hpp"
#include "shell.hpp"
#include "test_main.hpp"
#include "user_input.hpp"

namespace tarvix::test {

class LogindRunTest : public QObject {
    Q_OBJECT
private slots:
    void aCountdownEndsInOneLogindCallAndTheEnd_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("objectPath");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("args");
        QTest::newRow("Neustart") << "Neustart" << kLogindPath << "Reboot" << QVariantList{true};
        QTest::newRow("Computer Sperren") << "Computer Sperren" << kLogindSession << "Lock" << QVariantList{};
    }

    void aCountdownEndsInOneLogindCallAndTheEnd() {
        QFETCH(QString, mode);
        QFETCH(QString, objectPath);
        QFETCH(QString, method);
        QFETCH(QVariantList, args);
        const auto logind = DBusMock::logind();

        linux::LinuxPlatform platform;
        App app(platform);
        qt::Shell shell(app);
        platform.setDialogHost(&shell);
        shell.start();

        auto widget = [&](std::string_view name) {
            qt::FormWidget* w = shell.window(WindowId::Main);
            return w ? w->control(mainWindow().rowOf(name)) : nullptr;
        };
        // The splash gives way on its own timer; then the user sets 3 s and starts.
        QTRY_VERIFY_WITH_TIMEOUT(widget("cmd_start") != nullptr, 5000);
        chooseByKeys(qobject_cast<QComboBox*>(widget("cmbmodus")), mode);
        typeOver(qobject_cast<QLineEdit*>(widget("txtSek")), "3");
        QTest::mouseClick(widget("cmd_start"), Qt::LeftButton);

        bool timedOut = false;
        QTimer::singleShot(15000, [&] {
            timedOut = true;
            QCoreApplication::exit(-1);
        });
        const int result = shell.run();
        platform.setDialogHost(nullptr);

        QVERIFY(!timedOut);
        QCOMPARE(result, 0);
        QVERIFY(app.ended());
        QCOMPARE(logind->calls(method, objectPath), std::vector<QVariantList>{args});
        for (const QString other : {"PowerOff", "Reboot", "Suspend", "Hibernate"})
            if (other != method) QVERIFY2(logind->calls(other).empty(), qPrintable(other));
    }
};

}  // namespace tarvix::test

TARVIX_LINUX_TEST_MAIN(tarvix::test::LogindRunTest)
#include "logind_run_test.moc"
