// Painting: the window's picture and lines, the owner-drawn labels and
// picture box, and the lines that lie in a frame.
#include <algorithm>
#include <vector>

#include "dpi.hpp"
#include "form_window.hpp"
#include "text.hpp"

namespace tarvix::win {
namespace {

// Runs of blanks place the clock row's colons and "Uhr" in the gaps between
// the fields that cover the rest of it. In a face other than the design's, or
// where the design's bitmap face keeps its 96 dpi size, the blanks widen or
// narrow so that the text spans what it spans in the design, and always
// within its label. False for text that is not laid out by blanks.
bool drawSpread(HDC dc, const RECT& rc, const std::wstring& text, const Font& font, UINT dpi) {
    if (text.find(L"  ") == std::wstring::npos) return false;
    const int n = static_cast<int>(text.size());
    std::vector<int> ends(text.size());
    SIZE natural{};
    if (!GetTextExtentExPointW(dc, text.c_str(), n, 0, nullptr, ends.data(), &natural)) return false;
    int wanted = designWidth(font, text, dpi);
    if (wanted <= 0) wanted = natural.cx;
    // A last letter whose ink reaches its advance stays clear of the edge.
    wanted = std::min<int>(wanted, rc.right - rc.left - scaled(2, dpi));
    std::vector<int> dx(text.size());
    int blanks = 0;
    for (int i = 0; i < n; ++i) {
        dx[static_cast<std::size_t>(i)] =
            ends[static_cast<std::size_t>(i)] - (i ? ends[static_cast<std::size_t>(i - 1)] : 0);
        blanks += text[static_cast<std::size_t>(i)] == L' ';
    }
    // The difference shared out over the blanks, the remainder one pixel each.
    const int extra = wanted - natural.cx;
    for (int i = 0, seen = 0; i < n; ++i) {
        if (text[static_cast<std::size_t>(i)] != L' ') continue;
        const int share = extra * (seen + 1) / blanks - extra * seen / blanks;
        dx[static_cast<std::size_t>(i)] = std::max(0, dx[static_cast<std::size_t>(i)] + share);
        ++seen;
    }
    ExtTextOutW(dc, rc.left, rc.top, ETO_CLIPPED, &rc, text.c_str(), static_cast<UINT>(n), dx.data());
    return true;
}

}  // namespace

COLORREF FormWindow::colorRef(Color c) {
    if (isSystemColor(c)) return GetSysColor(static_cast<int>(c & 0xFFu));
    return static_cast<COLORREF>(c & 0xFFFFFFu);
}

COLORREF FormWindow::textColor(const Control& c) {
    return c.hasForeColor() ? colorRef(c.foreColor()) : GetSysColor(COLOR_BTNTEXT);
}

LRESULT FormWindow::onPaint() {
    const PaintDc dc(hwnd_);
    paint(dc.get());
    return 0;
}

LRESULT FormWindow::onPrintClient(HDC dc) {
    paint(dc);
    return 0;
}

// The picture covers what it needs; paint() fills the rest. Nothing while it
// is still decoded: the first frame is the picture, not the window's face.
LRESULT FormWindow::onEraseBackground(WPARAM wParam, LPARAM lParam) {
    return picture_.handle() || decoding_ ? 1 : byDefault(WM_ERASEBKGND, wParam, lParam);
}

void FormWindow::paint(HDC dc) {
    if (picture_.handle()) {
        // At its own size from the top-left corner, cut off by the client area.
        const int w = scaled(picture_.width(), dpi_);
        const int h = scaled(picture_.height(), dpi_);
        picture_.draw(dc, 0, 0, w, h);
        RECT client;
        GetClientRect(hwnd_, &client);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        RECT right{w, 0, client.right, client.bottom};
        RECT below{0, h, w, client.bottom};
        if (right.left < right.right) FillRect(dc, &right, face);
        if (below.top < below.bottom) FillRect(dc, &below, face);
    }
    drawLines(dc, {}, POINT{0, 0});
}

void FormWindow::drawLines(HDC dc, std::string_view container, POINT origin) {
    const auto rows = spec().controls;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const ControlSpec& c = rows[row];
        if (c.kind != Kind::Line || c.container != container) continue;
        const UniquePen pen(CreatePen(PS_SOLID, std::max(1, scaled(1, dpi_)), colorRef(c.foreColor.value_or(0))));
        const Selected selected(dc, pen.get());
        const TwipsLine l = spec().clientLine(row);
        MoveToEx(dc, twipsToPixels(l.x1, dpi_) - origin.x, twipsToPixels(l.y1, dpi_) - origin.y, nullptr);
        LineTo(dc, twipsToPixels(l.x2, dpi_) - origin.x, twipsToPixels(l.y2, dpi_) - origin.y);
    }
}

