// What the editor costs to make, show, hide and end, beside a native editor
// of the same windows made by hand: a form window of its own class painted
// from one bitmap of the editor's picture, the track bar and the scroll bar,
// each made where it stands and visible, given its range and position before
// its first paint, and the hidden message window that a 1 kHz editor is
// woken through, made with the form and kept until the end (as the plugin
// keeps its tick source's). The two take turns, in blocks of rounds, in
// one process.
//
// A cycle has four steps: create (the plugin's instance; nothing for the
// native editor), show until painted (the host's command, or the windows
// made, then every message queued, paints included), hide (the host's
// command with no window: the editor leaves its parent and reports a hidden
// window of its own; the native editor does the same with a hidden form of
// the same windows) and destroy. Before and after each step the bench asks
// the server for an atom named after it, so that a trace of the server
// (wineserver -d1) can be cut into the steps. The CPU of the process and of
// the servers that work for it (see ProcessCpu.h) is read around blocks of
// rounds of each side, as its clocks count in steps of 10 ms.
//
//   editor_cost [MODULE] [--seconds N]   (N: seconds of rounds, default 3)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/ProcessCpu.h"
#include "bench/TraceMark.h"
#include "host/HostObject.h"
#include "host/drive/HostWindow.h"
#include "host/drive/MessagePump.h"
#include "host/drive/PlugInstance.h"
#include "oracle/EditorLayout.h"
#include "oracle/Ranges.h"
#include "sdk/Def.h"
#include "toolkit/Clock.h"

