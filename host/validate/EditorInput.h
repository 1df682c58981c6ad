// The host's side of a user at the editor: the message loop served for a
// while, and mouse messages posted to the editor's windows at client points.
#pragma once

#include <windows.h>

// Delivers what is queued now (bounded, for a queue that ticks keep full),
// or everything that comes for a while, one message at a time.
void DeliverQueued();
void DeliverFor(int milliseconds);

void MoveOver(HWND window, POINT at);
// Hover, press and release: the way a user clicks a picture.
void ClickAt(HWND window, POINT at);
void RightClickAt(HWND window, POINT at);

// The first child window (at any depth) of a window class, or null.
HWND ChildOfClass(HWND parent, const char* className);
POINT ScreenPointOf(HWND window, POINT client);
