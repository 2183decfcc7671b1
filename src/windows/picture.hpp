// Pictures from the program's resources. The JPEG is decoded by the Windows
// Imaging Component; nothing here parses image data itself.
#pragma once

#include <windows.h>

namespace tarvix::win {

class Bitmap {
public:
    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Decodes an RCDATA resource holding a JPEG (or any format WIC reads).
    // Needs COM on this thread. False when the picture cannot be had.
    bool loadResource(HINSTANCE instance, int id);
    // At its own size from (x, y), or stretched to width x height.
    void draw(HDC dc, int x, int y, int width, int height) const;

    HBITMAP handle() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace tarvix::win
