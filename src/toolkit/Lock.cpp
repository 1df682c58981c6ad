#include "toolkit/Lock.h"

constinit TLock ModuleLock;
