// The user's side of a soak: the mouse on a shown editor's pictures and
// bare form, the context menu, the speed and controller bars; and time
// passing, so that running generators tick.
#include "lfo/SynthRes.h"
#include "lfo/TestPlug.h"
#include "oracle/EditorLayout.h"
#include "oracle/ExpectedCalls.h"
#include "tests/soak/ExpectedCalls.h"
#include "tests/soak/SoakWorld.h"
#include "toolkit/headless/Headless.h"

namespace {

// The text of At() and On() starts with a space, so that Describe() lines can be put together by
// plain appending.
std::string At(TPoint p) { return " at " + std::to_string(p.X) + "," + std::to_string(p.Y); }

std::string On(int32_t tag) { return " on tag=" + std::to_string(tag) + "'s editor"; }

const char* ButtonName(TMouseButton b) {
    return b == TMouseButton::mbLeft ? "left" : b == TMouseButton::mbRight ? "right" : "middle";
}

}  // namespace

// Draws a shown editor, a point and a shift state, and expects silence from the module: a pointer
// moving over the editor must cause no host call, whatever button or key is held.
void TSoakWorld::MouseMove() {
    TInstance& i = *AnyShownEditor();
    const TPoint p = AnyEditorPoint();
    const TShiftState shift = random_.Pick<TShiftState>({0, 0, ssLeft, ssShift, ssRight});
    Describe("mouse move" + On(i.tag) + At(p));
    AsUserInput([&] { i.Editor().MouseMoveAt(shift, p.X, p.Y); });
    ExpectNoCalls();
}

// As a user clicks: the pointer comes, the left button goes down and up.
bool TSoakWorld::ClickAt(TSynthEditorForm& editor, TPoint p) {
    // The three events share one dispatch, so an error that escapes the press also skips the
    // release, and the caller learns of it through the return value. The shift state holds the
    // left button during the press and nothing once it is up.
    return AsUserInput([&] {
        editor.MouseMoveAt(0, p.X, p.Y);
        editor.MouseDownAt(TMouseButton::mbLeft, ssLeft, p.X, p.Y);
        editor.MouseUpAt(TMouseButton::mbLeft, 0, p.X, p.Y);
    });
}

void TSoakWorld::Click() {
    TInstance& i = *AnyShownEditor();
    const TPoint p = AnyEditorPoint();
    Describe("click" + On(i.tag) + At(p));
    // A click can hit the start button, and an error there marks the instance. Generator() then
    // gives nothing for it, so AdvanceTime() no longer foretells its reports.
    if (ClickAt(i.Editor(), p)) i.timerFailed = true;
    ExpectNoCalls();
}

// What a user does to get a generator going: a shape picked, then start
// (or stop, when it runs).
void TSoakWorld::StartShape() {
    TInstance& i = *AnyShownEditor();
    const TPoint shape = oracle::As<TPoint>(oracle::ShapeSpot(random_.Pick<oracle::TShape>(
        {oracle::TShape::Square, oracle::TShape::Ramp, oracle::TShape::Triangle})));
    Describe("pick the shape" + At(shape) + " and press start" + On(i.tag));
    // The shape must be clicked before start. When the first click ends in an error the second is
    // not made, and either error marks the instance.
    if (ClickAt(i.Editor(), shape) || ClickAt(i.Editor(), oracle::As<TPoint>(oracle::StartSpot())))
        i.timerFailed = true;
    ExpectNoCalls();
}

// A press or a release alone, of any button: drags that end elsewhere,
// releases with no press before them.
void TSoakWorld::PressOrRelease() {
    TInstance& i = *AnyShownEditor();
    const TPoint p = AnyEditorPoint();
    const auto button = random_.Pick<TMouseButton>({TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle});
    const bool press = random_.Chance(50);
    Describe(std::string(ButtonName(button)) + (press ? " press" : " release") + On(i.tag) + At(p));
    TSynthEditorForm& e = i.Editor();
    // The result matters here as in Click(): a lone press or release may also reach the code that
    // enables a timer.
    const bool failed = AsUserInput([&] {
        if (press) e.MouseDownAt(button, button == TMouseButton::mbLeft ? ssLeft : ssRight, p.X, p.Y);
        else e.MouseUpAt(button, 0, p.X, p.Y);
    });
    if (failed) i.timerFailed = true;
    ExpectNoCalls();
}

