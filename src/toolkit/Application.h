// The module's one application object, and the hint helpers.
#pragma once

#include <string>

#include "toolkit/Component.h"
#include "toolkit/Resources.h"

class TControl;

// Guarded by the module lock: Handle, the hint and OnHint.
class TApplication : public TObject {
public:
    TWindowHandle Handle = 0;  // the window the toolkit treats as its application window
    const std::string& Hint() const { return hint_; }
    // Runs OnHint, outside the lock, only when the hint really changes.
    void SetHint(const std::string& hint);
    // Under the module lock: whether the hint changed, OnHint not run.
    bool ChangeHint(const std::string& hint);
    TNotifyEvent OnHint;

private:
    std::string hint_;
};

// Made when the toolkit starts, gone when it ends. The module starts it with
// the table of its layouts and pictures, which must outlive the toolkit.
extern TApplication* Application;
void StartToolkit(TResourceTable resources);
void EndToolkit();

// The part after the first "|", or the whole hint when it has none.
std::string GetLongHint(const std::string& hint);
// The innermost control of ours under a screen point, or null.
TControl* FindDragTarget(TPoint screen, bool allowDisabled);
// The control of ours holding the mouse capture, or null.
TControl* GetCaptureControl();
