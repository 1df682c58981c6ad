#include "toolkit/win32/Fonts.h"

#include <map>
#include <vector>

#include "toolkit/Lock.h"

namespace win32 {

COLORREF ColorRefOf(TColor color) {
    if (color < 0) return GetSysColor(color & 0xFF);  // a system colour: the low byte is its index
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

namespace {

// Faces the layouts name, with what stands in for them where they are not
// installed (a Wine prefix has few fonts): faces of the same build, best first.
struct TStandIn {
    const char* Face;
    BYTE PitchAndFamily;
    bool Heavier;  // the face is heavier than its stand-ins' regular weight
    std::vector<const char*> Candidates;
};

// Made at load.
const std::vector<TStandIn> standIns = {
        {"Lucida Console", FIXED_PITCH | FF_MODERN, false,
         {"Consolas", "Courier New", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}},
        {"Impact", VARIABLE_PITCH | FF_SWISS, true,
         {"Haettenschweiler", "Arial Narrow", "DejaVu Sans Condensed", "Liberation Sans Narrow",
          "Noto Sans Condensed"}},
};

int CALLBACK NoteFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool Installed(const char* face) {
    LOGFONTA query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &query, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

struct TFace {
    std::string Name;
    BYTE PitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    bool Heavier = false;
};

TFace Resolve(const std::string& face) {
    if (Installed(face.c_str())) return {face};
    for (const TStandIn& standIn : standIns) {
        if (lstrcmpiA(standIn.Face, face.c_str()) != 0) continue;
        for (const char* candidate : standIn.Candidates)
            if (Installed(candidate)) return {candidate, standIn.PitchAndFamily, standIn.Heavier};
        // None of ours: the font mapper picks by pitch and family.
        return {face, standIn.PitchAndFamily, standIn.Heavier};
    }
    return {face};
}

// The faces found, guarded by the module lock; the system is asked outside
// it. An entry, once made, stays until unload.
std::map<std::string, TFace> resolved;

TFace FaceFor(const std::string& face) {
    {
        const THold hold(ModuleLock);
        const auto it = resolved.find(face);
        if (it != resolved.end()) return it->second;
    }
    TFace found = Resolve(face);
    const THold hold(ModuleLock);
    return resolved.emplace(face, std::move(found)).first->second;
}

}  // namespace

TGdiFont::TGdiFont(const TFont& font) {
    const TFace face = FaceFor(font.Name);
    const int weight = font.Bold || face.Heavier ? FW_BOLD : FW_NORMAL;
    font_ = CreateFontA(font.Height, 0, 0, 0, weight, FALSE, FALSE, FALSE, static_cast<DWORD>(font.Charset),
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, face.PitchAndFamily,
                        face.Name.c_str());
}

TGdiFont::~TGdiFont() { DeleteObject(font_); }

}  // namespace win32
