/*
 * Holds the one table that ties each group's name and description to the function that builds it.
 */
#include "host/validate/CheckGroups.h"

// Building the table makes no group and loads no module; that happens when an entry's make is
// called with a setup.
const std::vector<TCheckGroupEntry>& CheckGroups() {
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid. Each row fills name, covers and make by position, and since the first two are both
    // plain texts, swapping them would still compile.
    static const std::vector<TCheckGroupEntry> groups = {
        {"binary", "export, object layout, information record, table", MakeBinaryInterfaceChecks},
        {"names", "parameter and display names", MakeNameChecks},
        {"parameter", "HandleParam with every flag and combination", MakeParameterChecks},
        {"state", "saving and restoring, short and failing streams", MakeStateChecks},
        {"editor", "show and hide cycles, EditorWindow, first-show times", MakeEditorChecks},
        {"generator", "each shape's stream, driven by the mouse", MakeGeneratorChecks},
        {"menu", "the controller bar's context menu, driven by the mouse and keys", MakeMenuChecks},
        {"instances", "instances made and ended in any order, hints through live ones", MakeInstanceOrderChecks},
        {"ending", "instances ended by the host from inside the module's calls to it", MakeEndingChecks},
        {"fpstate", "HandleParam under the host's x87 and SSE modes, exceptions unmasked", MakeFloatingPointChecks},
        {"threads", "instances ended or made on a worker thread, the editor on this one", MakeThreadChecks},
        {"loops", "modal boxes, dialogs and message pumps the host runs inside the module's calls", MakeLoopChecks},
        {"concurrency", "unloads right after a worker's end, two threads creating or showing at once, workers' parameter calls",
         MakeConcurrencyChecks},
        {"loadunload", "the module loaded and unloaded again and again", MakeLoadUnloadChecks},
    };
    return groups;
}
