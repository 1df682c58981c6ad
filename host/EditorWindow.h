// The host's window for a plugin editor: a normal top-level window whose
// client area holds the editor, with a small margin around it, and below it
// any panels of the host's own, as wide as the widest of them and the editor.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
    // Places a child window of the frame below the editor (and the panels
    // docked before it), at least this size.
    void DockBelow(HWND panel, SIZE least);
    void Show();
    // The user asked to close the window; it stays until destroyed.
    bool CloseRequested() const { return closeRequested_; }

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();

    struct TPanel {
        HWND window;
        SIZE least;
    };
    HWND frame_ = nullptr;
    HWND area_ = nullptr;
    SIZE editor_;
    std::vector<TPanel> panels_;
    bool closeRequested_ = false;
};
