/*
 * Draws controller values over time as a picture, on a canvas twice the final size that is then
 * averaged down so the edges come out smooth. DrawStreamPlot fixes one frame in canvas pixels, and
 * the axis and trace helpers place what they draw through it, so grid and line agree. Painting
 * order matters: paper first, then titles and grid, the trace over the grid, the border last.
 * Sizes are written in final pixels and pass through S before they reach GDI.
 */
#include "host/StreamPlot.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/DibCanvas.h"
#include "host/StepLine.h"
#include "host/Utf8.h"

namespace {

// Drawn at twice the size, then halved: GDI draws no smooth lines itself.
constexpr int kScale = 2;
constexpr int kWidth = 960, kHeight = 480;
// Leaves a plot area of 824 x 352 final pixels: 960 - 84 - 52 across and 480 - 70 - 58 down.
constexpr RECT kMargins = {84, 70, 52, 58};  // left, top, right, bottom
const char kFace[] = "Tahoma";

constexpr COLORREF kInk = RGB(34, 34, 34);
constexpr COLORREF kMuted = RGB(110, 110, 110);
constexpr COLORREF kGrid = RGB(226, 228, 232);
constexpr COLORREF kFrame = RGB(160, 164, 170);
constexpr COLORREF kTrace = RGB(0, 99, 190);
constexpr COLORREF kPaper = RGB(255, 255, 255);

int S(int pixels) { return pixels * kScale; }

// Selects a GDI object for a scope and owns it. The old object goes back before the delete,
// because an object must not be deleted while it is selected in a DC. Several in one scope nest:
// they are undone in reverse order, each restoring the one before it. A copy would delete the same
// handle twice, hence no copying.
class TGdiObject {
public:
    TGdiObject(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
    ~TGdiObject() {
        SelectObject(dc_, old_);
        DeleteObject(object_);
    }
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_, old_;
};

// The negative height asks for the character height without the internal leading. The angle is in
// tenths of a degree, so 900 reads upwards; escapement and orientation get the same value, as
// GDI's default graphics mode requires.
HFONT Font(int height, int weight, int angleTenths = 0) {
    return CreateFontA(-S(height), 0, angleTenths, angleTenths, weight, FALSE, FALSE, FALSE,
                       ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, kFace);
}

HPEN Pen(int width, COLORREF colour) {
    LOGBRUSH brush{BS_SOLID, colour, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, S(width), &brush,
                        0, nullptr);
}

// Alignment and colour stay set in the DC, so both are set on each call and nothing depends on the
// previous text.
void Text(HDC dc, int x, int y, const std::string& text, UINT align, COLORREF colour) {
    SetTextAlign(dc, align);
    SetTextColor(dc, colour);
    const std::wstring wide = Wide(text);
    TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// A step of 1, 2 or 5 times a power of ten that gives six to eight ticks.
double TimeStep(double spanMs) {
    // The step is raw rounded up, so the span holds at most seven steps. For 10000 ms raw is about
    // 1429 and power 1000; 1000 is too small, so the step is 2000. The span must be above zero, or
    // the logarithm has no finite value.
    double raw = spanMs / 7;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when raw lies above 5 * power: 50000 ms gives raw 7143 and a step of 10000.
    return 10 * power;
}

std::string Seconds(double ms, double stepMs) {
    // Enough decimals to tell neighbouring ticks apart: a step of 200 ms is labelled 0.2, 0.4, and
    // one of 50 ms 0.05, 0.10.
    int decimals = stepMs >= 1000 ? 0 : stepMs >= 100 ? 1 : stepMs >= 10 ? 2 : 3;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, ms / 1000);
    return text;
}

void DrawValueAxis(HDC dc, const TStreamFrame& f) {
    TGdiObject font(dc, Font(12, FW_NORMAL));
    TGdiObject pen(dc, CreatePen(PS_SOLID, S(1), kGrid));
    // Controller values at the left, the share of the range at the right.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        // Four quarters make 65536, one past the highest value, so the top line is capped to stay
        // on the frame's edge.
        int32_t value = std::min(quarter * 16384, kTopControllerValue);
        int y = f.Y(value);
        Line(dc, f.area.left, y, f.area.right, y);
        Text(dc, f.area.left - S(8), y - S(7), std::to_string(value), TA_RIGHT | TA_TOP, kMuted);
        Text(dc, f.area.right + S(8), y - S(7), std::to_string(quarter * 25) + "%", TA_LEFT | TA_TOP, kMuted);
    }
    // The second font replaces the first until the function returns, then gives way to it again,
    // so the tick labels must be drawn before this.
    TGdiObject title(dc, Font(13, FW_NORMAL, 900));
    Text(dc, S(14), (f.area.top + f.area.bottom) / 2, "controller value", TA_CENTER | TA_TOP, kInk);
}

void DrawTimeAxis(HDC dc, const TStreamFrame& f) {
    TGdiObject font(dc, Font(12, FW_NORMAL));
    TGdiObject pen(dc, CreatePen(PS_SOLID, S(1), kGrid));
    const double step = TimeStep(f.toMs - f.fromMs);
    // Starts at the first multiple of the step inside the span: from 500 with a step of 1000, at
    // 1000. The small allowance at the end keeps the last tick when repeated addition has carried
    // t slightly past toMs.
    for (double t = std::ceil(f.fromMs / step) * step; t <= f.toMs + step * 1e-6; t += step) {
        int x = f.X(t);
        Line(dc, x, f.area.top, x, f.area.bottom);
        Text(dc, x, f.area.bottom + S(7), Seconds(t, step), TA_CENTER | TA_TOP, kMuted);
    }
    TGdiObject title(dc, Font(13, FW_NORMAL));
    Text(dc, (f.area.left + f.area.right) / 2, f.area.bottom + S(28), "time since start (s)",
         TA_CENTER | TA_TOP, kInk);
}

void DrawTrace(HDC dc, const std::vector<TStreamPoint>& points, const TStreamFrame& f) {
    std::vector<POINT> line = StepLine(points, f);
    // Polyline needs at least two points.
    if (line.size() < 2) return;
    TGdiObject pen(dc, Pen(2, kTrace));
    Polyline(dc, line.data(), int(line.size()));
}

void DrawEmpty(HDC dc, const TStreamFrame& f) {
    TGdiObject font(dc, Font(14, FW_NORMAL));
    Text(dc, (f.area.left + f.area.right) / 2, (f.area.top + f.area.bottom) / 2 - S(8),
         "no controller values in this run", TA_CENTER | TA_TOP, kMuted);
}

// Each pixel the mean of a kScale x kScale block.
TPicture Reduced(const TPicture& big) {
    TPicture small;
    small.width = big.width / kScale;
    small.height = big.height / kScale;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    small.stride = (small.width * 3 + 3) & ~3;
    small.pixels.assign(size_t(small.stride) * small.height, 0);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        sum += big.pixels[size_t(y * kScale + dy) * big.stride +
                                          size_t(x * kScale + dx) * 3 + c];
                // Adding half the divisor rounds to nearest: bytes 255, 255, 0, 0 sum to 510, and
                // (510 + 2) / 4 gives 128.
                small.pixels[size_t(y) * small.stride + size_t(x) * 3 + c] =
                    uint8_t((sum + kScale * kScale / 2) / (kScale * kScale));
            }
    return small;
}

}  // namespace

