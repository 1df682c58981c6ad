// Text sizes, measured with the font that painting selects.
#include "toolkit/Platform.h"
#include "toolkit/win32/Fonts.h"

namespace platform {

TSize MeasureText(const TFont& font, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    win32::TGdiFont gdiFont(font);
    SIZE size = {};
    {
        win32::TSelection selected(dc, gdiFont.Handle());
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    DeleteDC(dc);
    return {size.cx, size.cy};
}

}  // namespace platform
