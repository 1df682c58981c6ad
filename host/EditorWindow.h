// The host's window for a plugin editor: a normal top-level window whose
// client area holds the editor, with a small margin around it.
#pragma once

#include <windows.h>

#include <string>

class TEditorWindow {
public:
    // Made hidden; Show shows it.
    explicit TEditorWindow(const std::string& title);
    ~TEditorWindow();
    TEditorWindow(const TEditorWindow&) = delete;
    TEditorWindow& operator=(const TEditorWindow&) = delete;

    HWND Frame() const { return frame_; }
    // The parent window handed to the plugin with CMD_ShowEditor.
    HWND EditorParent() const { return area_; }
    // Sizes the editor's area, and the window around it, to the editor window.
    void FitTo(HWND editor);
    void Show();
    // The user asked to close the window; it stays until destroyed.
    bool CloseRequested() const { return closeRequested_; }

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND frame_ = nullptr;
    HWND area_ = nullptr;
    bool closeRequested_ = false;
};
