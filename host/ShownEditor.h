// The plugin's editor shown in the host's window (CMD_ShowEditor with the
// window's editor area), and hidden again however the session ends.
#pragma once

#include <windows.h>

#include "host/CallLog.h"
#include "host/EditorWindow.h"
#include "host/drive/RawPlug.h"

class TShownEditor {
public:
    TShownEditor(const TRawPlug& plug, TEditorWindow& window, TCallLog& log);
    ~TShownEditor();
    TShownEditor(const TShownEditor&) = delete;
    TShownEditor& operator=(const TShownEditor&) = delete;

    // The plugin's window, as it last reported it (EditorWindow).
    HWND Editor() const;

private:
    TRawPlug plug_;
    TCallLog& log_;
};
