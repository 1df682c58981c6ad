/*
 * Builds the windows under test and reads colours back from them. SetUp makes the host window,
 * then the form, whose constructor fills it with controls and ties their events to the fixture's
 * log; the form then gets the host as its parent and is shown. The handlers add text entries to
 * that log, so the log has to outlive the form. TearDown takes the form down before the host.
 */
#include "Win32Fixture.h"

#include <stdexcept>

#include "host/drive/HostWindow.h"
#include "toolkit/Platform.h"

namespace e2e {

HWND MakeHostWindow(DWORD exStyle) {
    HWND host = NewHostWindow("host", {40, 40}, {400, 200}, exStyle);
    DeliverQueued();
    return host;
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

// Rows lie bottom-up, padded to a multiple of four bytes: a 24-bit row of 3 pixels takes (72 + 31)
// / 32 * 4 = 12 bytes, and y = 0 is the last row in memory. A depth other than 8 is read as three
// bytes a pixel. x and y are not checked against the picture's size.
COLORREF PicturePixel(const TPicture& picture, int x, int y) {
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(picture.Info());
    const int stride = ((picture.Width() * picture.BitsPerPixel() + 31) / 32) * 4;
    const uint8_t* row = picture.Bits() + static_cast<size_t>(picture.Height() - 1 - y) * stride;
    const uint8_t* bgr = row + x * 3;
    // At 8 bits the byte is an index into the colour table, which follows the header in entries of
    // four bytes, blue first.
    if (picture.BitsPerPixel() == 8) bgr = picture.Info() + info->biSize + 4 * row[x];
    return RGB(bgr[2], bgr[1], bgr[0]);
}

namespace {
std::string NameOf(TObject* sender) { return dynamic_cast<TComponent&>(*sender).Name; }
}  // namespace

void TLog::MouseUp(TObject* sender, TMouseButton, TShiftState, int x, int y) {
    Entries.push_back(NameOf(sender) + " up " + std::to_string(x) + "," + std::to_string(y));
}

void TLog::Click(TObject* sender) { Entries.push_back(NameOf(sender) + " click"); }

void TLog::Change(TObject* sender) {
    Entries.push_back(NameOf(sender) + " change " + std::to_string(static_cast<TTrackBar*>(sender)->Position()));
}

// The entry goes in before the throw, so the log shows that the handler ran.
void TLog::Throw(TObject*, TMouseButton, TShiftState, int, int) {
    Entries.push_back("throw");
    throw std::runtime_error("a handler failed");
}

namespace {

template <typename T>
T* Place(TForm& form, const char* name, int left, int top, int width, int height) {
    auto* control = new T(&form);
    control->Name = name;
    control->SetBounds(left, top, width, height);
    control->SetParent(&form);
    return control;
}

TImage* PlaceImage(TForm& form, const char* name, const char* picture, int left, int top, int extra, TLog& log) {
    TPicture p;
    p.LoadFromResource(picture);
    TImage* image = Place<TImage>(form, name, left, top, p.Width() + extra, p.Height() + extra);
    image->Picture = p;
    image->OnMouseUp = TMouseEvent::Bind<&TLog::MouseUp>(&log);
    image->OnClick = TNotifyEvent::Bind<&TLog::Click>(&log);
    return image;
}

TLabel* PlaceLabel(TForm& form, const char* name, const char* caption, TFont font, int left, int top, TLog& log) {
    const TSize size = platform::MeasureText(font, caption);
    TLabel* label = Place<TLabel>(form, name, left, top, size.Width, size.Height);
    label->Caption = caption;
    label->Font = font;
    label->OnMouseUp = TMouseEvent::Bind<&TLog::MouseUp>(&log);
    return label;
}

}  // namespace

TTestForm::TTestForm(TLog& log) {
    // The table has to be in use before the first PlaceImage, which loads its picture by name.
    UseResourceTable(FixturePictures());
    Form.Name = "Form";
    Form.BorderStyle = TFormBorderStyle::bsNone;
    Form.Color = kFormColor;
    Form.SetBounds(10, 10, 286, 123);
    Form.OnMouseUp = TMouseEvent::Bind<&TLog::MouseUp>(&log);
    Square = PlaceImage(Form, "Square", "Picture24", 8, 24, 10, log);
    Cover = PlaceImage(Form, "Cover", "Picture8", 8, 24, 0, log);
    Cover->Hide();
    Stop = PlaceImage(Form, "Stop", "Picture8", 188, 8, 0, log);
    Caption = PlaceLabel(Form, "Caption", "LFO Shape", {"Lucida Console", -13, true, kTextColor, 0}, 60, 8, log);
    Overlay = PlaceLabel(Form, "Overlay", "LFO IC", {"Impact", -19, false, kTextColor, 0}, 196, 16, log);
    Overlay->Transparent = true;
    Scroll = Place<TScrollBar>(Form, "Scroll", 8, 64, 137, 20);
    Scroll->SetRange(0, 13100);
    Scroll->SetPosition(1);
    Scroll->SmallChange = 3;
    Scroll->LargeChange = 7;
    Bar = Place<TTrackBar>(Form, "Bar", 8, 90, 216, 26);
    Bar->SetRange(0, 65500);
    Bar->SetPosition(500);
    Bar->Frequency = 50;
    // Bound after SetPosition, so the starting position of 500 leaves no entry in the log.
    Bar->OnChange = TNotifyEvent::Bind<&TLog::Change>(&log);
}

void FormInHost::SetUp() {
    host_ = MakeHostWindow();
    form_ = std::make_unique<TTestForm>(log_);
    form_->Form.SetParentWindow(HandleOf(host_));
    form_->Form.Show();
    UpdateWindow(form_->Window());
    DeliverQueued();
}

void FormInHost::TearDown() {
    // Destroying the host first would take the form's window with it while the form still exists.
    form_.reset();
    DestroyWindow(host_);
    DeliverQueued();
}

}  // namespace e2e