TPicture DrawStreamPlot(const std::vector<TStreamPoint>& points, TPlotSpan span,
                        const std::string& title, const std::string& subtitle) {
    TDibCanvas canvas(S(kWidth), S(kHeight));
    HDC dc = canvas.Dc();
    RECT all{0, 0, canvas.Width(), canvas.Height()};
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc, &all, paper);
    DeleteObject(paper);
    // Without this each label would fill its background box and cut into the grid.
    SetBkMode(dc, TRANSPARENT);

    // An empty or reversed span becomes 1 ms long, which keeps the step calculation in TimeStep
    // finite. span is a copy, so the caller's stays as it was.
    if (span.toMs <= span.fromMs) span.toMs = span.fromMs + 1;
    TStreamFrame f{{S(kMargins.left), S(kMargins.top), canvas.Width() - S(kMargins.right),
                    canvas.Height() - S(kMargins.bottom)},
                   span.fromMs,
                   span.toMs};
    {
        TGdiObject font(dc, Font(18, FW_BOLD));
        Text(dc, f.area.left, S(14), title, TA_LEFT | TA_TOP, kInk);
    }
    {
        TGdiObject font(dc, Font(13, FW_NORMAL));
        Text(dc, f.area.left, S(40), subtitle, TA_LEFT | TA_TOP, kMuted);
    }
    DrawValueAxis(dc, f);
    DrawTimeAxis(dc, f);
    if (points.empty())
        DrawEmpty(dc, f);
    else
        DrawTrace(dc, points, f);
    {
        TGdiObject pen(dc, CreatePen(PS_SOLID, S(1), kFrame));
        TGdiObject hollow(dc, GetStockObject(HOLLOW_BRUSH));  // a stock object: not really deleted
        // Rectangle leaves out its right and bottom edges, so one is added to put the border on
        // the frame's own edge pixels. The hollow brush keeps it from painting over the plot.
        Rectangle(dc, f.area.left, f.area.top, f.area.right + 1, f.area.bottom + 1);
    }
    return Reduced(canvas.Picture());
}