// A right-click on the controller bar, then a choice: dismiss, Reset, the
// separator or one of the host's entries.
void TSoakWorld::ContextMenu() {
    TInstance& i = *AnyShownEditor();
    const std::vector<THostObject::TMenuEntry>& entries = hosts_[i.host]->MenuEntries;
    const int n = static_cast<int>(entries.size());
    const uint32_t roll = random_.Below(100);
    // The choice is a menu index, or -1 for a dismissed menu: rolls 0..24 dismiss, 25..54 take
    // Reset, 55..59 the separator, the rest a host entry. With three entries a roll of 70 gives
    // 2..4, which are host entries 0..2. Without entries the rest falls to the separator, which
    // keeps Between() from being asked for the range 0..-1.
    const int choice = roll < 25 ? -1 : roll < 55 ? 0 : roll < 60 || n == 0 ? 1 : 2 + random_.Between(0, n - 1);
    Describe("context menu" + On(i.tag) + ", choice " +
             (choice < 0 ? "none" : choice == 0 ? "Reset" : choice == 1 ? "the separator" : "host entry " + std::to_string(choice - 2)));
    std::vector<std::string> shown;
    // The chooser runs while the menu is up, so it both records the captions and makes the choice.
    // The check against Count() lets a menu that came out too short reach the caption comparison
    // below instead of being indexed past its end.
    headless::SetPopupChooser([&](TMenuItem& items) -> TMenuItem* {
        for (int k = 0; k < items.Count(); ++k) shown.push_back(items.Items(k)->Caption);
        return choice < 0 || choice >= items.Count() ? nullptr : items.Items(choice);
    });
    const int32_t barBefore = i.bar;
    const TPoint onBar = oracle::As<TPoint>(oracle::OnControllerBar(8));
    AsUserInput([&] { i.Editor().ControllerBar->ContextPopup(ScreenPointOf(i, onBar)); });
    // The chooser refers to locals of this method, so it must be gone before they are.
    headless::SetPopupChooser(nullptr);
    ++figures_.popups;

    std::vector<std::string> captions = {"Reset", "-"};
    for (const auto& entry : entries) captions.push_back(entry.caption.value_or(""));
    if (shown != captions) Fail("the menu's items", std::to_string(captions.size()) + " items", std::to_string(shown.size()));
    TCalls expected;
    // The bound is n and not n - 1: the module is expected to ask for one entry past the last.
    // With two host entries the indexes asked are 0, 1 and 2, and these messages come before
    // anything the choice causes.
    for (int k = 0; k <= n; ++k) expected.push_back(expect::Message(i.host, i.tag, HM_ParamMenuEntry, 0, k));
    if (choice == 0) {
        // A bar already at its start does not move and so makes no report of its own, but Reset
        // still sends the value and the change. That makes two calls after the entry messages, or
        // five when the bar stood elsewhere.
        if (barBefore != oracle::kBarStart) expect::BarReport(expected, i.host, i.tag, oracle::kBarStart);
        expected.push_back(expect::ControllerValue(i.host, i.tag, oracle::kBarStart));
        expected.push_back(expect::Changed(i.host, i.tag, oracle::kBarStart));
        i.value = i.bar = oracle::kBarStart;
    } else if (choice >= 2 && !(entries[choice - 2].flags & MEF_Disabled)) {
        // Host entries follow Reset and the separator, so menu index 3 is reported as entry 1. A
        // dismissal, the separator and a disabled entry add no call.
        expected.push_back(expect::Message(i.host, i.tag, HM_ParamMenuChoice, 0, choice - 2));
    }
    ExpectCalls(expected);
}

