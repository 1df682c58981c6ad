// How the plugin's 1 ms timers tick under a host's message loop: the ramp
// runs at speed 1, so every tick reports exactly one controller value, and
// the host takes the time of each. A plain 1 ms message timer on a window
// of the bench's own is measured in the same run for comparison.
//
//   tick_rate [MODULE] [--seconds N] [--trace FILE]
//     default: the module of this build, 5 s each; FILE gets the plugin's
//     wake-ups and ticks (kind, microseconds after the start click, lateness)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchArguments.h"
#include "bench/PlugSession.h"
#include "bench/TickFigures.h"
#include "host/Utf8.h"
#include "host/drive/MessagePump.h"
#include "toolkit/Clock.h"

namespace {

constexpr int64_t kPeriodMicros = 1000;

// One timer's run: its handler's times, and what the message loop saw.
struct TRun {
    std::vector<int64_t> ticks;
    std::vector<int64_t> wakes;  // when each wake-up of the timer was dispatched
    int64_t enabledAt = 0;
    int64_t endAt = 0;
    int mostPerWake = 0;
    int otherMessages = 0;
    int64_t busyMicros = 0;  // dispatching

    // The loop runs for the given time; isWake tells the timer's wake-ups.
    void Loop(double seconds, const std::function<bool(const MSG&)>& isWake) {
        ticks.reserve(static_cast<size_t>(seconds * 2000) + 1000);
        size_t ticksAtWake = 0;
        busyMicros = RunMessageLoop(seconds, [&](const MSG& m) {
            if (!isWake(m)) {
                ++otherMessages;
                return;
            }
            wakes.push_back(platform::NowMicros());
            mostPerWake = std::max(mostPerWake, static_cast<int>(ticks.size() - ticksAtWake));
            ticksAtWake = ticks.size();
        });
        endAt = platform::NowMicros();
        mostPerWake = std::max(mostPerWake, static_cast<int>(ticks.size() - ticksAtWake));
    }
};

TRun RunPlugin(const std::string& modulePath, double seconds) {
    TRun run;
    int32_t last = -1;
    int notRising = 0;  // a value that did not rise: ticks and values are not one to one
    TPlugSession session(modulePath, [&](const THostCall& call) {
        if (call.kind != THostCall::Kind::NotifyControllerValue) return;
        run.ticks.push_back(platform::NowMicros());
        if (call.value <= last) ++notRising;
        last = call.value;
    });
    std::printf("module: %s\n", modulePath.c_str());
    session.StartRamp();
    run.Loop(seconds, [&](const MSG& m) {
        if (session.IsRelease(m)) run.enabledAt = platform::NowMicros();
        return IsTickWindow(m.hwnd);
    });
    session.Stop();
    if (notRising > 0) std::printf("warning: %d controller values did not rise\n", notRising);
    return run;
}

LRESULT CALLBACK PlainTimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProcA(window, message, wParam, lParam);
    reinterpret_cast<TRun*>(GetWindowLongPtrA(window, GWLP_USERDATA))->ticks.push_back(platform::NowMicros());
    return 0;
}

TRun RunPlainTimer(double seconds) {
    TRun run;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainTimerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestroBenchPlainTimer";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&run));
    run.enabledAt = platform::NowMicros();
    SetTimer(window, 1, static_cast<UINT>(kPeriodMicros / 1000), nullptr);
    run.Loop(seconds, [window](const MSG& m) { return m.hwnd == window && m.message == WM_TIMER; });
    KillTimer(window, 1);
    DestroyWindow(window);
    return run;
}

void WriteTrace(const TRun& run, const std::string& path) {
    FILE* file = OpenFileUtf8(path, "w");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    std::fprintf(file, "kind,at_us,lateness_us\n");
    size_t w = 0;
    for (size_t k = 0; k < run.ticks.size(); ++k) {
        for (; w < run.wakes.size() && run.wakes[w] <= run.ticks[k]; ++w)
            std::fprintf(file, "wake,%lld,\n", static_cast<long long>(run.wakes[w] - run.enabledAt));
        const int64_t at = run.ticks[k] - run.enabledAt;
        const int64_t due = static_cast<int64_t>(k + 1) * kPeriodMicros;
        std::fprintf(file, "tick,%lld,%lld\n", static_cast<long long>(at), static_cast<long long>(at - due));
    }
    std::fclose(file);
}

