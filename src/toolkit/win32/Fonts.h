// Fonts and colours of the model as GDI objects, chosen the same way for
// painting and for measuring.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/Types.h"

namespace win32 {

COLORREF ColorRefOf(TColor color);

// A GDI font made from a model font, with the nearest installed face when
// the named one is missing.
class TGdiFont {
public:
    explicit TGdiFont(const TFont& font);
    ~TGdiFont();
    TGdiFont(const TGdiFont&) = delete;
    TGdiFont& operator=(const TGdiFont&) = delete;
    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

// Selects a GDI object into a device context for a scope.
class TSelection {
public:
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~TSelection() { SelectObject(dc_, old_); }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace win32
