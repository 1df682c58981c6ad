// A user's mouse at a window: the messages the window system sends for a
// pointer that moves, presses and releases there, posted at client points.
#pragma once

#include <windows.h>

enum class TButton { Left, Right };

// Posted only; the caller's loop delivers them.
void PostMove(HWND window, POINT at, WPARAM keys = 0);
void PostPress(HWND window, POINT at, TButton button = TButton::Left);
void PostRelease(HWND window, POINT at, TButton button = TButton::Left);
// The pointer arrives, then a press and a release: the way a user clicks a picture.
void PostClick(HWND window, POINT at);
// A press at from, a move with the button held to to, the release there:
// a control that drags runs its own loop from the press on.
void PostDrag(HWND window, POINT from, POINT to);

// Each posted, then what is queued delivered.
void MoveOver(HWND window, POINT at);
// A press and a release where the pointer already is.
void PressAndRelease(HWND window, POINT at, TButton button = TButton::Left);
void ClickAt(HWND window, POINT at);
void RightClickAt(HWND window, POINT at);
