#pragma once

#include <string>
#include <vector>

// Keys as codes: the bytes of a text, one code each, as a decoder hands them on.
inline std::vector<int> codiciDi(const std::string& testo) {
    std::vector<int> codici;
    for (const char c : testo) {
        codici.push_back(static_cast<unsigned char>(c));
    }
    return codici;
}
