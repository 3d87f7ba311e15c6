#pragma once

#include <functional>

// Asks for a whole number key by key, echoing what it accepts, until an entry of at most ten
// characters no greater than 2147483646 is typed: from -999999999, the lowest that ten
// characters hold, up. The prompt is written once.
int readInt(const char* prompt);

// The same, with the keys taken from leggiTasto.
int readInt(const char* prompt, const std::function<int()>& leggiTasto);
