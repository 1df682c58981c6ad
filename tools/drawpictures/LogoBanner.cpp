#include "LogoBanner.h"

#include "PixelFont.h"

namespace {

constexpr Rgb NearBlack{14, 12, 18};
constexpr Rgb Purple{78, 44, 104}, DeepPurple{44, 26, 62};
constexpr Rgb LightGrey{210, 210, 210}, DarkGrey{116, 116, 116};
constexpr int VisibleWidth = 161;

// The speed scroll bar covers the banner's left 25 columns down to row 24, so the name starts
// right of it and the row of blocks runs below it.
constexpr int NameLeft = 30, NameTop = 13;
constexpr int Margin = 4, BlockSize = 6, BlockPitch = 8, BlockRowTop = 30;
constexpr int BlockCount = (VisibleWidth - 2 * Margin + BlockPitch - BlockSize) / BlockPitch;
constexpr int BlockRowWidth = BlockCount * BlockPitch - (BlockPitch - BlockSize);

// Grey letters, lighter at the cap line than at the baseline, over a purple shadow.
void DrawName(Raster& Banner) {
    ForEachInkedPixel("Zantrel", NameLeft + 1, NameTop + 1, [&](int x, int y) { Banner.Set(x, y, DeepPurple); });
    ForEachInkedPixel("Zantrel", NameLeft, NameTop, [&](int x, int y) {
        Banner.Set(x, y, Mix(LightGrey, DarkGrey, y - NameTop, BaselineRow - 1));
    });
}

// Three blocks fading out after the name, on its x-height, below the caption.
void DrawNameBlocks(Raster& Banner) {
    constexpr int Left = 114, Size = 10, Pitch = 14;
    for (int block = 0; block < 3; ++block)
        Banner.FillRect(Left + block * Pitch, NameTop + XHeightTop, Size, Size, Mix(Purple, NearBlack, block, 4));
}

// A row of square blocks across the banner, alternating in shade and dimming to the right,
// underlined by a thin rule.
void DrawBlockRow(Raster& Banner) {
    for (int block = 0; block < BlockCount; ++block) {
        const Rgb shade = block % 2 ? DeepPurple : Purple;
        const Rgb dimmed = Mix(shade, NearBlack, block, 2 * BlockCount);
        Banner.FillRect(Margin + block * BlockPitch, BlockRowTop, BlockSize, BlockSize, dimmed);
    }
    Banner.FillRect(Margin, BlockRowTop + BlockSize + 2, BlockRowWidth, 1, DeepPurple);
}

}  // namespace

Raster DrawLogoBanner() {
    Raster banner(BannerWidth, BannerHeight, NearBlack);
    DrawBlockRow(banner);
    DrawNameBlocks(banner);
    DrawName(banner);
    return banner;
}
