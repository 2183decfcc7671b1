// The Linux platform apart from logind: command lines started without a
// shell, the system information tool found on PATH (also driven through the
// real core), links, message boxes, clocks and the locale's texts. Programs started here are stub scripts in a
// temporary folder.
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "command_words.hpp"
#include "layout.hpp"
#include "linux_platform.hpp"
#include "programs.hpp"
#include "tarvix_version.h"
#include "test_main.hpp"

using tarvix::freedesktop::LinuxPlatform;
using Words = std::optional<std::vector<std::string>>;
// Declared at global scope, as the macro requires, so that addColumn and QFETCH can carry the type
// in a row.
Q_DECLARE_METATYPE(Words)

namespace {

// UTF-8 text, compared byte for byte with what the core shows. messageWithoutHostIsModalBox passes
// the same sentence as a literal of its own, so the two have to change together.
constexpr const char* kUnavailable = "Systeminformationen sind momentan nicht verfügbar";

// The shell's part, recorded: how often the platform held the windows, and
// each real box it showed, read and closed with OK while it was open.
struct RecordingHost : tarvix::ModalHost {
    // Title first, then text, one pair for each box, in the order they appeared.
    std::vector<std::pair<std::string, std::string>> shown;
    // Equal counts mean that no hold is in force at that moment.
    int begun = 0, ended = 0;
    // Starts true and drops when a box is seen without a hold, so it proves something only
    // together with a non-empty shown.
    bool heldWhileOpen = true;
    // As a member it dies with the host, and its connection with it, so the lambda's this can't
    // outlive the object.
    QTimer poll;

    RecordingHost() {
        // messageBox blocks in the box's own event loop. This timer fires inside that loop, and
        // its click is what lets the call return; without it a test would hang at the first box.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (begun == ended) heldWhileOpen = false;
            shown.emplace_back(box->windowTitle().toStdString(), box->text().toStdString());
            // The click closes the box within this tick, so the next one doesn't record the same
            // box again.
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
    }
    void modalBegins(std::optional<tarvix::WindowId>) override { ++begun; }
    void modalEnds() override { ++ended; }
};

// setUrlHandler calls its receiver by method name, so this has to be a QObject with a real slot
// called "open".
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// An executable script that writes its $0 and arguments, one a line, to $TARVIX_STUB_OUT.
void writeStub(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The lines go to a .part file that is then renamed, so whoever waits for the final name can't
    // read a half-written one. mv is given by its full path because the tests replace PATH with
    // folders that don't hold it.
    f.write(
        "#!/bin/sh\n"
        "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$TARVIX_STUB_OUT.part\"\n"
        "/bin/mv \"$TARVIX_STUB_OUT.part\" \"$TARVIX_STUB_OUT\"\n");
    // Closed before it is run: the buffered text has to reach the file, and Linux can refuse to
    // execute a file that is still open for writing.
    f.close();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// For lookups that only ask whether a program is there: the content hardly matters, the execute
// permission is what the tests vary.
void writeFile(const QString& path, bool executable) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(path, p));
}

}  // namespace

// QTest runs init() and cleanup() around every test and every data row, so each gets its own empty
// folder. PATH and the current folder belong to the whole process, which is why both are put back.
// Only the private slots are run as tests; the helpers stay outside that section.
class PlatformTest : public QObject {
    Q_OBJECT

    QByteArray savedPath_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString stubOut_;

