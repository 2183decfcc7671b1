/*
 * Gives the tests a system bus and a session bus of their own and puts python-dbusmock services on
 * them. PrivateBuses points the environment away from the real buses, starts two dbus-daemon
 * processes and then publishes their addresses; buses() holds the one shared instance and must be
 * called before Qt opens a bus connection. A DBusMock starts its service as a child process, waits
 * until it answers, and from then on is scripted and questioned through ordinary D-Bus calls.
 * ChildProcess owns a process id and ends that process on destruction. Trouble in the setup ends
 * the test program through fail().
 */
#include "bus_harness.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvix::test {
namespace {

// Long enough for a python start on a loaded machine; a readiness wait, not a measurement.
constexpr int kReadyMs = 30000;
// An address that cannot be reached is better than none: with the variable unset, a client falls
// back to the standard location of the system bus.
constexpr const char* kNowhere = "unix:path=/nonexistent/tarvix-tests-use-no-real-bus";
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// Used in constructors and outside test functions, where a Qt Test macro could not end the test.
// abort() runs no destructors, so the temporary folder stays behind; the children are ended by
// their parent-death signal.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bus harness: %s\n", what.c_str());
    std::abort();
}

// Allows everything and activates nothing: no service directory is named.
std::string busConfig(const std::string& dir) {
    // With unix:dir the daemon picks a socket name of its own, so two daemons can share the
    // folder, and the address has to be read back from each. The folder goes into the XML
    // unescaped, so its name must hold no markup characters.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           dir +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// Logged arguments can arrive wrapped in a D-Bus variant, even one inside another, hence the
// recursion. Other values pass through unchanged.
QVariant unwrap(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QDBusVariant>()) return unwrap(v.value<QDBusVariant>().variant());
    return v;
}

// getpwuid() gives null for a user id without an account entry, as happens in containers.
std::string userName() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_name : "tester";
}

}  // namespace

// --- ChildProcess ---

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int stdoutFd) {
    // The list is built before the fork because allocating memory in the child could deadlock on a
    // lock held by another thread. It points into argv's strings, which outlive the exec, and ends
    // with the null that execv needs. execv does not search PATH, so argv[0] has to be a path.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Taken before the fork, so the child can tell whether its parent is still the same process.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) fail("fork failed");
    // The death signal is tied to the thread that forks, not to the whole process: a child started
    // from a short-lived thread would be killed when that thread ends.
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec: the test has threads.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come; the changed
        // parent id reveals that case.
        if (::getppid() != parent) ::_exit(127);
        // The duplicate survives the exec even if the original descriptor is marked close-on-exec,
        // as the log's is. A negative descriptor leaves the inherited output in place.
        if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
        // A signal mask survives exec. If the forking thread had SIGTERM blocked, the child would
        // inherit that, and stop() would wait for it without end.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

// Asks the process to end and waits without a time limit until it has. Calling it again does
// nothing, so the destructor may follow an explicit stop.
void ChildProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // A signal may interrupt the wait, which is then repeated; any other error ends the loop.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to an unrelated process and must not be signalled
    // again.
    pid_ = -1;
}

// --- PrivateBuses ---

PrivateBuses::PrivateBuses() {
    // First of all: whatever happens below, the real buses are out of reach.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", kNowhere, 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNowhere, 1);
    ::unsetenv("DBUS_STARTER_ADDRESS");
    ::unsetenv("DBUS_STARTER_BUS_TYPE");

    // Must be a writable array, as mkdtemp() replaces the X characters in place.
    char tmpl[] = "/tmp/tarvix-dbus-XXXXXX";
    if (!::mkdtemp(tmpl)) fail("no temporary folder");
    // The folder also becomes XDG_RUNTIME_DIR, where clients look for a session bus when they have
    // no address.
    dir_ = tmpl;
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    system_ = startDaemon("system");
    session_ = startDaemon("session");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", system_.address.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session_.address.c_str(), 1);
}

PrivateBuses::~PrivateBuses() {
    // The daemons go first, since their sockets lie in the folder that is then removed.
    session_.process.reset();
    system_.process.reset();
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

PrivateBuses::Daemon PrivateBuses::startDaemon(const std::string& name) {
    const std::string config = dir_ + "/" + name + ".conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon reads it.
    std::ofstream(config) << busConfig(dir_);
    int fds[2];
    if (::pipe(fds) != 0) fail("no pipe");
    Daemon d;
    // With --nofork the daemon stays our direct child, so the stored process id and the death
    // signal both apply to it.
    d.process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address"},
        fds[1]);
    ::close(fds[1]);
    // The blocking read is also the wait for the daemon. Our copy of the write end has to be
    // closed before it: if the daemon dies without printing, the read then sees the end of the
    // pipe and the address stays empty, instead of hanging.
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') d.address += c;
    ::close(fds[0]);
    if (d.address.empty()) fail("dbus-daemon for the " + name + " bus gave no address");
    return d;
}

