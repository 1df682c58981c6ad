/*
 * Opens the plugin's editor before fitting and showing the host's window, since FitTo needs the
 * editor's handle; the destructor sends the same command with a null parent to hide it.
 */
#include "host/ShownEditor.h"

#include "host/drive/PlugInstance.h"
#include "sdk/Def.h"

TShownEditor::TShownEditor(const TRawPlug& plug, TEditorWindow& window, TCallLog& log)
    : plug_(plug), log_(log) {
    log_.Step("HostCommand CMD_ShowEditor (show)");
    plug_.HostCommand(CMD_ShowEditor, 0, WindowValue(window.EditorParent()));
    window.FitTo(Editor());
    window.Show();
}

TShownEditor::~TShownEditor() {
    log_.Step("HostCommand CMD_ShowEditor (hide)");
    plug_.HostCommand(CMD_ShowEditor, 0, 0);
}

HWND TShownEditor::Editor() const { return EditorWindowOf(plug_); }
