#pragma once

#include "tasti.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tasti {

// A platform's input, read a block at a time and handed to a decoder a byte at a time. The
// platform gives only the read itself.
class FlussoDiByte {
public:
    // Reads up to `quanti` bytes into `dove`, waiting as `attesa` asks: how many came, 0 at the
    // end of the input, or a negative number when nothing came within the wait.
    using Leggi = std::function<long(char* dove, std::size_t quanti, Attesa attesa)>;

    FlussoDiByte(Leggi leggi, std::size_t blocco);

    // A byte 0 to 255, fineByte from the end of the input on, or nessunByte when nothing came
    // within the wait.
    int prossimoByte(Attesa attesa);

    // From now on the input is over, as at its end (Ctrl-D on an empty line).
    void termina();

private:
    Leggi leggi;
    std::string buffer;
    std::size_t letti = 0;
    std::size_t posizione = 0;
    bool finito = false;
};

} // namespace tasti
