#include "host/ControllerStream.h"

void TControllerStream::Finish() {
    if (open_) onRow_(*open_);
    open_.reset();
}

void TControllerStream::Feed(const THostCall& call, double timeMs) {
    using Kind = THostCall::Kind;
    if (Full()) return;
    const bool param0 = call.index == 0;
    if (call.kind == Kind::NotifyControllerValue && param0) {
        Finish();
        open_ = TStreamRow{timeMs, call.value, std::nullopt, std::nullopt};
    } else if (call.kind == Kind::ShowHintText && open_ && !open_->hint) {
        open_->hint = call.text;
    } else if (call.kind == Kind::NotifyParamChanged && param0) {
        ++moves_;
        if (open_) open_->position = call.value;
        Finish();
    } else {
        Finish();
    }
}