// The start: the first tick after the start click, and what its wake brought.
double FirstLatenessMs(const TRun& run) {
    return run.ticks.empty() ? 0 : (run.ticks.front() - run.enabledAt - kPeriodMicros) / 1e3;
}

int TicksInFirstWake(const TRun& run) {
    if (run.ticks.empty() || run.wakes.empty()) return 0;
    const int64_t next = run.wakes.size() > 1 ? run.wakes[1] : run.endAt;
    return int(std::count_if(run.ticks.begin(), run.ticks.end(), [&](int64_t t) { return t < next; }));
}

TTickFigures Figures(const TRun& run) { return FiguresOf(run.ticks, run.enabledAt, run.endAt, kPeriodMicros); }

void Row(const char* label, double plugin, double plain, const char* goal = "") {
    const double ratio = plain != 0 ? plugin / plain : 0;
    std::printf("%-30s  %12.3f  %12.3f  %12.4f  %s\n", label, plugin, plain, ratio, goal);
}

void PrintTable(const TRun& pluginRun, const TRun& plainRun) {
    const TTickFigures plugin = Figures(pluginRun), plain = Figures(plainRun);
    std::printf("%-30s  %12s  %12s  %12s  %s\n", "figure", "plugin", "plain 1 ms", "plugin/plain", "goal");
    Row("ticks delivered", plugin.ticks, plain.ticks);
    Row("seconds", plugin.seconds, plain.seconds);
    Row("ticks per second", plugin.perSecond, plain.perSecond, ">= 990");
    Row("interval median (ms)", plugin.intervalMedianMs, plain.intervalMedianMs);
    Row("interval p99 (ms)", plugin.intervalP99Ms, plain.intervalP99Ms);
    Row("lateness min (ms)", plugin.latenessMinMs, plain.latenessMinMs);
    Row("lateness median (ms)", plugin.latenessMedianMs, plain.latenessMedianMs);
    Row("lateness p99 (ms)", plugin.latenessP99Ms, plain.latenessP99Ms);
    Row("lateness max (ms)", plugin.latenessMaxMs, plain.latenessMaxMs);
    Row("ticks later than 1.5 ms (%)", 100 * plugin.lateShare, 100 * plain.lateShare, "<= 1");
    Row("wake-ups per second", pluginRun.wakes.size() / plugin.seconds, plainRun.wakes.size() / plain.seconds);
    Row("ticks per wake-up, most", pluginRun.mostPerWake, plainRun.mostPerWake);
    Row("first tick lateness (ms)", FirstLatenessMs(pluginRun), FirstLatenessMs(plainRun), "<= 1.5");
    Row("ticks in the first wake-up", TicksInFirstWake(pluginRun), TicksInFirstWake(plainRun), "1");
    Row("other messages per second", pluginRun.otherMessages / plugin.seconds,
        plainRun.otherMessages / plain.seconds);
    Row("thread busy dispatching (%)", pluginRun.busyMicros / (1e4 * plugin.seconds),
        plainRun.busyMicros / (1e4 * plain.seconds));
    std::printf("(tick k falls due k ms after the start click was dispatched; lateness is when the host got\n"
                " the tick's controller value; a plain timer's tick is its WM_TIMER)\n");
}

}  // namespace

int main(int argc, char** argv) {
    TUtf8Arguments utf8(argc, argv);
    try {
        const TBenchArguments arguments = ParseBenchArguments(utf8.Count(), utf8.Values(), 5);
        const TRun plugin = RunPlugin(arguments.module, arguments.seconds);
        const TRun plain = RunPlainTimer(arguments.seconds);
        PrintTable(plugin, plain);
        if (!arguments.trace.empty()) WriteTrace(plugin, arguments.trace);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tick_rate: %s\n", e.what());
        return 1;
    }
    return 0;
}
