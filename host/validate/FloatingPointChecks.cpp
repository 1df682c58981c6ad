// The host's floating-point state: a host may call the module with any x87
// precision and rounding and any MXCSR, or with exceptions unmasked. Every
// request must send what it sends under the platform's default state, leave
// the host's state as it found it, and raise no floating-point exception.
#include <windows.h>

#include <cstdio>

#include "host/validate/CheckGroups.h"
#include "host/validate/ExpectedCalls.h"
#include "host/validate/ShownPlug.h"
#include "sdk/Def.h"

namespace {

constexpr int32_t kTag = 0xf10a7;

struct TFloatState {
    uint16_t x87;    // control word: masks in bits 0-5, precision 8-9, rounding 10-11
    uint32_t mxcsr;  // masks in bits 7-12, rounding 13-14, flush to zero 15, denormals as zero 6
    const char* what;
};

TFloatState ReadFloatState() {
    TFloatState state{0, 0, "the state read back"};
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(state.x87), "=m"(state.mxcsr));
    return state;
}

// Pending exception flags are cleared first, so unmasking raises none itself.
void LoadFloatState(const TFloatState& state) {
    const uint32_t mxcsr = state.mxcsr & ~0x3Fu;
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(state.x87), "m"(mxcsr));
}

constexpr uint16_t kAllMasked = 0x3F, kMasksOff = 0;
constexpr uint16_t kSingle = 0x000, kDouble = 0x200, kExtended = 0x300;
constexpr uint16_t kNearest = 0x000, kDown = 0x400, kUp = 0x800, kTowardZero = 0xC00;
constexpr uint32_t kSseMasked = 0x1F80, kSseDown = 0x2000, kSseUp = 0x4000, kSseTowardZero = 0x6000;
constexpr uint32_t kFlushToZero = 0x8000, kDenormalsAreZero = 0x40;

const TFloatState kHostStates[] = {
    {kAllMasked | kSingle | kNearest, kSseMasked, "x87 24-bit precision, to nearest"},
    {kAllMasked | kSingle | kTowardZero, kSseMasked, "x87 24-bit precision, toward zero"},
    {kAllMasked | kDouble | kDown, kSseMasked, "x87 53-bit precision, down"},
    {kAllMasked | kDouble | kUp, kSseMasked, "x87 53-bit precision, up"},
    {kAllMasked | kDouble | kTowardZero, kSseMasked, "x87 53-bit precision, toward zero"},
    {kAllMasked | kExtended | kNearest, kSseMasked, "x87 64-bit precision, to nearest"},
    {kAllMasked | kExtended | kUp, kSseMasked, "x87 64-bit precision, up"},
    {kAllMasked | kDouble | kNearest, kSseMasked | kSseDown, "MXCSR down"},
    {kAllMasked | kDouble | kNearest, kSseMasked | kSseUp | kFlushToZero, "MXCSR up, flush to zero"},
    {kAllMasked | kDouble | kNearest, kSseMasked | kSseTowardZero | kFlushToZero | kDenormalsAreZero,
     "MXCSR toward zero, flush to zero, denormals as zero"},
    {kMasksOff | kDouble | kNearest, 0, "every x87 and SSE exception unmasked"},
    {kMasksOff | kSingle | kTowardZero, kSseTowardZero, "exceptions unmasked, 24-bit precision, toward zero"},
};

// Values in and beyond the bar's range, up to the ends of 32 bits, whose
// controller values lie far outside 0..65535.
const int32_t kValues[] = {0,      1,         500,        32750,     32768,     65499,     65500,
                           65501,  70000,     -1,         -70000,    1000000,   123456789, -123456789,
                           1 << 30, INT32_MAX, INT32_MIN,  INT32_MAX - 65535,    INT32_MIN + 65535};

const int32_t kFlags[] = {PF_SetValue | PF_ShowHint, PF_FromFullRange | PF_SetValue | PF_ShowHint,
                          PF_SetValue | PF_SetControl | PF_ShowHint};

