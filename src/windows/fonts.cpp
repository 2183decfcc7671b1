#include "fonts.hpp"

#include <map>

#include "text.hpp"

namespace tarvix::win {
namespace {

int CALLBACK onFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const wchar_t* face) {
    LOGFONTW lf{};
    lf.lfCharSet = ANSI_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    const WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &lf, onFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

std::wstring installedFace(std::string_view face) {
    static std::map<std::string, std::wstring, std::less<>> known;
    if (auto it = known.find(face); it != known.end()) return it->second;
    std::wstring chosen = widen(face);
    if (!installed(chosen.c_str())) {
        for (std::string_view candidate : fontSubstitutes(face)) {
            if (std::wstring w = widen(candidate); installed(w.c_str())) {
                chosen = std::move(w);
                break;
            }
        }
    }
    known.emplace(std::string(face), chosen);
    return chosen;
}

void FontCache::setDpi(UINT dpi) {
    if (dpi == dpi_) return;
    previous_ = std::move(entries_);
    entries_.clear();
    dpi_ = dpi;
}

HFONT FontCache::get(const Font& font, bool underline) {
    for (const Entry& e : entries_)
        if (e.face == font.face && e.centiPoints == font.centiPoints && e.bold == font.bold && e.underline == underline)
            return e.font.get();
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(font.centiPoints, static_cast<int>(dpi_), 7200);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    const std::wstring face = installedFace(font.face);
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    UniqueFont f(CreateFontIndirectW(&lf));
    if (!f) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return entries_.emplace_back(Entry{font.face, font.centiPoints, font.bold, underline, std::move(f)}).font.get();
}

}  // namespace tarvix::win
