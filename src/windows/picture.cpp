/*
 * Looks up picture and icon resources, decodes a JPEG resource into a 24-bit DIB section and draws
 * bitmaps to a device context. The JPEG's bytes go from the resource into a memory stream, through
 * the WIC decoder and, where the format differs, a converter, and end in the bitmap. JpegDecoding
 * takes that path on a worker thread, which alone may touch the bitmap until wait has returned. A
 * load that fails returns false and leaves the target bitmap as it was.
 */
#include "picture.hpp"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "resource_ids.h"

namespace tarvix::win {
namespace {

// A linear search in which the first match wins. A key without an entry gives 0, the id for which
// JpegDecoding starts no thread and decodes nothing.
template <class Key, std::size_t N>
int lookUp(const std::pair<Key, int> (&table)[N], Key key) {
    for (const auto& [k, id] : table)
        if (k == key) return id;
    return 0;
}

constexpr std::pair<Picture, int> kPictures[] = {{Picture::SplashJpeg, IDR_SPLASH_JPEG}, {Picture::Logo, IDI_LOGO}};
constexpr std::pair<Icon, int> kIcons[] = {{Icon::Program, IDI_TARVIX}, {Icon::Splash, IDI_SPLASH}};

// Owns one COM reference and releases it at scope end. The move constructor lets streamOf return
// one by value; assignment is deleted, so a held pointer is never overwritten that way.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr& operator=(ComPtr&&) = delete;
    // For calls that write an interface pointer. Use it only while empty: a pointer already held
    // would be overwritten without a Release.
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

int resourceOf(Picture picture) {
    return lookUp(kPictures, picture);
}

int resourceOf(Icon icon) {
    return lookUp(kIcons, icon);
}

UniqueIcon loadIcon(HINSTANCE instance, int id, int size) {
    // Without LR_SHARED the loaded icon is the caller's to destroy, hence the owning handle.
    return UniqueIcon(
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

namespace {

// The decoding thread's COM, for as long as it decodes. On a thread that has
// an apartment already (decoding without a thread of its own), that one.
class Apartment {
public:
    Apartment() : com_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~Apartment() {
        // Every successful CoInitializeEx, S_FALSE included, must be balanced. If the thread is
        // already in an apartment of another kind the call fails, and uninitializing here would
        // take away a count that belongs to someone else.
        if (SUCCEEDED(com_)) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

private:
    HRESULT com_;
};

// The resource's bytes as a stream of their own; the stream frees them.
ComPtr<IStream> streamOf(HINSTANCE instance, int id) {
    ComPtr<IStream> stream;
    HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!info) return stream;
    HGLOBAL res = LoadResource(instance, info);
    const DWORD size = SizeofResource(instance, info);
    const void* bytes = res ? LockResource(res) : nullptr;
    if (!bytes || !size) return stream;
    // CreateStreamOnHGlobal needs a movable block, and resource memory is read-only and not a
    // global allocation, so the bytes are copied.
    UniqueGlobal copy(GlobalAlloc(GMEM_MOVEABLE, size));
    void* to = copy ? GlobalLock(copy.get()) : nullptr;
    if (!to) return stream;
    CopyMemory(to, bytes, size);
    GlobalUnlock(copy.get());
    // TRUE makes the stream free the block on its last Release, so ownership is given up only on
    // success. On failure the block is still freed here and the returned pointer stays empty.
    if (SUCCEEDED(CreateStreamOnHGlobal(copy.get(), TRUE, stream.out()))) copy.release();
    return stream;
}

// A top-down DIB section of the picture's size; bits are its pixels.
UniqueBitmap dibSection(UINT width, UINT height, WORD bitsPerPixel, void*& bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = static_cast<LONG>(width);
    bi.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC delivers the rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bitsPerPixel;
    bi.bmiHeader.biCompression = BI_RGB;
    return UniqueBitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
}

// The frame as 24-bit BGR, what a colour JPEG decodes to; another format
// (grey, CMYK) goes through the imaging factory's converter first.
bool copyPixels(IWICBitmapSource* frame, UINT width, UINT height, UniqueBitmap& out) {
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetPixelFormat(&format))) return false;
    // Both live outside the if because source may point at the converter until CopyPixels is done.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICFormatConverter> converter;
    IWICBitmapSource* source = frame;
    if (format != GUID_WICPixelFormat24bppBGR) {
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory,
                                    nullptr,
                                    CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.out()))) ||
            FAILED(factory->CreateFormatConverter(converter.out())) ||
            FAILED(converter->Initialize(
                frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
            return false;
        source = converter.get();
    }
    void* bits = nullptr;
    UniqueBitmap dib = dibSection(width, height, 24, bits);
    if (!dib) return false;
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4 needs 12
    // and keeps 12. CopyPixels must use the same row length as the DIB section, or the rows would
    // shift.
    const UINT stride = (width * 3 + 3) & ~3u;  // DIB rows end on a DWORD
    if (FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) return false;
    out = std::move(dib);
    return true;
}

}  // namespace

bool Bitmap::loadJpegResource(HINSTANCE instance, int id) {
    const ComPtr<IStream> stream = streamOf(instance, id);
    if (!stream.get()) return false;
    // The JPEG decoder itself: asking WIC to find the decoder for a stream
    // would look through every registered one first.
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT w = 0, h = 0;
    if (FAILED(CoCreateInstance(CLSID_WICJpegDecoder,
                                nullptr,
                                CLSCTX_INPROC_SERVER,
                                IID_IWICBitmapDecoder,
                                reinterpret_cast<void**>(decoder.out()))) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0)
        return false;
    // The size is stored only after the pixels have arrived, so width_ and height_ always belong
    // to the bitmap held.
    if (!copyPixels(frame.get(), w, h, bitmap_)) return false;
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    return true;
}

JpegDecoding::JpegDecoding(HINSTANCE instance, int id) : instance_(instance), id_(id) {
    if (id_) thread_.reset(CreateThread(nullptr, 0, run, this, 0, nullptr));
}

JpegDecoding::~JpegDecoding() {
    // The thread works on this object's members, so they must not go before it has ended.
    wait();
}

DWORD WINAPI JpegDecoding::run(void* self) {
    auto* d = static_cast<JpegDecoding*>(self);
    const Apartment com;
    d->bitmap_.loadJpegResource(d->instance_, d->id_);
    return 0;
}

void JpegDecoding::wait() {
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
}

// If CreateThread failed, the decoding happens here on the calling thread. Call it once: wait
// drops the handle, so a further call would decode again.
Bitmap JpegDecoding::take() {
    // Without a thread of its own, on this one.
    if (id_ && !thread_) run(this);
    wait();
    return std::move(bitmap_);
}

bool Bitmap::loadIconColors(HICON icon) {
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) return false;
    // GetIconInfo hands out copies of both bitmaps that the caller must delete, so both are owned
    // at once, even the unused mask. A monochrome icon has no colour bitmap and ends in false.
    UniqueBitmap mask(ii.hbmMask);
    UniqueBitmap colors(ii.hbmColor);
    BITMAP bm{};
    if (!colors || !GetObjectW(colors.get(), sizeof bm, &bm)) return false;
    bitmap_ = std::move(colors);
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
    return true;
}

void Bitmap::draw(HDC dc, int x, int y, int width, int height) const {
    if (!bitmap_) return;
    const MemoryDc mem(CreateCompatibleDC(dc));
    // Declared after the memory DC, so it is destroyed first, while that DC still exists.
    const Selected picture(mem.get(), bitmap_.get());
    if (width == width_ && height == height_) {
        BitBlt(dc, x, y, width, height, mem.get(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE requires the brush origin to be set again after the mode is chosen, or the
        // brush may be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, x, y, width, height, mem.get(), 0, 0, width_, height_, SRCCOPY);
    }
}

}  // namespace tarvix::win
