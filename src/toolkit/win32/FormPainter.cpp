#include "toolkit/win32/FormPainter.h"

#include "toolkit/Form.h"
#include "toolkit/Graphics.h"
#include "toolkit/win32/Fonts.h"

namespace win32 {

namespace {

void Fill(HDC dc, const RECT& rect, TColor color) {
    HBRUSH brush = CreateSolidBrush(ColorRefOf(color));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

RECT RectOf(const TControl& control) {
    const TRect r = control.BoundsRect();
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// Drawing clipped to one control's rectangle.
class TClipTo {
public:
    TClipTo(HDC dc, const RECT& rect) : dc_(dc), saved_(SaveDC(dc)) {
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    ~TClipTo() { RestoreDC(dc_, saved_); }
    TClipTo(const TClipTo&) = delete;
    TClipTo& operator=(const TClipTo&) = delete;

private:
    HDC dc_;
    int saved_;
};

// At its own size from the control's top-left corner; where the control is
// larger, what lies below shows.
void PaintImage(HDC dc, const TImage& image) {
    const TPicture& picture = image.Picture;
    if (picture.Empty()) return;
    TClipTo clip(dc, RectOf(image));
    StretchDIBits(dc, image.Left, image.Top, picture.Width(), picture.Height(), 0, 0, picture.Width(),
                  picture.Height(), picture.Bits(), reinterpret_cast<const BITMAPINFO*>(picture.Info()),
                  DIB_RGB_COLORS, SRCCOPY);
}

// An opaque label's ground is its form's colour.
void PaintLabel(HDC dc, const TLabel& label, TColor ground) {
    const RECT rect = RectOf(label);
    TClipTo clip(dc, rect);
    if (!label.Transparent) Fill(dc, rect, ground);
    TGdiFont font(label.Font);
    TSelection selected(dc, font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRefOf(label.Font.Color));
    TextOutA(dc, label.Left, label.Top, label.Caption.c_str(), static_cast<int>(label.Caption.size()));
}

// Whether the two share a pixel: a control wholly outside the area paints
// nothing there, and costs nothing.
bool Meets(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

void PaintForm(HDC dc, const TForm& form, const RECT& area) {
    Fill(dc, area, form.Color);
    for (const TControl* control : form.Controls()) {
        if (control->IsWindowed() || !control->Visible() || !Meets(RectOf(*control), area)) continue;
        if (auto* image = dynamic_cast<const TImage*>(control))
            PaintImage(dc, *image);
        else if (auto* label = dynamic_cast<const TLabel*>(control))
            PaintLabel(dc, *label, form.Color);
    }
}

}  // namespace win32
