#pragma once

#include <functional>

// Asks for a whole number key by key, echoing what it accepts, until an entry of at most ten
// characters between -2147483647 and 2147483646 is typed. The prompt is written once.
int readInt(const char* prompt);

// The same, with the keys taken from leggiTasto.
int readInt(const char* prompt, const std::function<int()>& leggiTasto);