// The frame is a window of its own: its lines are drawn into it, moved by
// where it stands in the client area.
void FormWindow::paintFrame(HWND frame, std::size_t row) {
    const WindowDc dc(frame);
    const RECT r = controlRect(row);
    drawLines(dc.get(), spec().controls[row].name, POINT{r.left, r.top});
}

void FormWindow::eraseFrame(HWND frame, HDC dc) {
    RECT rc;
    GetClientRect(frame, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT FormWindow::onDrawItem(WPARAM wParam, LPARAM lParam) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const auto row = rowOf(item.hwndItem);
    const Kind kind = row ? spec().controls[*row].kind : Kind::Line;
    if (kind == Kind::Label) {
        drawLabel(item, *row);
        return TRUE;
    }
    if (kind == Kind::PictureBox) {
        drawPicture(item);
        return TRUE;
    }
    return byDefault(WM_DRAWITEM, wParam, lParam);
}

void FormWindow::drawLabel(const DRAWITEMSTRUCT& item, std::size_t row) {
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring text = windowText(item.hwndItem);
    const Widget& w = widgets_[row];
    const Font& face = fontOf(spec().controls[row]);
    const Selected font(dc, fonts_.get(face, w.shownUnderline));
    SetBkMode(dc, TRANSPARENT);
    // Disabled text as the system's own labels draw it.
    SetTextColor(dc, IsWindowEnabled(item.hwndItem) ? w.shownColor : GetSysColor(COLOR_GRAYTEXT));
    constexpr UINT kFormat = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX;
    if (!drawSpread(dc, rc, text, face, dpi_)) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, kFormat);
    if (spec().controls[row].link && GetFocus() == item.hwndItem) {
        // Around the text, as the system's own links show the focus.
        RECT around = rc;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &around, kFormat | DT_CALCRECT);
        InflateRect(&around, 1, 0);
        IntersectRect(&around, &around, &rc);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawFocusRect(dc, &around);
    }
}

void FormWindow::drawPicture(const DRAWITEMSTRUCT& item) {
    RECT rc = item.rcItem;
    FillRect(item.hDC, &rc, GetSysColorBrush(COLOR_BTNFACE));
    // Stretched by DrawIconEx, the logo would be pixels doubled at 192 dpi.
    if (logoColors_.handle())
        logoColors_.draw(item.hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    else if (logo_)
        DrawIconEx(
            item.hDC, rc.left, rc.top, logo_.get(), rc.right - rc.left, rc.bottom - rc.top, 0, nullptr, DI_NORMAL);
    if (GetFocus() == item.hwndItem) {
        InflateRect(&rc, -1, -1);
        SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(item.hDC, GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(item.hDC, &rc);
    }
}

void FormWindow::showsFocus(std::size_t row) {
    const ControlSpec& c = spec().controls[row];
    if ((c.link || c.kind == Kind::PictureBox) && widgets_[row].hwnd)
        InvalidateRect(widgets_[row].hwnd, nullptr, FALSE);
}

// A frame paints itself over its own background and the lines inside it.
LRESULT FormWindow::onFrameEraseBackground(const ControlMessage& m) {
    if (!isFrame(m.row)) return m.byDefault();
    eraseFrame(m.control, reinterpret_cast<HDC>(m.wParam));
    return 1;
}

LRESULT FormWindow::onFramePaint(const ControlMessage& m) {
    const LRESULT r = m.byDefault();
    if (isFrame(m.row)) paintFrame(m.control, m.row);
    return r;
}

}  // namespace tarvix::win