    // Works only between init() and cleanup(). The _data functions run before init(), when dir_ is
    // still null, so their rows hold relative names and the test bodies turn them into paths.
    QString path(const QString& relative) const { return dir_->filePath(relative); }
    // Empty entries are kept: {"bin", ""} becomes "bin:", whose last entry means the current
    // folder by the usual PATH rules.
    void setSearchPath(const QStringList& folders) { qputenv("PATH", folders.join(':').toLocal8Bit()); }
    // The lines the stub wrote: its own path, then its arguments.
    QStringList stubRun() {
        // startProgram doesn't wait for the stub to end, so its output is awaited here. After ten
        // seconds without it the list is empty and the caller's comparison fails.
        if (!QTest::qWaitFor([&] { return QFile::exists(stubOut_); }, 10000)) return {};
        QFile f(stubOut_);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        // Each line ends in a newline, so "a\nb\n" splits into "a", "b" and an empty rest, which
        // is dropped. An empty argument before it would stay as an empty string.
        lines.removeLast();
        return lines;
    }

private slots:
    void init() {
        savedPath_ = qgetenv("PATH");
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        stubOut_ = path("stub-run");
        // Set in the test's own environment, from which the started stub inherits it.
        qputenv("TARVIX_STUB_OUT", stubOut_.toLocal8Bit());
    }

    void cleanup() {
        // Without this the next init() would save this test's folders as the original PATH.
        qputenv("PATH", savedPath_);
        // Leaves the temporary folder before it is deleted, as some tests make it the current one.
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    // --- command lines without a shell ---

    void splitsCommandLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Words>("words");
        using V = std::vector<std::string>;
        QTest::newRow("blanks") << "a b  c" << Words(V{"a", "b", "c"});
        QTest::newRow("tabs and edges") << "\t a\t b \n" << Words(V{"a", "b"});
        QTest::newRow("single quotes") << "'/opt/my tools/hardinfo' -x" << Words(V{"/opt/my tools/hardinfo", "-x"});
        QTest::newRow("double quotes") << "\"a b\" c" << Words(V{"a b", "c"});
        // Quotes don't end a word, only a blank outside them does, so the three pieces become one.
        QTest::newRow("quotes join") << "pre\"a b\"post x" << Words(V{"prea bpost", "x"});
        QTest::newRow("quote in other quotes") << "'say \"hi\"' \"it's\"" << Words(V{"say \"hi\"", "it's"});
        // A pair of quotes with nothing between them still makes a word, unlike a run of blanks.
        QTest::newRow("empty word") << "a '' b \"\"" << Words(V{"a", "", "b", ""});
        QTest::newRow("nothing interpreted")
            << "$HOME *.txt ~ `id` a\\ b ;|&>" << Words(V{"$HOME", "*.txt", "~", "`id`", "a\\", "b", ";|&>"});
        // Words() is nullopt: an unclosed quote rejects the whole line, and the "a" already read
        // isn't handed out.
        QTest::newRow("open quote") << "a 'b c" << Words();
        QTest::newRow("open double quote") << "\"a" << Words();
        // No word at all is nullopt too, not an empty list, so a result that has a value has a
        // program to start.
        QTest::newRow("empty") << "" << Words();
        QTest::newRow("only blanks") << " \t " << Words();
    }
    void splitsCommandLines() {
        QFETCH(QString, line);
        QFETCH(Words, words);
        QCOMPARE(tarvix::freedesktop::splitCommandLine(line.toStdString()), words);
    }

    void quotedWordSplitsBackToItself_data() {
        QTest::addColumn<QString>("word");
        for (const char* w :
             {"plain", "/opt/my tools/hardinfo", "it's", "say \"hi\"", "both ' and \"", "", "tab\there", "$HOME"})
            QTest::newRow(w) << w;
    }
    void quotedWordSplitsBackToItself() {
        QFETCH(QString, word);
        const std::string w = word.toStdString();
        // The word after it shows that the quoting ends where it should, and that an empty word
        // isn't swallowed: "" has to come back as {"", "next"}.
        QCOMPARE(tarvix::freedesktop::splitCommandLine(tarvix::freedesktop::quoteWord(w) + " next"),
                 Words(std::vector<std::string>{w, "next"}));
    }

