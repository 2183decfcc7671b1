// GDI fonts for the faces of the layout table at one dpi. A face that is not
// installed is replaced by a close one with the same size and weight; each
// font exists plain and underlined, since a link label switches between them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "layout.hpp"
#include "win32_handles.hpp"

namespace tarvix::win {

// The face itself when installed with outlines, otherwise the first installed
// substitute that has them; the face itself when none has.
std::wstring installedFace(std::string_view face);

// The face of a bold font at a dpi: the installed face, or the first outline
// substitute whose bold shows heavier than its regular at that size.
std::wstring boldFace(const Font& font, UINT dpi);

// The width of a text in the face named, as designed: measured at 96 dpi,
// where a bitmap face has its true size, and scaled to `dpi`. 0 when the face
// is not installed.
int designWidth(const Font& font, std::wstring_view text, UINT dpi);

class FontCache {
public:
    explicit FontCache(UINT dpi) : dpi_(dpi) {}
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    HFONT get(const Font& font, bool underline);
    // The next get() makes the fonts at the new dpi. The old ones live on until
    // the next change, so controls never hold a deleted font in between.
    void setDpi(UINT dpi);

private:
    struct Entry {
        std::string_view face;
        int centiPoints;
        bool bold;
        bool underline;
        UniqueFont font;
    };

    UINT dpi_;
    std::vector<Entry> entries_;
    std::vector<Entry> previous_;
};

}  // namespace tarvix::win
