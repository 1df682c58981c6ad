#include "bench/ProcessCpu.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        // 156250 units give 15.625 ms.
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;  // 100 ns units
    };
    return ms(kernel) + ms(user);
}

namespace {

// A variable of the environment, empty when unset.
std::string Environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// A file of a Linux process's record; Wine shows / as Z:.
std::string ReadProcFile(const std::string& pid, const char* name) {
    FILE* file = std::fopen(("Z:\\proc\\" + pid + "\\" + name).c_str(), "rb");
    if (file == nullptr) return "";
    std::string text;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    std::fclose(file);
    return text;
}

// This process's Linux id: the process of our program's name under our
// prefix. Not /proc/self, which the wineserver, opening files for its
// clients, would read as its own.
std::string OwnLinuxPid() {
    char path[MAX_PATH];
    const std::string exe(path, GetModuleFileNameA(nullptr, path, sizeof path));
    const std::string name = exe.substr(exe.find_last_of("\\/") + 1).substr(0, 15);
    const std::string prefix = std::string("WINEPREFIX=") + Environment("WINEPREFIX") + '\0';
    WIN32_FIND_DATAA entry;
    HANDLE found = FindFirstFileA("Z:\\proc\\*", &entry);
    if (found == INVALID_HANDLE_VALUE) return "";
    std::string pid;
    do {
        const std::string candidate = entry.cFileName;
        if (candidate.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ReadProcFile(candidate, "comm") != name + "\n") continue;
        if (ReadProcFile(candidate, "environ").find(prefix) == std::string::npos) continue;
        pid = candidate;
    } while (pid.empty() && FindNextFileA(found, &entry));
    FindClose(found);
    return pid;
}

// User and system time of a Linux process, in ms; Linux counts them in
// clock ticks of 10 ms. -1 when it cannot be read.
double ProcMs(const std::string& pid) {
    if (pid.empty()) return -1;
    const std::string line = ReadProcFile(pid, "stat");
    const size_t at = line.rfind(')');  // the name may hold spaces
    if (at == std::string::npos) return -1;
    unsigned long long utime = 0, stime = 0;
    // After the name: fields 3 to 13, then utime and stime.
    if (std::sscanf(line.c_str() + at + 1, " %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &utime,
                    &stime) != 2)
        return -1;
    return (utime + stime) * 10.0;
}

}  // namespace

TCpuMeter::TCpuMeter()
    : self_(OwnLinuxPid()), wineserver_(Environment("KESTRO_WINESERVER_PID")), xserver_(Environment("KESTRO_XSERVER_PID")) {}

TCpu TCpuMeter::Now() const { return {ProcessCpuMs(), ProcMs(self_), ProcMs(wineserver_), ProcMs(xserver_)}; }

TCpu operator-(const TCpu& a, const TCpu& b) {
    return {a.process - b.process, a.processProc - b.processProc, a.wineserver - b.wineserver, a.xserver - b.xserver};
}

TCpu operator+(const TCpu& a, const TCpu& b) {
    return {a.process + b.process, a.processProc + b.processProc, a.wineserver + b.wineserver, a.xserver + b.xserver};
}

double TCpu::TotalMs() const {
    return std::max(0.0, processProc) + std::max(0.0, wineserver) + std::max(0.0, xserver);
}
