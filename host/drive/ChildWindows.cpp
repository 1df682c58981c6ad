/*
 * Looks up windows by class name; a search record on the caller's stack travels through
 * EnumChildWindows as its LPARAM and brings the match back.
 */
#include "host/drive/ChildWindows.h"

namespace {

struct TClassSearch {
    const char* className;
    HWND found = nullptr;
};

BOOL CALLBACK NoteIfOfClass(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<TClassSearch*>(data);
    // Class names compare without regard to case, and FALSE below ends the enumeration at the
    // first match.
    if (lstrcmpiA(ClassOf(child).c_str(), search->className) != 0) return TRUE;
    search->found = child;
    return FALSE;
}

}  // namespace

HWND ChildOfClass(HWND parent, const char* className) {
    TClassSearch search{className};
    EnumChildWindows(parent, NoteIfOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

POINT ScreenPointOf(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}
