#include "colonna.h"

namespace {

constexpr std::size_t tabulazione = 8;

} // namespace

ColonnaUscita::int_type ColonnaUscita::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
    attuale.store(osserva(colonna(), byte), std::memory_order_relaxed);
    return destinazione->sputc(traits_type::to_char_type(c));
}

std::streamsize ColonnaUscita::xsputn(const char* s, std::streamsize n) {
    std::size_t dove = colonna();
    for (std::streamsize i = 0; i < n; ++i) {
        dove = osserva(dove, static_cast<unsigned char>(s[i]));
    }
    attuale.store(dove, std::memory_order_relaxed);
    return destinazione->sputn(s, n);
}

int ColonnaUscita::sync() {
    return destinazione->pubsync();
}

std::size_t ColonnaUscita::osserva(std::size_t colonna, unsigned char c) {
    switch (stato) {
    case Stato::escape:
        stato = c == '[' ? Stato::csi : Stato::testo;
        if (c == '7') {
            salvata = colonna;
        } else if (c == '8') {
            return salvata;
        }
        return colonna;
    case Stato::csi:
        if (c >= 0x40 && c <= 0x7E) {
            stato = Stato::testo;
            if (c == 'H') {
                return 0;
            }
        }
        return colonna;
    case Stato::testo:
        break;
    }
    if (c == '\n' || c == '\r') {
        return 0;
    }
    if (c == '\t') {
        return (colonna / tabulazione + 1) * tabulazione;
    }
    if (c == '\b') {
        return colonna > 0 ? colonna - 1 : 0;
    }
    if (c == 0x1B) {
        stato = Stato::escape;
        return colonna;
    }
    return c >= 0x20 && c != 0x7F && (c & 0xC0) != 0x80 ? colonna + 1 : colonna;
}
