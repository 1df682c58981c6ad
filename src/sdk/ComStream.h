// The COM stream the host lends for PersistState; only Read and Write are used.
#pragma once

#ifdef _WIN32
#include <objidl.h>
#else
#include <cstdint>

#include "sdk/CallingConvention.h"

// The native build has no COM: this declares the same table shape, up to
// the two entries the module calls.
using HRESULT = int32_t;
using ULONG = uint32_t;

struct IStream {
    virtual HRESULT KESTRO_CALL QueryInterface(const void* Iid, void** Object) = 0;
    virtual ULONG KESTRO_CALL AddRef() = 0;
    virtual ULONG KESTRO_CALL Release() = 0;
    virtual HRESULT KESTRO_CALL Read(void* Buffer, ULONG Count, ULONG* Read) = 0;
    virtual HRESULT KESTRO_CALL Write(const void* Buffer, ULONG Count, ULONG* Written) = 0;
};
#endif
