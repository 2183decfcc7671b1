// Measures, inside Wine or Windows, how long programs take from CreateProcess
// to their first window on screen, against a baseline measured in the same run:
//
//   startup_probe.exe [--markdown FILE] RUNS BASELINE.exe TARVIX.exe [OTHER.exe ...]
//
// Each run starts every program once, in an order that turns with the runs,
// and follows the first window of each:
//   mapped   the window is visible (Wine maps it on the X display at once);
//   painted  the screen at the window's centre shows what it will keep
//            showing, neither the empty screen nor anything that comes before;
//   grey     before that, the centre showed the plain window face;
//   switch   for TARVIX.exe: its next window (the main window) is visible.
// The program is then ended; nothing is clicked, so the splash can do nothing
// but show itself and give way to the main window. With --markdown the
// figures go to FILE as well, as a table for docs/benchmarks.md.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "win32_handles.hpp"

namespace {

using tarvix::win::ProcessHandles;
using tarvix::win::WindowDc;

constexpr double kWatchAfterMappedMs = 400;  // well inside the splash's 800 ms
constexpr double kSwitchLimitMs = 3000;
constexpr double kMappedLimitMs = 20000;

struct Run {
    double mapped = -1, painted = -1, switched = -1;
    bool grey = false;
};

struct Program {
    std::wstring path;
    std::wstring name;
    bool switches;  // waits for the next window
    std::vector<Run> runs;
};

class Clock {
public:
    Clock() {
        QueryPerformanceFrequency(&freq_);
        QueryPerformanceCounter(&t0_);
    }
    double ms() const {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return 1000.0 * static_cast<double>(t.QuadPart - t0_.QuadPart) / static_cast<double>(freq_.QuadPart);
    }

private:
    LARGE_INTEGER freq_, t0_;
};

// The process's visible top-level window other than `not`, or nullptr.
HWND visibleWindow(DWORD process, HWND not_) {
    struct Search {
        DWORD process;
        HWND not_;
        HWND found;
    } s{process, not_, nullptr};
    EnumWindows(
        [](HWND h, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid != s->process || h == s->not_ || !IsWindowVisible(h) || GetWindow(h, GW_OWNER)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

COLORREF centrePixel(HWND h) {
    RECT r;
    if (!GetWindowRect(h, &r)) return CLR_INVALID;
    const WindowDc screen(nullptr);
    return GetPixel(screen.get(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

Run measure(const Program& program) {
    Run run;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + program.path + L"\"";
    const Clock clock;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return run;
    const ProcessHandles started(pi);

    HWND window = nullptr;
    while (!window && clock.ms() < kMappedLimitMs) {
        window = visibleWindow(pi.dwProcessId, nullptr);
        if (!window) Sleep(1);
    }
    if (window) {
        run.mapped = clock.ms();
        struct Sample {
            double ms;
            COLORREF colour;
        };
        std::vector<Sample> samples;
        while (clock.ms() < run.mapped + kWatchAfterMappedMs) {
            samples.push_back({clock.ms(), centrePixel(window)});
            Sleep(1);
        }
        // Painted from the first sample that already shows the last one's colour
        // and keeps it; the empty screen is black.
        const COLORREF last = samples.back().colour;
        if (last != RGB(0, 0, 0) && last != CLR_INVALID) {
            auto first = samples.end();
            while (first != samples.begin() && std::prev(first)->colour == last) --first;
            run.painted = first->ms;
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            run.grey = last != face &&
                       std::any_of(samples.begin(), first, [face](const Sample& s) { return s.colour == face; });
        }
        if (program.switches) {
            while (run.switched < 0 && clock.ms() < run.mapped + kSwitchLimitMs) {
                if (visibleWindow(pi.dwProcessId, window)) run.switched = clock.ms() - run.mapped;
                Sleep(1);
            }
        }
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    return run;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

template <class Field>
std::vector<double> values(const Program& p, Field field) {
    std::vector<double> v;
    for (const Run& r : p.runs)
        if (r.*field >= 0) v.push_back(r.*field);
    return v;
}

struct Spread {
    double median, p25, p75, min, max;
    std::size_t runs;
};

template <class Field>
Spread spreadOf(const Program& p, Field field) {
    const auto v = values(p, field);
    return {quantile(v, 0.5), quantile(v, 0.25), quantile(v, 0.75), quantile(v, 0), quantile(v, 1), v.size()};
}

// The ratio of the medians, and the ratios run by run: their median and spread.
struct Ratio {
    double ofMedians;
    Spread byRun;
};

template <class Field>
Ratio ratioOf(const Program& p, const Program& base, Field field) {
    Program r{L"", L"", false, {}};
    for (std::size_t i = 0; i < p.runs.size() && i < base.runs.size(); ++i)
        if (p.runs[i].*field > 0 && base.runs[i].*field > 0) {
            Run ratio;
            ratio.*field = p.runs[i].*field / base.runs[i].*field;
            r.runs.push_back(ratio);
        }
    return {spreadOf(p, field).median / spreadOf(base, field).median, spreadOf(r, field)};
}

void printSpread(const char* what, const Spread& s) {
    std::printf("  %-8s median %6.1f ms   p25-p75 %6.1f-%6.1f   min-max %6.1f-%6.1f   (%zu runs)\n",
                what,
                s.median,
                s.p25,
                s.p75,
                s.min,
                s.max,
                s.runs);
}

void printRatio(const char* what, const Ratio& r, const std::wstring& base) {
    std::printf("  %-8s %.2fx the %ls's median   (run by run: median %.2fx, p25-p75 %.2fx-%.2fx)\n",
                what,
                r.ofMedians,
                base.c_str(),
                r.byRun.median,
                r.byRun.p25,
                r.byRun.p75);
}

std::wstring fileName(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* markdown = nullptr;
    if (argc > 2 && std::wstring(argv[1]) == L"--markdown") {
        markdown = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe [--markdown FILE] RUNS BASELINE.exe TARVIX.exe [OTHER.exe ...]\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) programs.push_back({argv[i], fileName(argv[i]), i == 3, {}});

    for (Program& p : programs) measure(p);  // warms the page cache and the prefix
    for (int run = 0; run < runs; ++run)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + static_cast<std::size_t>(run)) % programs.size()];
            p.runs.push_back(measure(p));
            if (p.runs.back().mapped < 0) {
                std::fprintf(stderr, "%ls: no window\n", p.name.c_str());
                return 1;
            }
        }

    const Program& base = programs[0];
    const Program& tarvix = programs[1];
    for (const Program& p : programs) {
        std::printf("%ls, from CreateProcess:\n", p.name.c_str());
        printSpread("mapped", spreadOf(p, &Run::mapped));
        printSpread("painted", spreadOf(p, &Run::painted));
        if (p.switches) printSpread("switch", spreadOf(p, &Run::switched));
        std::printf("  a plain grey window before the last picture in %zd of %zu runs\n",
                    static_cast<std::ptrdiff_t>(
                        std::count_if(p.runs.begin(), p.runs.end(), [](const Run& r) { return r.grey; })),
                    p.runs.size());
    }
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& p = programs[i];
        std::printf("%ls against the %ls:\n", p.name.c_str(), base.name.c_str());
        printRatio("mapped", ratioOf(p, base, &Run::mapped), base.name);
        printRatio("painted", ratioOf(p, base, &Run::painted), base.name);
    }
    const auto grey = std::count_if(tarvix.runs.begin(), tarvix.runs.end(), [](const Run& r) { return r.grey; });
    const auto painted =
        std::count_if(tarvix.runs.begin(), tarvix.runs.end(), [](const Run& r) { return r.painted >= 0; });
    std::printf("%ls: picture shown in %zd of %zu runs; a plain grey window before it in %zd\n",
                tarvix.name.c_str(),
                static_cast<std::ptrdiff_t>(painted),
                tarvix.runs.size(),
                static_cast<std::ptrdiff_t>(grey));

    if (!markdown) return 0;
    FILE* md = _wfopen(markdown, L"w");
    if (!md) return 1;
    std::fprintf(md,
                 "| from CreateProcess, ms | window mapped: median (p25–p75; min–max) | picture painted: median "
                 "(p25–p75; min–max) |\n");
    std::fprintf(md, "|---|---|---|\n");
    for (const Program& p : programs) {
        const Spread m = spreadOf(p, &Run::mapped), c = spreadOf(p, &Run::painted);
        std::fprintf(md,
                     "| %ls | %.0f (%.0f–%.0f; %.0f–%.0f) | %.0f (%.0f–%.0f; %.0f–%.0f) |\n",
                     p.name.c_str(),
                     m.median,
                     m.p25,
                     m.p75,
                     m.min,
                     m.max,
                     c.median,
                     c.p25,
                     c.p75,
                     c.min,
                     c.max);
    }
    std::fprintf(md, "\n");
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Ratio m = ratioOf(programs[i], base, &Run::mapped), c = ratioOf(programs[i], base, &Run::painted);
        std::fprintf(md,
                     "- %ls against %ls, ratio of the medians: window mapped **%.2fx**, picture painted **%.2fx**; "
                     "run by run p25–p75 %.2fx–%.2fx and %.2fx–%.2fx, full range %.2fx–%.2fx and %.2fx–%.2fx",
                     programs[i].name.c_str(),
                     base.name.c_str(),
                     m.ofMedians,
                     c.ofMedians,
                     m.byRun.p25,
                     m.byRun.p75,
                     c.byRun.p25,
                     c.byRun.p75,
                     m.byRun.min,
                     m.byRun.max,
                     c.byRun.min,
                     c.byRun.max);
        std::fprintf(md, "\n");
    }
    const Spread sw = spreadOf(tarvix, &Run::switched);
    // The main window within 20 ms of the splash's 800 ms timer.
    constexpr double kSwitchGoalMs = 820;
    std::fprintf(md,
                 "- %ls: the picture in the first frame in %zd of %zu runs (a plain grey window first in %zd), "
                 "goal: all: **%s**\n",
                 tarvix.name.c_str(),
                 static_cast<std::ptrdiff_t>(painted - grey),
                 tarvix.runs.size(),
                 static_cast<std::ptrdiff_t>(grey),
                 painted - grey == static_cast<std::ptrdiff_t>(tarvix.runs.size()) ? "met" : "not met");
    std::fprintf(md,
                 "- %ls: the main window mapped %.0f ms after the splash was mapped, median (p25–p75 %.0f–%.0f, "
                 "min–max %.0f–%.0f; the splash's timer runs 800 ms), goal ≤ %.0f ms in every run: **%s**\n",
                 tarvix.name.c_str(),
                 sw.median,
                 sw.p25,
                 sw.p75,
                 sw.min,
                 sw.max,
                 kSwitchGoalMs,
                 sw.max <= kSwitchGoalMs ? "met" : "not met");
    std::fclose(md);
    // Every run's times, "name mapped painted" a line, for the ratios pair by
    // pair (the n-th run of each program is one round).
    FILE* raw = _wfopen((std::wstring(markdown) + L".runs").c_str(), L"w");
    if (!raw) return 1;
    for (const Program& p : programs)
        for (const Run& r : p.runs) std::fprintf(raw, "%ls %.3f %.3f\n", p.name.c_str(), r.mapped, r.painted);
    std::fclose(raw);
    return 0;
}
