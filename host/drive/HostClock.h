// The host's clock for time stamps: milliseconds from the high-resolution
// performance counter, with an arbitrary origin.
#pragma once

double NowMs();
