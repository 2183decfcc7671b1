/*
 * Turns a face name, a size and a dpi into GDI fonts, and tests by trial what the system really
 * delivers. A face is created, selected and asked for its name and outlines; a bold is drawn into
 * a bitmap and weighed against its regular. The answers are kept for the life of the process,
 * since these trials are costly, while FontCache holds the fonts themselves for one dpi at a time.
 */
#include "fonts.hpp"

#include <cstdlib>
#include <map>
#include <utility>

#include "dpi.hpp"
#include "text.hpp"

namespace tarvix::win {
namespace {

LOGFONTW logFont(const wchar_t* face, int centiPoints, bool bold, UINT dpi) {
    LOGFONTW lf{};
    // Negative asks for the character height without internal leading. 7200 is 72 points times
    // 100: 825 at 96 dpi gives -11, at 144 dpi 16.5, rounded to -17.
    lf.lfHeight = -MulDiv(centiPoints, static_cast<int>(dpi), 7200);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return lf;
}

// The face as the system makes it: whether it is installed under this very
// name, and whether it has outlines. GDI answers a missing face with
// another one of its own choice.
struct FaceFound {
    bool installed = false;
    bool outline = false;
};

FaceFound find(const wchar_t* face) {
    const LOGFONTW lf = logFont(face, 825, false, kDefaultDpi);
    const UniqueFont font(CreateFontIndirectW(&lf));
    if (!font) return {};
    const WindowDc screen(nullptr);
    const Selected selected(screen.get(), font.get());
    wchar_t made[LF_FACESIZE] = {};
    GetTextFaceW(screen.get(), LF_FACESIZE, made);
    // The mapper hands out a font even for an unknown name, so only the name of the selected font
    // tells whether the face exists.
    if (lstrcmpiW(made, face) != 0) return {};
    return {true, GetOutlineTextMetricsW(screen.get(), 0, nullptr) != 0};
}

// How much ink a sample takes in a font, smoothed pixels counting for what
// they show.
long inkOf(const LOGFONTW& lf) {
    const UniqueFont font(CreateFontIndirectW(&lf));
    const int height = 2 * std::abs(static_cast<int>(lf.lfHeight)) + 4;
    const int width = 12 * height;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // Negative height puts the top row first; at 32 bits a row has no padding, so the pixels can
    // be read as one run.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    const WindowDc screen(nullptr);
    const MemoryDc mem(CreateCompatibleDC(screen.get()));
    void* bits = nullptr;
    const UniqueBitmap bmp(CreateDIBSection(mem.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!font || !mem || !bmp || !bits) return 0;
    const Selected b(mem.get(), bmp.get());
    const Selected f(mem.get(), font.get());
    RECT all{0, 0, width, height};
    FillRect(mem.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mem.get(), TRANSPARENT);
    SetTextColor(mem.get(), RGB(0, 0, 0));
    TextOutW(mem.get(), 0, 0, L"Tarvix bereit", 13);
    // GDI may batch its drawing; the bits must be complete before they are read directly.
    GdiFlush();
    long ink = 0;
    const auto* px = static_cast<const DWORD*>(bits);
    // A white pixel adds 0, a black one 765, a smoothed one something between.
    for (int i = 0; i < width * height; ++i)
        ink += 765 - static_cast<long>((px[i] >> 16) & 0xFF) - ((px[i] >> 8) & 0xFF) - (px[i] & 0xFF);
    return ink;
}

// Some faces draw their bold like their regular at some sizes (Wine's Tahoma
// at 144 dpi and above): the bold must show.
bool boldHolds(const wchar_t* face, int pixels) {
    LOGFONTW lf = logFont(face, 825, false, kDefaultDpi);
    lf.lfHeight = -pixels;
    const long regular = inkOf(lf);
    lf.lfWeight = FW_BOLD;
    // Bold must take at least 15 percent more ink: with 1000 for the regular, 1150 passes and 1149
    // doesn't.
    return inkOf(lf) * 100 >= regular * 115;
}

}  // namespace

std::wstring installedFace(std::string_view face) {
    static std::map<std::string, std::wstring, std::less<>> known;
    if (auto it = known.find(face); it != known.end()) return it->second;
    // A bitmap face ("MS Sans Serif" on Windows and Wine alike) keeps its one
    // size at every dpi; as Windows does, an outline substitute stands in.
    std::wstring chosen = widen(face);
    // If no substitute has outlines either, the face asked for stays, and GDI picks the
    // replacement.
    if (!find(chosen.c_str()).outline) {
        for (std::string_view candidate : fontSubstitutes(face)) {
            if (std::wstring w = widen(candidate); find(w.c_str()).outline) {
                chosen = std::move(w);
                break;
            }
        }
    }
    known.emplace(std::string(face), chosen);
    return chosen;
}

std::wstring boldFace(const Font& font, UINT dpi) {
    static std::map<std::pair<std::string, int>, std::wstring> known;
    const int pixels = MulDiv(font.centiPoints, static_cast<int>(dpi), 7200);
    // Keyed by pixel height, as the same face can pass at one size and fail at another.
    const std::pair<std::string, int> key{std::string(font.face), pixels};
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::wstring chosen = installedFace(font.face);
    if (!boldHolds(chosen.c_str(), pixels)) {
        for (std::string_view candidate : fontSubstitutes(font.face)) {
            if (std::wstring w = widen(candidate); find(w.c_str()).outline && boldHolds(w.c_str(), pixels)) {
                chosen = std::move(w);
                break;
            }
        }
    }
    known.emplace(key, chosen);
    return chosen;
}

void FontCache::setDpi(UINT dpi) {
    // Without this return, a repeated dpi would push the current fonts into previous_ and delete
    // the ones kept there.
    if (dpi == dpi_) return;
    previous_ = std::move(entries_);
    entries_.clear();
    dpi_ = dpi;
}

// The cache owns the returned handle; callers must not delete it. Entries are found by the face
// asked for, not its substitute, and keep only a view of that name, so its text must outlive them.
HFONT FontCache::get(const Font& font, bool underline) {
    for (const Entry& e : entries_)
        if (e.face == font.face && e.centiPoints == font.centiPoints && e.bold == font.bold && e.underline == underline)
            return e.font.get();
    const std::wstring face = font.bold ? boldFace(font, dpi_) : installedFace(font.face);
    LOGFONTW lf = logFont(face.c_str(), font.centiPoints, font.bold, dpi_);
    lf.lfUnderline = underline ? TRUE : FALSE;
    UniqueFont f(CreateFontIndirectW(&lf));
    // The stock font isn't stored, so the next call tries again.
    if (!f) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return entries_.emplace_back(Entry{font.face, font.centiPoints, font.bold, underline, std::move(f)}).font.get();
}

int designWidth(const Font& font, std::wstring_view text, UINT dpi) {
    const std::wstring face = widen(font.face);
    if (!find(face.c_str()).installed) return 0;
    const LOGFONTW lf = logFont(face.c_str(), font.centiPoints, font.bold, kDefaultDpi);
    const UniqueFont f(CreateFontIndirectW(&lf));
    const WindowDc screen(nullptr);
    const Selected selected(screen.get(), f.get());
    SIZE size{};
    if (!f || !GetTextExtentPoint32W(screen.get(), text.data(), static_cast<int>(text.size()), &size)) return 0;
    // A text 100 pixels wide at 96 dpi counts as 150 at 144 dpi, even if the face itself can't
    // grow.
    return MulDiv(size.cx, static_cast<int>(dpi), kDefaultDpi);
}

}  // namespace tarvix::win
