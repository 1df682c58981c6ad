/*
 * Turns mouse gestures into posted window messages. The functions named Post only queue them, in
 * the order of the gesture; the others queue them and then call DeliverQueued, so the calling
 * thread's queue is pumped before they return.
 */
#include "host/drive/MouseInput.h"

#include "host/drive/MessagePump.h"

namespace {

void Post(HWND window, UINT message, WPARAM keys, POINT at) {
    // The point is packed as two 16-bit halves, x low and y high: (10, 20) becomes 0x0014000A.
    PostMessageA(window, message, keys, MAKELPARAM(at.x, at.y));
}

}  // namespace

void PostMove(HWND window, POINT at, WPARAM keys) { Post(window, WM_MOUSEMOVE, keys, at); }

void PostPress(HWND window, POINT at, TButton button) {
    if (button == TButton::Right)
        Post(window, WM_RBUTTONDOWN, MK_RBUTTON, at);
    else
        Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
}

void PostRelease(HWND window, POINT at, TButton button) {
    // A release carries no button flag, since the button is already up by then.
    Post(window, button == TButton::Right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
}

void PostClick(HWND window, POINT at) {
    PostMove(window, at);
    PostPress(window, at);
    PostRelease(window, at);
}

void PostDrag(HWND window, POINT from, POINT to) {
    PostPress(window, from);
    PostMove(window, to, MK_LBUTTON);
    PostRelease(window, to);
}

void MoveOver(HWND window, POINT at) {
    PostMove(window, at);
    DeliverQueued();
}

void PressAndRelease(HWND window, POINT at, TButton button) {
    PostPress(window, at, button);
    PostRelease(window, at, button);
    DeliverQueued();
}

void ClickAt(HWND window, POINT at) {
    PostClick(window, at);
    DeliverQueued();
}

void RightClickAt(HWND window, POINT at) { PressAndRelease(window, at, TButton::Right); }
