#include "host/RunSummary.h"

#include <cstdio>

namespace {

void Line(const char* field, const std::string& value) { std::printf("%-12s %s\n", field, value.c_str()); }

// A format with one conversion ignores the spare b, which C allows. Text beyond 127 characters is
// cut.
std::string Format(const char* format, double a, double b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string ValuesText(const TStreamSummary& s) {
    if (!s.values) return "none";
    std::string text = std::to_string(s.values) + ", controller " + std::to_string(s.lowest) + " to " +
                       std::to_string(s.highest);
    // The two positions are expected together: only the lowest is tested before both are read.
    if (s.lowestPosition)
        text += ", positions " + std::to_string(*s.lowestPosition) + " to " + std::to_string(*s.highestPosition);
    return text;
}

int64_t TicksPerCycle(const TRunReport& r) {
    return r.shape && r.speed ? lfo_editor::TicksPerCycle(*r.shape, *r.speed) : 0;
}

// The moves the plugin reported, and beside them the generator's tick rate,
// known from the cycles seen: a tick that leaves the bar reports no move,
// and one tick can report two.
std::string MovesText(const TRunReport& r) {
    std::string text = std::to_string(r.ticks) + " reported, " +
                       Format("%.1f per second", r.runSeconds > 0 ? r.ticks / r.runSeconds : 0);
    if (TicksPerCycle(r) > 0 && r.stream.cycles && r.stream.cycleMs > 0)
        text += Format("; tick rate %.0f per second", TicksPerCycle(r) * 1000.0 / r.stream.cycleMs);
    return text;
}

std::string CyclesText(const TRunReport& r) {
    const TStreamSummary& s = r.stream;
    if (!s.cycles) return "none whole";
    std::string text = std::to_string(s.cycles) + " whole, " + Format("%.3f s each (%.1f values)", s.cycleMs / 1000,
                                                                      s.valuesPerCycle);
    if (TicksPerCycle(r) > 0) text += ", " + std::to_string(TicksPerCycle(r)) + " ticks each";
    return text;
}

}  // namespace

std::string OscillatorText(const TRunReport& r) {
    std::string shape = r.shape ? ShapeName(*r.shape) : "no shape selected";
    if (!r.speed) return shape;
    return shape + (r.shape ? " at speed " : ", speed ") + std::to_string(*r.speed);
}

void PrintRunSummary(const TRunReport& r) {
    Line("module", r.module);
    Line("oscillator", OscillatorText(r) + (r.started ? Format(", ran %.2f s", r.runSeconds) : ", not started"));
    if (r.started) Line("moves", MovesText(r));
    Line("values", ValuesText(r.stream));
    if (r.started) Line("cycles", CyclesText(r));
    for (const auto& [request, result] : r.sets)
        Line("set", "HandleParam(0, " + std::to_string(request.value) + ", " + ParamFlagsText(request.flags) +
                        ") = " + std::to_string(result));
    if (r.got) Line("get", std::to_string(*r.got));
    for (const std::string& state : r.stateLines) Line("state", state);
    Line("host calls", r.calls.ToString());
    if (!r.written.empty()) Line("wrote", Joined(r.written));
}