    void startsProgramWithItsWordsAsArguments() {
        writeStub(path("my tools/stub"));
        LinuxPlatform p;
        QVERIFY(p.startProgram("'" + path("my tools/stub").toStdString() + "' one \"two words\" '$HOME' '*'"));
        // For a script the kernel passes the path it executed as $0, so the first line tells which
        // file was run. "$HOME" and "*" arrive unchanged because no shell expands them.
        QCOMPARE(stubRun(), (QStringList{path("my tools/stub"), "one", "two words", "$HOME", "*"}));
    }

    void findsBareProgramOnSearchPath() {
        writeStub(path("bin/stub"));
        setSearchPath({path("bin")});
        LinuxPlatform p;
        QVERIFY(p.startProgram("stub x"));
        QCOMPARE(stubRun(), (QStringList{path("bin/stub"), "x"}));
    }

    void startsNothingForBadLines_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("open quote") << "'stub x";
        QTest::newRow("missing program") << "no-such-program-here";
        QTest::newRow("relative search folder") << "stub";  // PATH "bin" is relative: never the current folder
        QTest::newRow("empty") << "";
    }
    void startsNothingForBadLines() {
        QFETCH(QString, line);
        writeStub(path("bin/stub"));
        // From here the relative entry "bin" would lead to the stub just written, so the test
        // fails if such entries are followed.
        QDir::setCurrent(dir_->path());
        setSearchPath({"bin", ""});
        LinuxPlatform p;
        QVERIFY(!p.startProgram(line.toStdString()));
    }

    // --- the system information tool ---

    // Which tool is found: the order of preference, then the order of PATH.
    void systemInfoToolIsTheFirstOnPath_data() {
        QTest::addColumn<QStringList>("executables");
        QTest::addColumn<QStringList>("plainFiles");
        QTest::addColumn<QStringList>("searchPath");
        QTest::addColumn<QString>("expected");  // relative to the temporary folder, empty: none
        // The tool's rank beats the folder's: kinfocenter wins from b although a, which holds
        // another known tool, comes first.
        QTest::newRow("preferred first") << QStringList{"a/gnome-system-monitor", "b/kinfocenter"} << QStringList{}
                                         << QStringList{"a", "b"} << "b/kinfocenter";
        QTest::newRow("first folder") << QStringList{"a/hardinfo", "b/hardinfo"} << QStringList{}
                                      << QStringList{"a", "b"} << "a/hardinfo";
        QTest::newRow("last choice") << QStringList{"b/mate-system-monitor"} << QStringList{} << QStringList{"a", "b"}
                                     << "b/mate-system-monitor";
        QTest::newRow("not executable") << QStringList{"b/kinfocenter"} << QStringList{"a/hardinfo"}
                                        << QStringList{"a", "b"} << "b/kinfocenter";
        // Creating hardinfo/x makes hardinfo a folder. Folders carry execute bits as well, so a
        // check of the permission alone would take it for the tool.
        QTest::newRow("folder of that name") << QStringList{"a/hardinfo/x"} << QStringList{} << QStringList{"a"} << "";
        QTest::newRow("relative entry") << QStringList{"a/hardinfo"} << QStringList{} << QStringList{"@a", "", "."}
                                        << "";
    }
    void systemInfoToolIsTheFirstOnPath() {
        QFETCH(QStringList, executables);
        QFETCH(QStringList, plainFiles);
        QFETCH(QStringList, searchPath);
        QFETCH(QString, expected);
        for (const QString& e : executables) writeFile(path(e), true);
        for (const QString& f : plainFiles) writeFile(path(f), false);
        QStringList folders;
        // "@a" stays the relative "a", while "" and "." pass through as they are; any other entry
        // becomes an absolute path in the temporary folder.
        for (const QString& s : searchPath)
            folders << (s.startsWith('@') ? s.mid(1) : s.isEmpty() || s == "." ? s : path(s));
        QDir::setCurrent(dir_->path());
        setSearchPath(folders);
        LinuxPlatform p;
        // The result is a command line, not a bare path. The two are equal here as long as the
        // temporary folder's own path needs no quotes.
        const std::optional<std::string> tool = p.systemInfoTool();
        if (expected.isEmpty())
            QCOMPARE(tool, std::nullopt);
        else
            QCOMPARE(tool, std::optional<std::string>(path(expected).toStdString()));
    }

    // --- the system information launcher, through the core ---

    void sysInfoStartsToolFromPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain folder") << "bin";
        QTest::newRow("folder with blank") << "my tools";
    }
    void sysInfoStartsToolFromPath() {
        QFETCH(QString, folder);
        writeStub(path(folder + "/hardinfo"));
        setSearchPath({path(folder)});
        LinuxPlatform p;
        RecordingHost host;
        p.setModalHost(&host);
        tarvix::App app(p);
        app.showAbout();
        app.click(tarvix::WindowId::About, tarvix::aboutWindow().rowOf("cmdSysInfo"));
        // One line only: the tool is started without arguments. In the row with a blank, the path
        // has to survive as a single word from the lookup to the start.
        QCOMPARE(stubRun(), QStringList{path(folder + "/hardinfo")});
        QVERIFY(host.shown.empty());
    }

    void sysInfoWithoutToolTellsTheUser() {
        // This folder is never created, so PATH names nothing that exists.
        setSearchPath({path("empty")});
        LinuxPlatform p;
        RecordingHost host;
        p.setModalHost(&host);
        tarvix::App app(p);
        app.showAbout();
        app.click(tarvix::WindowId::About, tarvix::aboutWindow().rowOf("cmdSysInfo"));
        // Checked before the entries: a failing QCOMPARE leaves the function, so shown[0] isn't
        // read from an empty list.
        QCOMPARE(host.shown.size(), 1u);
        QCOMPARE(host.shown[0].first, std::string(TARVIX_TITLE));
        QCOMPARE(host.shown[0].second, std::string(kUnavailable));
    }

    // A folder with a blank: the command line keeps the path one word.
    void systemInfoToolWithABlankStaysOneWord() {
        writeFile(path("my tools/hardinfo"), true);
        setSearchPath({path("my tools")});
        LinuxPlatform p;
        QCOMPARE(p.systemInfoTool(), std::optional<std::string>("'" + path("my tools/hardinfo").toStdString() + "'"));
    }

    void findOnPathSkipsWhatIsNoProgram() {
        writeFile(path("a/tool"), false);
        writeFile(path("b/tool"), true);
        const std::string search = (path("a") + ":" + path("b")).toStdString();
        QCOMPARE(tarvix::freedesktop::findOnPath("tool", search), path("b/tool").toStdString());
        // The folder joined with "b/tool" would be an existing program, so the empty result shows
        // that a name with a slash isn't searched for.
        QCOMPARE(tarvix::freedesktop::findOnPath("b/tool", dir_->path().toStdString()), std::string());
        // An empty name joined to a folder would be the folder itself, which is no program.
        QCOMPARE(tarvix::freedesktop::findOnPath("", search), std::string());
        QCOMPARE(tarvix::freedesktop::findOnPath("tool", ""), std::string());
    }

    // --- links and message boxes ---

    void linksGoToTheDesktopsUrlHandler() {
        UrlRecorder recorder;
        // Handlers are registered for the whole process and by scheme, so each scheme the two
        // links may use needs its own.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        QDesktopServices::setUrlHandler("mailto", &recorder, "open");
        LinuxPlatform p;
        tarvix::App app(p);
        app.showAbout();
        app.click(tarvix::WindowId::About, tarvix::aboutWindow().rowOf("lblWebSite"));
        app.click(tarvix::WindowId::About, tarvix::aboutWindow().rowOf("lblEMail"));
        // Removed before the comparison, which returns early when it fails: the recorder is a
        // local, and the handlers must not outlive it.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(recorder.urls,
                 (QList<QUrl>{QUrl(TARVIX_HOME_PAGE), QUrl("mailto:" TARVIX_SUPPORT_MAIL "?subject=" TARVIX_TITLE)}));
    }

    // The windows are brought in line and held for exactly as long as the box is open.
    void messageIsARealBoxWhileTheHostHoldsTheWindows() {
        LinuxPlatform p;
        RecordingHost host;
        p.setModalHost(&host);
        p.messageBox(tarvix::WindowId::Main, "Tarvix", "Bitte wählen Sie einen Modus aus!");
        QCOMPARE(host.shown.size(), 1u);
        QCOMPARE(host.shown[0], (std::pair<std::string, std::string>{"Tarvix", "Bitte wählen Sie einen Modus aus!"}));
        QVERIFY(host.heldWhileOpen);
        QCOMPARE(host.begun, 1);
        QCOMPARE(host.ended, 1);
    }

    // Without a host: a real modal box with the caption, the text and one OK.
    void messageWithoutHostIsModalBox() {
        QString title, text;
        // Stays -1 if no box was ever seen, which differs from a box without buttons.
        int buttons = -1;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Stopped before the click, so the box is read once.
            poll.stop();
            title = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
        LinuxPlatform p;
        p.messageBox(tarvix::WindowId::About, "Tarvix", "Systeminformationen sind momentan nicht verfügbar");
        QCOMPARE(title, QString("Tarvix"));
        QCOMPARE(text, QString::fromUtf8(kUnavailable));
        QCOMPARE(buttons, 1);
    }

    // --- clocks and the locale ---

    void clocksAreTheSystems() {
        LinuxPlatform p;
        timespec before{}, after{};
        ::clock_gettime(CLOCK_MONOTONIC, &before);
        // Read between two readings of the same clock. All three are cut to whole milliseconds, 12
        // s and 345678901 ns giving 12345, so the order holds without any tolerance.
        const std::int64_t ms = p.monotonicMs();
        ::clock_gettime(CLOCK_MONOTONIC, &after);
        QVERIFY(ms >= before.tv_sec * 1000 + before.tv_nsec / 1000000);
        QVERIFY(ms <= after.tv_sec * 1000 + after.tv_nsec / 1000000);

        // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
        auto wall = [] {
            const time_t t = ::time(nullptr);
            tm lt{};
            ::localtime_r(&t, &lt);
            return tarvix::LocalDateTime{
                lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec};
        };
        const auto from = wall();
        const auto now = p.localNow();
        const auto to = wall();
        // Equal ends are allowed, since all three readings mostly fall within the same second.
        QVERIFY(from <= now && now <= to);
    }

    // The long time carries no time zone: a wall-clock time of the program has none.
    void localeTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("de_DE") << "de_DE"
                               << "18.12.26"
                               << "07:05:09";
        QTest::newRow("en_US") << "en_US"
                               << "12/18/26"
                               << "7:05:09 AM";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "2026/12/18"
                               << "7時05分09秒";
        // The date and time come in the locale's own digits, and the time leaves neither a zone
        // nor empty brackets behind.
        QTest::newRow("zone in brackets") << "fa_IR"
                                          << "۲۰۲۶/۱۲/۱۸"
                                          << "۷:۰۵:۰۹";
    }
    void localeTexts() {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // One-digit hour, minute and second show each locale's padding: 07:05:09 in German,
        // 7:05:09 in American English.
        const tarvix::LocalDateTime t{2026, 12, 18, 7, 5, 9};
        // What the user reads, whichever space the locale data puts before "AM" (a
        // narrow no-break one since CLDR 42, so Qt 6.8).
        const auto seen = [](const std::string& text) {
            QString s = QString::fromStdString(text);
            for (QChar& c : s)
                if (c.isSpace()) c = u' ';
            return s;
        };
        // The locale is passed in, so the result doesn't depend on the one the test runs under.
        QCOMPARE(seen(LinuxPlatform::shortDate(QLocale(locale), t)), date);
        QCOMPARE(seen(LinuxPlatform::longTime(QLocale(locale), t)), time);
    }
};

TARVIX_LINUX_TEST_MAIN(PlatformTest)
#include "platform_test.moc"
