// Pictures and icons from the program's resources. The JPEG is decoded by the
// Windows Imaging Component; nothing here parses image data itself.
#pragma once

#include <windows.h>

#include "layout.hpp"
#include "win32_handles.hpp"

namespace tarvix::win {

// The resource of a picture or icon of the layout table; 0 for none.
int resourceOf(Picture picture);
int resourceOf(Icon icon);
// An icon resource at size x size pixels, or at its own size for 0.
UniqueIcon loadIcon(HINSTANCE instance, int id, int size);

class Bitmap {
public:
    // Decodes an RCDATA resource holding a JPEG with the system's JPEG
    // decoder. Needs COM on this thread. False when the picture cannot be had.
    bool loadJpegResource(HINSTANCE instance, int id);
    // The colours of an icon without a transparent pixel, to be scaled
    // smoothly where DrawIconEx would repeat pixels. False when it has none.
    bool loadIconColors(HICON icon);
    // At its own size from (x, y), or stretched to width x height.
    void draw(HDC dc, int x, int y, int width, int height) const;

    HBITMAP handle() const { return bitmap_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    UniqueBitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
};

// A JPEG resource decoded on a thread of its own, in a COM apartment of its
// own, while the caller puts the window that shows it on screen.
class JpegDecoding {
public:
    // Starts the thread; nothing for id 0.
    JpegDecoding(HINSTANCE instance, int id);
    // Waits for the thread.
    ~JpegDecoding();
    JpegDecoding(const JpegDecoding&) = delete;
    JpegDecoding& operator=(const JpegDecoding&) = delete;

    // The picture once decoded; an empty one when it cannot be had.
    Bitmap take();

private:
    static DWORD WINAPI run(void* self);
    void wait();

    HINSTANCE instance_;
    int id_;
    Bitmap bitmap_;
    UniqueHandle thread_;
};

}  // namespace tarvix::win
