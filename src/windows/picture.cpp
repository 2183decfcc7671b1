#include "picture.hpp"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "resource_ids.h"

namespace tarvix::win {
namespace {

template <class Key, std::size_t N>
int lookUp(const std::pair<Key, int> (&table)[N], Key key) {
    for (const auto& [k, id] : table)
        if (k == key) return id;
    return 0;
}

constexpr std::pair<Picture, int> kPictures[] = {{Picture::SplashJpeg, IDR_SPLASH_JPEG}, {Picture::Logo, IDI_LOGO}};
constexpr std::pair<Icon, int> kIcons[] = {{Icon::Program, IDI_TARVIX}, {Icon::Splash, IDI_SPLASH}};

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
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
    return UniqueIcon(
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

bool Bitmap::loadResource(HINSTANCE instance, int id) {
    HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!info) return false;
    HGLOBAL res = LoadResource(instance, info);
    const DWORD size = SizeofResource(instance, info);
    void* bytes = res ? LockResource(res) : nullptr;
    if (!bytes || !size) return false;

    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory,
                                nullptr,
                                CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))))
        return false;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(bytes), size)))
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())))
        return false;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(),
                                     GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone,
                                     nullptr,
                                     0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    UINT w = 0, h = 0;
    if (FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0) return false;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = static_cast<LONG>(w);
    bi.bmiHeader.biHeight = -static_cast<LONG>(h);  // top-down, as WIC delivers the rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    UniqueBitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!dib) return false;
    const UINT stride = w * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * h, static_cast<BYTE*>(pixels)))) return false;
    bitmap_ = std::move(dib);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    return true;
}

void Bitmap::draw(HDC dc, int x, int y, int width, int height) const {
    if (!bitmap_) return;
    const MemoryDc mem(CreateCompatibleDC(dc));
    const Selected picture(mem.get(), bitmap_.get());
    if (width == width_ && height == height_) {
        BitBlt(dc, x, y, width, height, mem.get(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, x, y, width, height, mem.get(), 0, 0, width_, height_, SRCCOPY);
    }
}

}  // namespace tarvix::win
