// Images and labels: graphic controls that the form paints.
#pragma once

#include "toolkit/Control.h"

// An uncompressed device-independent bitmap: its file bytes where the module
// holds them, so every instance's pictures share the one copy that comes and
// goes with the module.
class TPicture {
public:
    void LoadFromResource(const std::string& name);
    bool Empty() const { return bytes_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    // The bitmap header followed by the palette, and the pixel rows (bottom up).
    const uint8_t* Info() const;
    const uint8_t* Bits() const;

private:
    const uint8_t* bytes_ = nullptr;
    uint32_t bitsOffset_ = 0;
    int width_ = 0, height_ = 0, bitsPerPixel_ = 0;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* Owner) : TControl(Owner) {}
    TPicture Picture;
    bool SetProperty(std::string_view name, const TPropValue& value) override;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner) : TControl(Owner) {}
    std::string Caption;
    TFont Font;
    bool Transparent = false;  // else the ground is the form's colour
    bool SetProperty(std::string_view name, const TPropValue& value) override;
    void Loaded() override;

private:
    void AdjustSize();
};

// Applies a Font.* layout property; false when it is not one.
bool SetFontProperty(TFont& font, std::string_view name, const TPropValue& value);
// A colour as a layout names it (clBlack) or gives it (a number).
TColor LayoutColor(const TPropValue& value);