void TSoakWorld::ScrollSpeed() {
    TInstance& i = *AnyShownEditor();
    const auto code = static_cast<TScrollCode>(random_.Below(8));
    // The drawn track value counts only for Track and Position. Half the draws lie in the range,
    // the others at or beyond its edges, out to the limits of the integer type.
    const int32_t track = random_.Chance(50) ? random_.Between(oracle::kSpeedMin, oracle::kSpeedMax)
                                             : random_.Pick<int32_t>({-1, 0, oracle::kSpeedMax, oracle::kSpeedMax + 1,
                                                                      INT32_MIN, INT32_MAX});
    Describe("speed bar scroll code " + std::to_string(static_cast<int>(code)) + " track " + std::to_string(track) + On(i.tag));
    // The target is worked out from the model, not read from the control. A page moves by one,
    // just as a line does.
    int32_t to = i.speed;
    switch (code) {
        case TScrollCode::LineLeft:
        case TScrollCode::PageLeft: to = i.speed - 1; break;
        case TScrollCode::LineRight:
        case TScrollCode::PageRight: to = i.speed + 1; break;
        case TScrollCode::Track:
        case TScrollCode::Position: to = track; break;
        case TScrollCode::Left: to = oracle::kSpeedMin; break;
        case TScrollCode::Right: to = oracle::kSpeedMax; break;
    }
    AsUserInput([&] { i.Editor().ScrLFOSPD->Scroll(code, track); });
    ExpectNoCalls();
    // Clamping comes last and covers each code alike: a line to the right at kSpeedMax stays
    // there, and a track of INT32_MIN ends at kSpeedMin. It also keeps the steps of one above from
    // overflowing next time.
    i.speed = oracle::Clamp(to, oracle::kSpeedMin, oracle::kSpeedMax);
}

// The native track bar reports a position in its range, also an unchanged one.
void TSoakWorld::MoveBar() {
    TInstance& i = *AnyShownEditor();
    // The bar's present position is among the picks, since an unchanged position must still give
    // the full report, unlike a Reset at the start.
    const int32_t to = random_.Chance(30) ? random_.Pick<int32_t>({oracle::kBarMin, oracle::kBarMax, i.bar})
                                          : random_.Between(oracle::kBarMin, oracle::kBarMax);
    Describe("user moves the controller bar to " + std::to_string(to) + On(i.tag));
    AsUserInput([&] { i.Editor().ControllerBar->UserMoved(to); });
    TCalls expected;
    expect::BarReport(expected, i.host, i.tag, to);
    i.value = i.bar = to;
    ExpectCalls(expected);
}

// Where each generator's reports can be told in advance (one shape running,
// one tick a millisecond, timers to be had), they must be those.
void TSoakWorld::AdvanceTime() {
    const int ms = random_.Chance(85) ? random_.Between(1, 30) : random_.Between(31, 400);
    const bool oneWake = random_.Chance(15);
    std::vector<TInstance*> running;
    struct TForeseen {
        const TInstance* instance;
        oracle::TGenerator generator;
        std::vector<int32_t> reports;
    };
    // Predictions are made before time moves, because Generator() starts from the editor's present
    // state. The pointers into live_ are used until the end of the step, so nothing in between may
    // add or remove instances.
    std::vector<TForeseen> foreseen;
    for (TInstance& i : live_) {
        if (!TimerRunning(i)) continue;
        running.push_back(&i);
        std::optional<oracle::TGenerator> g = Generator(i);
        // Such an instance stays in running, so its calls are still checked for form and range,
        // just not against foretold values.
        if (!g || oneWake || !timersAvailable_) continue;
        TForeseen& f = foreseen.emplace_back(TForeseen{&i, *g, {}});
        for (int tick = 0; tick < ms; ++tick) f.generator.Tick(f.reports);
    }
    Describe(std::to_string(ms) + " ms pass" + (oneWake ? " in one wake" : "") + ", " + std::to_string(running.size()) +
             " generators running");
    const bool failed = AsUserInput([&] {
        if (oneWake) headless::AdvanceMillisecondsInOneWake(ms);
        else headless::AdvanceMilliseconds(ms);
    });
    // The caught error does not tell whose timer failed, so each running instance is marked. If
    // any of them had foreseen reports, CheckGenerator() then ends in a finding, as Generator()
    // gives nothing for it.
    if (failed)
        for (TInstance* i : running) i->timerFailed = true;
    figures_.milliseconds += static_cast<uint64_t>(ms);
    TakeBarReports(running);
    for (const TForeseen& f : foreseen) CheckGenerator(*f.instance, f.generator, f.reports);
}

