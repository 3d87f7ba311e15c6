#include "colonna.h"

namespace {

constexpr std::size_t tabulazione = 8;

} // namespace

ColonnaUscita::int_type ColonnaUscita::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    osserva(static_cast<unsigned char>(traits_type::to_char_type(c)));
    return destinazione->sputc(traits_type::to_char_type(c));
}

std::streamsize ColonnaUscita::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        osserva(static_cast<unsigned char>(s[i]));
    }
    return destinazione->sputn(s, n);
}

int ColonnaUscita::sync() {
    return destinazione->pubsync();
}

void ColonnaUscita::osserva(unsigned char c) {
    switch (stato) {
    case Stato::escape:
        stato = c == '[' ? Stato::csi : Stato::testo;
        if (c == '7') {
            salvata = attuale;
        } else if (c == '8') {
            attuale = salvata;
        }
        return;
    case Stato::csi:
        if (c >= 0x40 && c <= 0x7E) {
            stato = Stato::testo;
            if (c == 'H') {
                attuale = 0;
            }
        }
        return;
    case Stato::testo:
        break;
    }
    if (c == '\n' || c == '\r') {
        attuale = 0;
    } else if (c == '\t') {
        attuale = (attuale / tabulazione + 1) * tabulazione;
    } else if (c == '\b') {
        attuale -= attuale > 0 ? 1 : 0;
    } else if (c == 0x1B) {
        stato = Stato::escape;
    } else if (c >= 0x20 && c != 0x7F && (c & 0xC0) != 0x80) {
        ++attuale;
    }
}
