/*
 * Decodes a PNG file through the Windows Imaging Component into rows of 24-bit pixels and reads
 * single colours out of them. ReadPng fixes the layout, blue first with padded rows, and PixelOf
 * relies on it. Any step that fails throws with the path and the step's name.
 */
#include "tests/e2e/host/PngFile.h"

#include <windows.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <stdexcept>

#include "host/Utf8.h"

using Microsoft::WRL::ComPtr;

namespace {

void Check(HRESULT result, const std::string& path, const char* step) {
    if (FAILED(result)) throw std::runtime_error(path + " does not decode: " + step + " failed");
}

}  // namespace

TPicture ReadPng(const std::string& path) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // once for the test program; a second time is harmless
    ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)), path,
          "creating the imaging factory");
    ComPtr<IStream> file;
    Check(SHCreateStreamOnFileW(Wide(path).c_str(), STGM_READ, &file), path, "opening it");
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(file.Get(), &GUID_ContainerFormatPng, WICDecodeMetadataCacheOnDemand,
                                           &decoder),
          path, "reading it as a PNG file");
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), path, "reading its picture");
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter), path, "creating a converter");
    // Whatever pixel format the file has, the rest sees only three bytes a pixel; alpha is
    // dropped.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                WICBitmapPaletteTypeCustom),
          path, "converting it to 24-bit pixels");
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height), path, "reading its size");
    TPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes and get 16, while 4
    // pixels take exactly 12.
    picture.stride = (picture.width * 3 + 3) / 4 * 4;
    picture.pixels.resize(static_cast<size_t>(picture.stride) * height);
    Check(converter->CopyPixels(nullptr, picture.stride, static_cast<UINT>(picture.pixels.size()),
                                picture.pixels.data()),
          path, "copying its pixels");
    return picture;
}

TRgb PixelOf(const TPicture& picture, int x, int y) {
    // X and Y count from 0 at the top left and must lie inside the picture, as nothing here checks
    // them.
    const uint8_t* bgr = picture.pixels.data() + static_cast<size_t>(y) * picture.stride + x * 3;
    return {bgr[2], bgr[1], bgr[0]};
}
