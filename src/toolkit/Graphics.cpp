#include "toolkit/Graphics.h"

#include <cstring>
#include <stdexcept>

#include "toolkit/Resources.h"

namespace {

uint32_t ReadLe(const uint8_t* b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

int LayoutCharset(const std::string& name) {
    if (name == "ANSI_CHARSET") return 0;
    if (name == "DEFAULT_CHARSET") return 1;
    throw std::runtime_error("layout: unknown character set " + name);
}

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

}  // namespace

void TPicture::LoadFromResource(const std::string& name) {
    const TEmbeddedResource* r = FindEmbeddedResource(name.c_str());
    if (r == nullptr) throw std::runtime_error("no picture " + name);
    const uint8_t* b = r->Data;
    if (r->Size < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M')
        throw std::runtime_error("picture " + name + " is not a bitmap");
    const uint32_t offset = ReadLe(b, 10, 4);
    const int width = static_cast<int32_t>(ReadLe(b, 18, 4));
    const int height = static_cast<int32_t>(ReadLe(b, 22, 4));
    const int bpp = static_cast<int>(ReadLe(b, 28, 2));
    const uint32_t compression = ReadLe(b, 30, 4);
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    if (compression != 0 || width <= 0 || height <= 0 || (bpp != 8 && bpp != 24) ||
        offset > r->Size || r->Size - offset < stride * height)
        throw std::runtime_error("picture " + name + " is not an uncompressed bitmap");
    bytes_ = b;
    bitsOffset_ = offset;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bpp;
}

const uint8_t* TPicture::Info() const { return bytes_ + kFileHeader; }

const uint8_t* TPicture::Bits() const { return bytes_ + bitsOffset_; }

bool TImage::SetProperty(std::string_view name, const TPropValue& value) {
    if (name != "Picture") return TControl::SetProperty(name, value);
    Picture.LoadFromResource(value.Str());
    Repaint();
    return true;
}

bool TLabel::SetProperty(std::string_view name, const TPropValue& value) {
    if (name == "Caption") Caption = value.Str();
    else if (name == "Transparent") Transparent = value.Bool();
    else if (!SetFontProperty(Font, name, value)) return TControl::SetProperty(name, value);
    return true;
}

void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    const TSize size = platform::MeasureText(Font, Caption);
    SetBounds(Left, Top, size.Width, size.Height);
}

bool SetFontProperty(TFont& font, std::string_view name, const TPropValue& value) {
    if (name == "Font.Name") font.Name = value.Str();
    else if (name == "Font.Height") font.Height = value.Int();
    else if (name == "Font.Color") font.Color = LayoutColor(value);
    else if (name == "Font.Charset") font.Charset = LayoutCharset(value.Str());
    else if (name == "Font.Style") {
        if (value.kind != TPropValue::Kind::Set) throw std::runtime_error("layout: Font.Style is a set");
        font.Bold = false;
        for (const std::string& s : value.items) {
            if (s != "fsBold") throw std::runtime_error("layout: unknown font style " + s);
            font.Bold = true;
        }
    } else return false;
    return true;
}

TColor LayoutColor(const TPropValue& value) {
    if (value.kind == TPropValue::Kind::Integer) return static_cast<TColor>(value.integer);
    const std::string& n = value.Str();
    if (n == "clBlack") return clBlack;
    if (n == "clSilver") return clSilver;
    if (n == "clWindowText") return clWindowText;
    throw std::runtime_error("layout: unknown colour " + n);
}