// The request under way, for the report of a trap. No guard: the group's
// thread writes it between requests, and a trap on any thread reads it and
// ends the process; one on another thread may find it being written.
struct TUnderWay {
    TCheckReport* report = nullptr;
    std::string request;
};
TUnderWay underWay;

std::string ModuleAt(const void* address) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = "no module";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

bool IsFloatingPointTrap(DWORD code) {
    return (code >= EXCEPTION_FLT_DENORMAL_OPERAND && code <= EXCEPTION_FLT_UNDERFLOW) ||
           code == STATUS_FLOAT_MULTIPLE_FAULTS || code == STATUS_FLOAT_MULTIPLE_TRAPS;
}

// A trap cannot be gone on from: it is reported, and the group's process ends.
LONG CALLBACK ReportTrap(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (!IsFloatingPointTrap(record.ExceptionCode) || underWay.report == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    char got[64];
    std::snprintf(got, sizeof got, "exception %08lx at %p in ", record.ExceptionCode, record.ExceptionAddress);
    underWay.report->Fail("no floating-point exception is raised", "none in " + underWay.request,
                          got + ModuleAt(record.ExceptionAddress));
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The modes and masks, without the x87 word's reserved bits and MXCSR's
// exception flags, which are the processor's to set.
std::string StateText(const TFloatState& state) {
    char text[64];
    std::snprintf(text, sizeof text, "x87 control %04x, MXCSR %08lx", state.x87 & 0x1F3Fu,
                  static_cast<unsigned long>(state.mxcsr & ~0x3Fu));
    return text;
}

class TFloatingPointChecks final : public TCheckGroup {
public:
    explicit TFloatingPointChecks(TGroupSetup& setup) : shown_(setup.modulePath, kTag), plug_(shown_.Plug()) {
        handler_ = AddVectoredExceptionHandler(1, ReportTrap);
    }
    ~TFloatingPointChecks() override {
        RemoveVectoredExceptionHandler(handler_);
        underWay.report = nullptr;
    }

    void Round(TRound& round) override {
        const TFloatState platform = ReadFloatState();
        for (int32_t flags : kFlags) {
            for (int32_t value : kValues) {
                const TParamOutcome wanted = Request(value, flags);
                for (const TFloatState& host : kHostStates) Compare(round.report, host, platform, value, flags, wanted);
            }
        }
    }

private:
    TParamOutcome Request(int32_t value, int32_t flags) {
        shown_.SetState({kBarStart, kBarStart});
        return shown_.Outcome(plug_.HandleParam(0, value, flags));
    }

    void Compare(TCheckReport& report, const TFloatState& host, const TFloatState& platform, int32_t value,
                 int32_t flags, const TParamOutcome& wanted) {
        const std::string request =
            "HandleParam(0, " + std::to_string(value) + ", " + FlagsText(flags) + ") with " + host.what;
        underWay = {&report, request};
        shown_.SetState({kBarStart, kBarStart});
        LoadFloatState(host);
        const int32_t result = plug_.HandleParam(0, value, flags);
        const TFloatState after = ReadFloatState();
        LoadFloatState(platform);
        underWay.report = nullptr;
        const TParamOutcome got = shown_.Outcome(result);
        report.Same("every value sent is the one sent under the platform's default state",
                    OutcomeText(wanted) + " from " + request, OutcomeText(got) + " from " + request);
        report.Same("the host's floating-point state is as it left it", StateText(host) + " after " + request,
                    StateText(after) + " after " + request);
    }

    TShownPlug shown_;
    TPlugUnderTest& plug_;
    void* handler_ = nullptr;
};

}  // namespace

std::unique_ptr<TCheckGroup> MakeFloatingPointChecks(TGroupSetup& setup) {
    return std::make_unique<TFloatingPointChecks>(setup);
}
