/*
 * Encodes a TPicture as PNG through a chain of imaging objects: factory, file stream, encoder,
 * then a single frame that takes the pixels. Each call's HRESULT goes through TSteps, which turns
 * a failure into an exception naming the step.
 */
#include "host/PngWriter.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>

#include "host/CommandLine.h"
#include "host/Utf8.h"

using Microsoft::WRL::ComPtr;

namespace {

// COM for the length of one call; the thread may already have it.
class TComScope {
public:
    TComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComScope() {
        // S_FALSE, for a thread already initialized, is a success and needs its own
        // CoUninitialize. A failure, such as a thread in another apartment mode, took no reference
        // and must give none back.
        if (SUCCEEDED(result_)) CoUninitialize();
    }

private:
    HRESULT result_;
};

class TSteps {
public:
    explicit TSteps(const std::string& path) : path_(path) {}
    void operator()(HRESULT result, const char* step) const {
        if (SUCCEEDED(result)) return;
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
        throw TCommandError(ExitFailure,
                            "cannot write '" + path_ + "': " + step + " failed (" + code + ")");
    }

private:
    // A reference: the path must outlive this object.
    const std::string& path_;
};

}  // namespace

void WritePng(const std::string& path, const TPicture& picture) {
    // Declared first so that it is destroyed last, after the ComPtrs have released their objects,
    // also when a step throws.
    TComScope com;
    TSteps check(path);
    ComPtr<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(&factory)),
          "creating the imaging factory");
    ComPtr<IWICStream> stream;
    check(factory->CreateStream(&stream), "creating a stream");
    check(stream->InitializeFromFilename(Wide(path).c_str(), GENERIC_WRITE), "opening the file");
    ComPtr<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder),
          "creating the PNG encoder");
    check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "starting the encoder");
    ComPtr<IWICBitmapFrameEncode> frame;
    check(encoder->CreateNewFrame(&frame, nullptr), "creating a frame");
    check(frame->Initialize(nullptr), "starting the frame");
    check(frame->SetSize(picture.width, picture.height), "setting the size");
    // SetPixelFormat may replace this with the nearest format the encoder supports and still
    // succeed, hence the comparison afterwards.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    check(frame->SetPixelFormat(&format), "setting the pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        check(E_FAIL, "agreeing on 24-bit pixels");
    check(frame->WritePixels(picture.height, picture.stride, UINT(picture.pixels.size()),
                             const_cast<BYTE*>(picture.pixels.data())),
          "writing the pixels");
    // The frame must be committed before the encoder that contains it.
    check(frame->Commit(), "finishing the frame");
    check(encoder->Commit(), "finishing the file");
}
