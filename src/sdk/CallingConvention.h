// Every call across the host boundary is stdcall with 32-bit arguments,
// on the Windows target and on the 32-bit native build alike.
#pragma once

#if !defined(__i386__)
#error "the host boundary is 32-bit x86 only"
#endif

#define KESTRO_CALL __attribute__((stdcall))
