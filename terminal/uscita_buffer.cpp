/*
 * Gathers output in a fixed buffer and passes it to the write function given at construction,
 * which may take fewer bytes than it is offered. What it leaves moves to the front of the buffer,
 * so it leads the next write and the byte order holds.
 */
#include "uscita_buffer.h"

#include <cstring>

namespace terminale {

UscitaConBuffer::UscitaConBuffer(Scrivi funzione) : scrivi(funzione) {
    setp(buffer, buffer + dimensione);
}

UscitaConBuffer::int_type UscitaConBuffer::overflow(int_type c) {
    svuota();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize UscitaConBuffer::xsputn(const char* s, std::streamsize n) {
    auto resto = static_cast<std::size_t>(n);
    while (resto > 0) {
        // Only an empty buffer may be bypassed, or these bytes would overtake older ones.
        if (pptr() == pbase() && resto >= dimensione) {
            // Straight from the caller's bytes; what the write leaves is kept below.
            const std::size_t presi = scrivi(s, resto);
            s += presi;
            resto -= presi;
            continue;
        }
        const auto posto = static_cast<std::size_t>(epptr() - pptr());
        const std::size_t parte = resto < posto ? resto : posto;
        std::memcpy(pptr(), s, parte);
        pbump(static_cast<int>(parte));
        s += parte;
        resto -= parte;
        if (pptr() == epptr()) {
            svuota();
        }
    }
    return n;
}

int UscitaConBuffer::sync() {
    svuota();
    return 0;
}

void UscitaConBuffer::svuota() {
    const auto pieni = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t presi = scrivi(pbase(), pieni);
    // With 65536 bytes held and 65534 taken, the last 2 move to the front and writing resumes at
    // offset 2.
    std::memmove(buffer, pbase() + presi, pieni - presi);
    setp(buffer, buffer + dimensione);
    pbump(static_cast<int>(pieni - presi));
}

} // namespace terminale