namespace {

constexpr int kWarmUpBlocks = 1;
constexpr int kBlockRounds = 10;  // of one side between two readings of the CPU
constexpr const char* kSteps[] = {"create", "show", "hide", "destroy"};
constexpr int kStepCount = 4;

// ---- the native editor

const char kNativeFormClass[] = "BenchNativeEditor";
const char kNativeWakeClass[] = "BenchNativeWake";

// The editor's picture, as the plugin's editor painted it.
HBITMAP picture = nullptr;

// The picture's part within the area, onto the DC.
void PaintPicture(HDC dc, const RECT& area) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, area.left, area.top,
           SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// As the plugin's form: nothing is erased inside its own paint, which
// covers all of it; a control that asks for what lies below it gets the
// picture there.
bool nativePainting = false;

LRESULT CALLBACK NativeFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        RECT clip;
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (!nativePainting && GetClipBox(dc, &clip) != ERROR) PaintPicture(dc, clip);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        nativePainting = true;
        HDC dc = BeginPaint(window, &paint);
        nativePainting = false;
        PaintPicture(dc, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterNativeForm() {
    WNDCLASSA form{};
    form.lpfnWndProc = NativeFormProc;
    form.hInstance = GetModuleHandleA(nullptr);
    form.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    form.lpszClassName = kNativeFormClass;
    RegisterClassA(&form);
    WNDCLASSA wake{};
    wake.lpfnWndProc = DefWindowProcA;
    wake.hInstance = GetModuleHandleA(nullptr);
    wake.lpszClassName = kNativeWakeClass;
    RegisterClassA(&wake);
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
}

HWND Child(const char* windowClass, DWORD style, const oracle::TBox& box, HWND parent) {
    return CreateWindowExA(0, windowClass, "", WS_CHILD | style, box.left, box.top, box.width, box.height, parent,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The form and its two controls, in the parent when there is one, else a
// hidden window of its own; each control set up before it first paints.
HWND MakeNativeEditor(HWND parent) {
    const DWORD shown = parent != nullptr ? WS_VISIBLE : 0;
    const DWORD kind = parent != nullptr ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP;
    const oracle::TExtent size = oracle::kEditor.client;
    HWND form = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kNativeFormClass, "", kind | WS_CLIPCHILDREN | shown, 0, 0,
                                size.width, size.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND bar = Child(TRACKBAR_CLASSA, WS_VISIBLE | WS_TABSTOP | TBS_HORZ, oracle::kEditor.controllerBar, form);
    SendMessageA(bar, TBM_SETRANGEMAX, FALSE, oracle::kBarMax);
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 2);
    SendMessageA(bar, TBM_SETPOS, FALSE, oracle::kBarStart);
    HWND speed = Child("SCROLLBAR", WS_VISIBLE | WS_TABSTOP | SBS_HORZ, oracle::kEditor.speedBar, form);
    SCROLLINFO range = {sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, oracle::kSpeedMin, oracle::kSpeedMax, 0,
                        oracle::kSpeedStart, 0};
    SetScrollInfo(speed, SB_CTL, &range, FALSE);
    return form;
}

// ---- one round's steps

using TStepTimes = std::vector<double>;  // microseconds, one per step

template <typename Step>
double Timed(const char* side, int step, Step&& run) {
    MarkInServerTrace(std::string(side) + ' ' + kSteps[step] + " begin");
    const int64_t start = platform::NowMicros();
    run();
    const int64_t end = platform::NowMicros();
    MarkInServerTrace(std::string(side) + ' ' + kSteps[step] + " end");
    return static_cast<double>(end - start);
}

TStepTimes PluginCycle(const TPluginModule& module, THostObject& host, HWND parent) {
    TStepTimes times(kStepCount);
    std::unique_ptr<TPlugInstance> plug;
    times[0] = Timed("plugin", 0, [&] { plug = std::make_unique<TPlugInstance>(module, host.Host(), 1); });
    times[1] = Timed("plugin", 1, [&] {
        (*plug)->HostCommand(CMD_ShowEditor, 0, WindowValue(parent));
        DeliverQueued();
    });
    times[2] = Timed("plugin", 2, [&] {
        (*plug)->HostCommand(CMD_ShowEditor, 0, 0);
        DeliverQueued();
    });
    times[3] = Timed("plugin", 3, [&] {
        plug.reset();
        DeliverQueued();
    });
    return times;
}

TStepTimes NativeCycle(HWND parent) {
    TStepTimes times(kStepCount);
    HWND form = nullptr, wake = nullptr;
    times[0] = Timed("native", 0, [] {});
    times[1] = Timed("native", 1, [&] {
        form = MakeNativeEditor(parent);
        wake = CreateWindowExA(0, kNativeWakeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        DeliverQueued();
    });
    times[2] = Timed("native", 2, [&] {
        DestroyWindow(form);
        form = MakeNativeEditor(nullptr);
        DeliverQueued();
    });
    times[3] = Timed("native", 3, [&] {
        DestroyWindow(form);
        DestroyWindow(wake);
        DeliverQueued();
    });
    return times;
}

// The plugin's editor painted once, its client copied for the native one.
HBITMAP CopyOfEditorPicture(const TPluginModule& module, THostObject& host, HWND parent) {
    TPlugInstance plug(module, host.Host(), 1);
    plug->HostCommand(CMD_ShowEditor, 0, WindowValue(parent));
    DeliverQueued();
    const oracle::TExtent size = oracle::kEditor.client;
    HDC screen = GetDC(plug.Editor());
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width, size.height);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, size.width, size.height, screen, 0, 0, SRCCOPY);
    SelectObject(copy, old);
    DeleteDC(copy);
    ReleaseDC(plug.Editor(), screen);
    plug->HostCommand(CMD_ShowEditor, 0, 0);
    DeliverQueued();
    return bitmap;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// What one side did: each round's step times, and the CPU of its blocks.
struct TSide {
    std::vector<TStepTimes> rounds;
    TCpu cpu;
    int cpuRounds = 0;

    template <typename Cycle>
    void RunBlock(const TCpuMeter& meter, bool counted, Cycle&& cycle) {
        const TCpu before = meter.Now();
        for (int i = 0; i < kBlockRounds; ++i) {
            TStepTimes times = cycle();
            if (counted) rounds.push_back(times);
        }
        if (!counted) return;
        const TCpu used = meter.Now() - before;
        cpu = cpu + used;
        cpuRounds += kBlockRounds;
    }

    // The median over the rounds of a step, or of the whole cycle (-1).
    double Step(int step) const {
        std::vector<double> v;
        for (const TStepTimes& t : rounds) {
            double sum = 0;
            for (int s = 0; s < kStepCount; ++s)
                if (step < 0 || s == step) sum += t[s];
            v.push_back(sum);
        }
        return Median(v);
    }
    double CpuUs(double ms) const { return cpuRounds > 0 ? 1000 * ms / cpuRounds : 0; }
};

void PrintTable(const TSide& plugin, const TSide& native) {
    std::printf("%-16s  %10s  %10s  %8s\n", "step", "plugin us", "native us", "x native");
    auto row = [](const char* name, double p, double n) {
        std::printf("%-16s  %10.1f  %10.1f  %8.2f\n", name, p, n, n > 0 ? p / n : 0);
    };
    for (int step = -1; step < kStepCount; ++step) row(step < 0 ? "cycle" : kSteps[step], plugin.Step(step), native.Step(step));
    row("cpu cycle", plugin.CpuUs(plugin.cpu.TotalMs()), native.CpuUs(native.cpu.TotalMs()));
    row("cpu process", plugin.CpuUs(plugin.cpu.processProc), native.CpuUs(native.cpu.processProc));
    row("cpu wineserver", plugin.CpuUs(plugin.cpu.wineserver), native.CpuUs(native.cpu.wineserver));
    row("cpu X server", plugin.CpuUs(plugin.cpu.xserver), native.CpuUs(native.cpu.xserver));
    std::printf("(wall time of each step, median of %zu rounds after %d that warm up, the plugin and the native\n"
                " editor in turn, in blocks of %d rounds; cycle: the four steps of one round together; show: until\n"
                " every queued message, paints included, is delivered; cpu: us of CPU a cycle over all the blocks,\n"
                " the process by /proc, the wineserver and the X server, and their sum; x native: plugin over\n"
                " native)\n",
                plugin.rounds.size(), kWarmUpBlocks * kBlockRounds, kBlockRounds);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const TBenchArguments arguments = ParseBenchArguments(argc, argv, 3);
        RegisterNativeForm();
        TPluginModule module(arguments.module);
        THostObject pluginHost;
        const oracle::TExtent size = oracle::kEditor.client;
        THostWindow pluginWindow("bench plugin editor", {10, 10}, {size.width + 20, size.height + 40});
        THostWindow nativeWindow("bench native editor", {400, 10}, {size.width + 20, size.height + 40});
        picture = CopyOfEditorPicture(module, pluginHost, pluginWindow.Handle());
        const TCpuMeter meter;
        TSide plugin, native;
        const int64_t end = platform::NowMicros() + static_cast<int64_t>(arguments.seconds * 1e6);
        for (int block = 0; block < kWarmUpBlocks || platform::NowMicros() < end; ++block) {
            const bool counted = block >= kWarmUpBlocks;
            plugin.RunBlock(meter, counted, [&] { return PluginCycle(module, pluginHost, pluginWindow.Handle()); });
            native.RunBlock(meter, counted, [&] { return NativeCycle(nativeWindow.Handle()); });
        }
        PrintTable(plugin, native);
        DeleteObject(picture);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
