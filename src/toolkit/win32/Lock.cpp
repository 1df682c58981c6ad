// A slim reader/writer lock in the lock's word, taken exclusively.
#include "toolkit/Lock.h"

#include <windows.h>

static_assert(sizeof(SRWLOCK) == sizeof(void*));

void TLock::Acquire() noexcept { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }
void TLock::Release() noexcept { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }
