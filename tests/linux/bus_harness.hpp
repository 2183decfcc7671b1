// Private D-Bus for tests: a system bus and a session bus of the test's own,
// each a dbus-daemon that activates nothing, and python3-dbusmock services on
// them. Both bus addresses point at nowhere before anything else runs, so no
// test can reach the machine's real buses, not even by mistake.
//
// Use: construct PrivateBuses first thing in main(), before the QApplication
// (test_main.hpp does that); then start DBusMock services inside the tests.
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

namespace tarvix::test {

// A child process that ends with the test, even when the test crashes.
class ChildProcess {
public:
    // argv[0] is the program's full path. stdoutFd: -1 inherits the test's.
    explicit ChildProcess(const std::vector<std::string>& argv, int stdoutFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void stop();  // SIGTERM, then wait

private:
    pid_t pid_ = -1;
};

class PrivateBuses {
public:
    // Points DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS at nowhere,
    // starts the two daemons and then points the variables at them. Aborts the
    // test program when a daemon does not start.
    PrivateBuses();
    ~PrivateBuses();

    const std::string& systemAddress() const { return system_.address; }
    const std::string& sessionAddress() const { return session_.address; }
    pid_t systemPid() const { return system_.process->pid(); }
    pid_t sessionPid() const { return session_.process->pid(); }
    // Where tests may put files; removed at the end.
    const std::string& dir() const { return dir_; }

private:
    struct Daemon {
        std::unique_ptr<ChildProcess> process;
        std::string address;
    };
    Daemon startDaemon(const std::string& name);

    std::string dir_;
    Daemon system_, session_;
};

// The private buses of this test program, started on first use.
PrivateBuses& buses();
// Where the python3-dbusmock processes write their logs (a file in buses().dir()).
int logFd();

// A python3-dbusmock service on a private bus; the process ends with the object.
class DBusMock {
public:
    enum class Bus { System, Session };

    // logind's template on the system bus, with one session "c1" of this user
    // and GetSessionByPID answering it (the template lacks that method).
    static std::unique_ptr<DBusMock> logind(bool withGetSessionByPID = true);
    // One of python3-dbusmock's templates, owning `name` with its main object
    // at `path`; parametersJson as the template's --parameters (empty: none).
    static std::unique_ptr<DBusMock> fromTemplate(Bus bus,
                                                  const QString& name,
                                                  const QString& path,
                                                  const std::string& templateName,
                                                  const std::string& parametersJson = {});
    // An empty object `path` with interface `interface`, owning `name`.
    static std::unique_ptr<DBusMock> service(Bus bus,
                                             const QString& name,
                                             const QString& path,
                                             const QString& interface);

    ~DBusMock();

    QDBusConnection connection() const;
    const QString& name() const { return name_; }
    const QString& path() const { return path_; }

    // Calls a method of org.freedesktop.DBus.Mock on `objectPath` (default: the main object).
    QDBusMessage mock(const QString& method, const QVariantList& args, const QString& objectPath = {}) const;
    void addMethod(const QString& interface,
                   const QString& method,
                   const QString& inSig,
                   const QString& outSig,
                   const QString& code,
                   const QString& objectPath = {}) const;
    // Replaces a method of `interface` by one that refuses with AccessDenied.
    void refuse(const QString& interface,
                const QString& method,
                const QString& inSig,
                const QString& objectPath = {}) const;
    // The argument lists of the logged calls of `method`, oldest first.
    std::vector<QVariantList> calls(const QString& method, const QString& objectPath = {}) const;
    // The names of every logged call on the object, oldest first.
    QStringList callNames(const QString& objectPath = {}) const;
    // Calls a method of the mocked service itself.
    QDBusMessage call(const QString& objectPath,
                      const QString& interface,
                      const QString& method,
                      const QVariantList& args = {}) const;

    // Ends the process now; the name is gone from the bus when this returns.
    void stop();

private:
    DBusMock(Bus bus, QString name, QString path, const std::vector<std::string>& argv);

    Bus bus_;
    QString name_, path_;
    std::unique_ptr<ChildProcess> process_;
};

constexpr const char* kLogindSession = "/org/freedesktop/login1/session/c1";
constexpr const char* kLogind = "org.freedesktop.login1";
// The inhibitors a logind mock holds, each as what, who, why and mode.
QVariantList logindInhibitors(const DBusMock& logind);

constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kLogindSessionInterface = "org.freedesktop.login1.Session";

}  // namespace tarvix::test