// The mocks' own log of calls goes to a file beside the buses, not into the test's output.
int logFd() {
    // Opened once and shared by the mocks; O_APPEND keeps several writers from overwriting each
    // other. If opening fails, the -1 makes ChildProcess leave the output alone.
    static const int fd =
        ::open((buses().dir() + "/dbusmock.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return fd;
}

// Built on the first call and destroyed at program exit. That call must come before the first
// DBusMock, whose constructor asks for a connection at once; Qt opens each standard bus connection
// once and then reuses it.
PrivateBuses& buses() {
    static PrivateBuses b;
    return b;
}

// --- DBusMock ---

DBusMock::DBusMock(Bus bus, QString name, QString path, const std::vector<std::string>& argv)
    : bus_(bus), name_(std::move(name)), path_(std::move(path)) {
    // An earlier mock still holding the name would answer in place of this one.
    if (connection().interface()->isServiceRegistered(name_)) fail(name_.toStdString() + " is already on the bus");
    process_ = std::make_unique<ChildProcess>(argv, logFd());
    // Ready once the main object answers, not merely when the name is taken.
    QDeadlineTimer deadline(kReadyMs);
    // Until the service is there, the call comes back as an error and is tried again. The deadline
    // is looked at between tries, so one call that blocks can add its own timeout to the wait.
    while (mock(QStringLiteral("GetCalls"), {}).type() != QDBusMessage::ReplyMessage) {
        if (deadline.hasExpired()) fail("dbusmock for " + name_.toStdString() + " did not come up");
        QThread::msleep(20);
    }
}

std::unique_ptr<DBusMock> DBusMock::logind(bool withGetSessionByPID) {
    // Debian's python3-dbusmock lives with /usr/bin/python3, not with whatever python3 PATH finds first.
    std::unique_ptr<DBusMock> m(new DBusMock(
        Bus::System, kLogind, kLogindPath, {"/usr/bin/python3", "-m", "dbusmock", "--template", "logind"}));
    // D-Bus types are strict: the user id has to be a quint32 to go out as an unsigned number,
    // where a plain int would be sent as a signed one.
    m->mock(QStringLiteral("AddSession"),
            {QStringLiteral("c1"),
             QStringLiteral("seat0"),
             static_cast<quint32>(::getuid()),
             QString::fromStdString(userName()),
             true});
    // The added method answers every process id with the same session path. Without the flag it is
    // not added, so a test can cover both cases.
    if (withGetSessionByPID)
        m->addMethod(kLogindManager,
                     QStringLiteral("GetSessionByPID"),
                     QStringLiteral("u"),
                     QStringLiteral("o"),
                     QStringLiteral("ret = '%1'").arg(QLatin1String(kLogindSession)));
    // Clears the log after the setup, so a test reads calls made from here on.
    m->mock(QStringLiteral("ClearCalls"), {});
    return m;
}

std::unique_ptr<DBusMock> DBusMock::fromTemplate(Bus bus,
                                                 const QString& name,
                                                 const QString& path,
                                                 const std::string& templateName,
                                                 const std::string& parametersJson) {
    // Name and path are not passed on the command line, since the template brings its own. They
    // must match it, or the constructor polls a name that never appears and aborts at the
    // deadline.
    std::vector<std::string> argv{"/usr/bin/python3",
                                  "-m",
                                  "dbusmock",
                                  bus == Bus::System ? "--system" : "--session",
                                  "--template",
                                  templateName};
    if (!parametersJson.empty()) argv.insert(argv.end(), {"--parameters", parametersJson});
    return std::unique_ptr<DBusMock>(new DBusMock(bus, name, path, argv));
}

std::unique_ptr<DBusMock> DBusMock::service(Bus bus,
                                            const QString& name,
                                            const QString& path,
                                            const QString& interface) {
    // Here name and path go to the mock as well, so what it claims and what the constructor waits
    // for cannot differ.
    return std::unique_ptr<DBusMock>(new DBusMock(bus,
                                                  name,
                                                  path,
                                                  {"/usr/bin/python3",
                                                   "-m",
                                                   "dbusmock",
                                                   bus == Bus::System ? "--system" : "--session",
                                                   name.toStdString(),
                                                   path.toStdString(),
                                                   interface.toStdString()}));
}

DBusMock::~DBusMock() {
    stop();
}

QDBusConnection DBusMock::connection() const {
    return bus_ == Bus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

QDBusMessage DBusMock::call(const QString& objectPath,
                            const QString& interface,
                            const QString& method,
                            const QVariantList& args) const {
    // Blocks without running the event loop, so slots of this thread do not run meanwhile. A
    // failure comes back as an error message, and callers have to check the type.
    QDBusMessage m = QDBusMessage::createMethodCall(name_, objectPath, interface, method);
    m.setArguments(args);
    return connection().call(m, QDBus::Block, kReadyMs);
}

QDBusMessage DBusMock::mock(const QString& method, const QVariantList& args, const QString& objectPath) const {
    return call(objectPath.isEmpty() ? path_ : objectPath, kMockInterface, method, args);
}

void DBusMock::addMethod(const QString& interface,
                         const QString& method,
                         const QString& inSig,
                         const QString& outSig,
                         const QString& code,
                         const QString& objectPath) const {
    // The code is Python text run inside the mock when the method is called; it sets the reply by
    // assigning to ret.
    const QDBusMessage r = mock(QStringLiteral("AddMethod"), {interface, method, inSig, outSig, code}, objectPath);
    if (r.type() != QDBusMessage::ReplyMessage)
        fail("AddMethod " + method.toStdString() + ": " + r.errorMessage().toStdString());
}

void DBusMock::refuse(const QString& interface,
                      const QString& method,
                      const QString& inSig,
                      const QString& objectPath) const {
    // The method exists and answers with AccessDenied, which a client can tell from an unknown
    // method. The empty output signature fits, as it never returns a value.
    addMethod(interface,
              method,
              inSig,
              {},
              QStringLiteral("raise dbus.exceptions.DBusException('Zugriff verweigert', "
                             "name='org.freedesktop.DBus.Error.AccessDenied')"),
              objectPath);
}

// An empty result means either that no such call was logged or that the question itself failed,
// for instance because the mock has been stopped.
std::vector<QVariantList> DBusMock::calls(const QString& method, const QString& objectPath) const {
    const QDBusMessage r = mock(QStringLiteral("GetMethodCalls"), {method}, objectPath);
    std::vector<QVariantList> out;
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
    const QDBusArgument a = r.arguments().constFirst().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        quint64 timestamp = 0;
        QVariantList args;
        a.beginStructure();
        // The reply is read strictly in order, so the timestamp must be taken out even though it
        // is dropped.
        a >> timestamp >> args;
        a.endStructure();
        for (QVariant& v : args) v = unwrap(v);
        out.push_back(args);
    }
    a.endArray();
    return out;
}

QStringList DBusMock::callNames(const QString& objectPath) const {
    const QDBusMessage r = mock(QStringLiteral("GetCalls"), {}, objectPath);
    QStringList out;
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
    const QDBusArgument a = r.arguments().constFirst().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        quint64 timestamp = 0;
        QString name;
        QVariantList args;
        a.beginStructure();
        // Unlike in calls(), each entry here carries the method name between timestamp and
        // arguments; all three are read, the name is kept.
        a >> timestamp >> name >> args;
        a.endStructure();
        out << name;
    }
    a.endArray();
    return out;
}

void DBusMock::stop() {
    if (!process_) return;
    process_->stop();
    process_.reset();
    QDeadlineTimer deadline(kReadyMs);
    // The process is gone before the bus has necessarily noticed. Waiting for the name to vanish
    // lets the next mock of that name pass the check in the constructor.
    while (connection().interface()->isServiceRegistered(name_)) {
        if (deadline.hasExpired()) fail(name_.toStdString() + " stayed on the bus");
        QThread::msleep(20);
    }
}

QVariantList logindInhibitors(const DBusMock& logind) {
    const QDBusMessage r = logind.call(kLogindPath, kLogindManager, "ListInhibitors");
    QVariantList out;
    if (r.type() != QDBusMessage::ReplyMessage) return out;
    const QDBusArgument a = r.arguments().constFirst().value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        QString what, who, why, mode;
        quint32 uid = 0, pid = 0;
        a.beginStructure();
        // Each entry holds four texts and two numbers, which must be read in this order and width.
        a >> what >> who >> why >> mode >> uid >> pid;
        a.endStructure();
        // User and process id are left out, so an entry compares as a plain list of four strings.
        out << QStringList{what, who, why, mode};
    }
    a.endArray();
    return out;
}

}  // namespace tarvix::test
