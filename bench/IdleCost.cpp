// What the plugin costs a host's UI thread while its editor is shown: the
// messages its windows get and the process's CPU time over a normal message
// loop, with the generator stopped, running (the ramp), stopped again and
// stopped for longer.
//
//   idle_cost [MODULE] [--seconds N]   (default: the module of this build, 3 s each)
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "bench/BenchArguments.h"
#include "bench/PlugSession.h"
#include "host/Utf8.h"
#include "bench/ProcessCpu.h"
#include "host/drive/MessagePump.h"
#include "toolkit/Clock.h"

namespace {

struct TPhase {
    const char* name;
    double seconds = 0;
    int editorMessages = 0;  // to the editor's window and its children
    int tickMessages = 0;    // to the tick source's window
    int otherMessages = 0;   // anything else the loop got
    int controllerValues = 0;
    double cpuMs = 0;
    int threads = 0;  // of the process, at the phase's end
};

// The smallest change of the process's CPU clock, found by spinning: a
// phase that shows 0 used less than this.
double CpuClockStepMs() {
    const double start = ProcessCpuMs();
    double first = start;
    while (first == start) first = ProcessCpuMs();
    double second = first;
    while (second == first) second = ProcessCpuMs();
    return second - first;
}

int ProcessThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

class TIdleBench {
public:
    explicit TIdleBench(const std::string& modulePath)
        : session_(modulePath, [this](const THostCall& call) {
              if (call.kind == THostCall::Kind::NotifyControllerValue) ++controllerValues_;
          }) {}

    TPhase Measure(const char* name, double seconds) {
        TPhase phase{name};
        controllerValues_ = 0;
        const double cpuBefore = ProcessCpuMs();
        const int64_t start = platform::NowMicros();
        RunMessageLoop(seconds, [&](const MSG& message) { Count(phase, message.hwnd); });
        phase.seconds = (platform::NowMicros() - start) / 1e6;
        phase.cpuMs = ProcessCpuMs() - cpuBefore;
        phase.controllerValues = controllerValues_;
        phase.threads = ProcessThreads();
        return phase;
    }

    TPlugSession& Session() { return session_; }

private:
    void Count(TPhase& phase, HWND window) {
        const HWND editor = session_.Editor();
        if (window != nullptr && (window == editor || IsChild(editor, window)))
            ++phase.editorMessages;
        else if (window != nullptr && IsTickWindow(window))
            ++phase.tickMessages;
        else
            ++phase.otherMessages;
    }

    int controllerValues_ = 0;  // before the session, whose host calls count here
    TPlugSession session_;
};

void PrintTable(const TPhase* phases, int count, double cpuStepMs) {
    std::printf("%-20s  %8s  %12s  %12s  %12s  %12s  %8s  %8s  %8s\n", "phase", "seconds", "editor msgs",
                "tick msgs", "other msgs", "ctrl values", "CPU ms", "CPU %", "threads");
    for (int i = 0; i < count; ++i) {
        const TPhase& p = phases[i];
        std::printf("%-20s  %8.2f  %12d  %12d  %12d  %12d  %8.1f  %8.2f  %8d\n", p.name, p.seconds,
                    p.editorMessages, p.tickMessages, p.otherMessages, p.controllerValues, p.cpuMs,
                    p.seconds > 0 ? p.cpuMs / (10 * p.seconds) : 0, p.threads);
    }
    std::printf("(messages: what GetMessage returned, the start click included; the CPU clock moves in\n"
                " steps of %.1f ms here; goal while stopped: no messages, no CPU; threads at the phase's end:\n"
                " the system's pool threads that ran the tick source's timer end some seconds after it stops)\n",
                cpuStepMs);
}

}  // namespace

int main(int argc, char** argv) {
    TUtf8Arguments utf8(argc, argv);
    try {
        const TBenchArguments arguments = ParseBenchArguments(utf8.Count(), utf8.Values(), 3);
        const double cpuStepMs = CpuClockStepMs();
        TIdleBench bench(arguments.module);
        TPhase phases[4];
        phases[0] = bench.Measure("stopped", arguments.seconds);
        bench.Session().StartRamp();
        phases[1] = bench.Measure("running (ramp)", arguments.seconds);
        bench.Session().Stop();
        phases[2] = bench.Measure("stopped again", arguments.seconds);
        phases[3] = bench.Measure("stopped, later", arguments.seconds);
        PrintTable(phases, 4, cpuStepMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idle_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
