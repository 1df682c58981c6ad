// Paints a form's ground and its graphic controls, in stacking order.
#pragma once

#include <windows.h>

class TForm;

namespace win32 {

// Paints Area of the form's client area into Dc, whose origin is the
// client's top-left corner.
void PaintForm(HDC dc, const TForm& form, const RECT& area);

}  // namespace win32
