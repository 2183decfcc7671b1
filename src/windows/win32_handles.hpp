// Owners of the Win32 handles the program makes: icons, GDI objects, device
// contexts, process handles, modules, file searches, global memory. Each frees its handle when
// it goes, however the scope is left, so no create has a destroy to remember.
#pragma once

#include <windows.h>

#include <utility>

namespace tarvix::win {

// One handle, given back by Release when it goes; None is the value that
// holds nothing (INVALID_HANDLE_VALUE is -1).
template <class H, class Release, LONG_PTR None = 0>
class Unique {
public:
    Unique() = default;
    explicit Unique(H h) : h_(h) {}
    ~Unique() { reset(); }
    Unique(Unique&& other) noexcept : h_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    H get() const { return h_; }
    explicit operator bool() const { return h_ != none(); }
    H release() { return std::exchange(h_, none()); }
    void reset(H h = none()) {
        if (h_ != none()) Release{}(h_);
        h_ = h;
    }

private:
    static H none() { return reinterpret_cast<H>(None); }
    H h_ = none();
};

// How the user and GDI objects are given back; each type has its own call.
struct ReleaseObject {
    void operator()(HICON h) const { DestroyIcon(h); }
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
    void operator()(HDC h) const { DeleteDC(h); }
    void operator()(HMODULE h) const { FreeLibrary(h); }
};
// Kernel handles and file searches are both HANDLEs.
struct CloseKernelHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseFind {
    void operator()(HANDLE h) const { FindClose(h); }
};
struct FreeGlobal {
    void operator()(HGLOBAL h) const { GlobalFree(h); }
};

using UniqueIcon = Unique<HICON, ReleaseObject>;
using UniqueBitmap = Unique<HBITMAP, ReleaseObject>;
using UniquePen = Unique<HPEN, ReleaseObject>;
using UniqueFont = Unique<HFONT, ReleaseObject>;
// A device context of its own (CreateCompatibleDC).
using MemoryDc = Unique<HDC, ReleaseObject>;
using UniqueModule = Unique<HMODULE, ReleaseObject>;
// A process or thread handle.
using UniqueHandle = Unique<HANDLE, CloseKernelHandle>;
using UniqueFind = Unique<HANDLE, CloseFind, -1>;
// Memory of GlobalAlloc, as some COM calls take it.
using UniqueGlobal = Unique<HGLOBAL, FreeGlobal>;

// The two handles CreateProcess hands back.
struct ProcessHandles {
    explicit ProcessHandles(const PROCESS_INFORMATION& pi) : process(pi.hProcess), thread(pi.hThread) {}
    UniqueHandle process;
    UniqueHandle thread;
};

// A window's device context (GetDC), released with it; nullptr: the screen.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The device context of one WM_PAINT.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &ps_)) {}
    ~PaintDc() { EndPaint(window_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// An object selected into a device context; the one it replaced comes back.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selected() {
        if (old_) SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace tarvix::win
