// The native windows of the model's windowed control classes.
#pragma once

#include <memory>

#include "toolkit/Platform.h"

class TForm;
class TTrackBar;
class TScrollBar;

namespace win32 {

std::unique_ptr<platform::TWindowPeer> MakeFormPeer(TForm& form, TWindowHandle parent);
std::unique_ptr<platform::TWindowPeer> MakeTrackBarPeer(TTrackBar& bar, TWindowHandle parent);
std::unique_ptr<platform::TWindowPeer> MakeScrollBarPeer(TScrollBar& bar, TWindowHandle parent);

}  // namespace win32
