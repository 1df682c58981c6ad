/*
 * Holds rows back until an origin is known, then turns each into a point relative to it and, if a
 * CSV is open, a line there. SetOrigin replays the waiting rows in arrival order before newer ones
 * follow.
 */
#include "host/StreamRecorder.h"

TStreamRecorder::TStreamRecorder(const std::string& csvPath) {
    if (!csvPath.empty()) csv_.emplace(csvPath);
}

void TStreamRecorder::Add(const TStreamRow& row) {
    if (origin_)
        Keep(row);
    else
        waiting_.push_back(row);
}

void TStreamRecorder::SetOrigin(double originMs) {
    if (origin_) return;
    origin_ = originMs;
    for (const TStreamRow& row : waiting_) Keep(row);
    waiting_.clear();
}

void TStreamRecorder::Finish(double fallbackOriginMs) {
    SetOrigin(fallbackOriginMs);
    if (csv_) csv_->Close();
}

void TStreamRecorder::Keep(const TStreamRow& row) {
    points_.push_back({row.timeMs - *origin_, row.controller, row.position});
    if (csv_) csv_->Write(row, *origin_);
}
