/*
 * Picks the native window for a control by its run-time type: a form, track bar or scroll bar gets
 * its peer made under Parent, and any other control throws std::logic_error.
 */
#include <stdexcept>

#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/win32/Peers.h"

namespace platform {

std::unique_ptr<TWindowPeer> CreatePeer(TWinControl& Control, TWindowHandle Parent) {
    if (auto* form = dynamic_cast<TForm*>(&Control)) return win32::MakeFormPeer(*form, Parent);
    if (auto* trackBar = dynamic_cast<TTrackBar*>(&Control)) return win32::MakeTrackBarPeer(*trackBar, Parent);
    if (auto* scrollBar = dynamic_cast<TScrollBar*>(&Control)) return win32::MakeScrollBarPeer(*scrollBar, Parent);
    throw std::logic_error("no native window for this kind of control");
}

}  // namespace platform
