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

// The face itself when installed, otherwise the first installed substitute.
std::wstring installedFace(std::string_view face);

class FontCache {
public:
    explicit FontCache(UINT dpi) : dpi_(dpi) {}
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    HFONT get(const Font& font, bool underline);
    UINT dpi() const { return dpi_; }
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