// Position and speed come from the model, while the phase and the square's accumulators are read
// from the editor.
std::optional<oracle::TGenerator> TSoakWorld::Generator(const TInstance& i) const {
    if (i.timerFailed) return std::nullopt;
    const TSynthEditorForm& e = i.Editor();
    using oracle::TShape;
    // The triangle has two timers, one for each direction, so exactly one enabled timer means one
    // shape running. None or several give no prediction.
    const int enabled = int(e.RampUp->Enabled()) + int(e.TriUp->Enabled()) + int(e.SquareUp->Enabled()) +
                        int(e.TriDown->Enabled());
    if (enabled != 1) return std::nullopt;
    const TShape shape = e.RampUp->Enabled()                        ? TShape::Ramp
                         : e.TriUp->Enabled() || e.TriDown->Enabled() ? TShape::Triangle
                                                                      : TShape::Square;
    return oracle::TGenerator{shape, i.bar, i.speed, e.TriDown->Enabled(), e.SquareStepAcc, e.SquareCycleAcc};
}

void TSoakWorld::CheckGenerator(const TInstance& i, const oracle::TGenerator& after,
                                const std::vector<int32_t>& expected) const {
    std::vector<int32_t> reported;
    // A bar report holds one change notification, so this filter yields one position for each
    // report, in order. Host and tag are both compared, as a tag alone does not name an instance.
    for (const TSeenCall& c : calls_)
        if (c.host == i.host && c.call.tag == i.tag && c.call.kind == THostCall::Kind::NotifyParamChanged)
            reported.push_back(c.call.value);
    auto list = [](const std::vector<int32_t>& v) {
        std::string s;
        for (int32_t x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
        return "[" + s + "]";
    };
    const std::string who = "tag=" + std::to_string(i.tag) + "'s generator";
    if (reported != expected) Fail(who + "'s reports", list(expected), list(reported));
    const std::optional<oracle::TGenerator> now = Generator(i);
    // The lines below read through now, so they rely on Fail() throwing when it is empty.
    if (!now || now->shape != after.shape || now->falling != after.falling)
        Fail(who + "'s phase", "as the ticks turned it", "another");
    if (now->stepAcc != after.stepAcc || now->cycleAcc != after.cycleAcc)
        Fail(who + "'s square accumulators", std::to_string(after.stepAcc) + ", " + std::to_string(after.cycleAcc),
             std::to_string(now->stepAcc) + ", " + std::to_string(now->cycleAcc));
}

// Every call is part of a bar report, (controller value, hint, changed) for
// one position, from an instance whose generator runs.
void TSoakWorld::TakeBarReports(const std::vector<TInstance*>& allowed) {
    CheckCallsFromLive(calls_);
    // Calls are taken in threes, so reports of several generators may alternate but not
    // interleave. With four calls the second round starts at 3, finds no call at 5 and fails
    // before reading past the end.
    for (size_t at = 0; at < calls_.size(); at += 3) {
        const TSeenCall& first = calls_[at];
        const auto from = std::find_if(allowed.begin(), allowed.end(), [&](const TInstance* i) {
            return i->host == first.host && i->tag == first.call.tag;
        });
        if (from == allowed.end())
            Fail("a tick's host call " + first.call.ToString(), "calls only from running generators",
                 "a call from tag=" + std::to_string(first.call.tag));
        if (at + 2 >= calls_.size() || calls_[at + 2].call.kind != THostCall::Kind::NotifyParamChanged)
            Fail("a tick's host calls from " + first.call.ToString(), "whole bar reports", "a broken one");
        // The third call supplies the position from which the whole report is rebuilt and
        // compared. Later reports overwrite earlier ones in the model, so after 100 and then 101
        // from one instance it holds 101.
        const int32_t position = calls_[at + 2].call.value;
        TCalls report;
        expect::BarReport(report, first.host, first.call.tag, position);
        if (!std::equal(report.begin(), report.end(), calls_.begin() + static_cast<std::ptrdiff_t>(at)))
            Fail("a bar report for " + std::to_string(position), report[0].call.ToString() + ", " + report[1].call.ToString() +
                 ", " + report[2].call.ToString(), first.call.ToString() + ", " + calls_[at + 1].call.ToString());
        if (position < oracle::kBarMin || position > oracle::kBarMax)
            Fail("a generator's position", "0..65500", std::to_string(position));
        (*from)->value = (*from)->bar = position;
    }
}
