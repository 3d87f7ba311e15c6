// The room's messages read from any bytes, as a host's and as a phone's: nothing read is ever
// more than its limits allow, and what the room makes of a host's message, written as the phones
// get it, reads back as the same state.

#include "messaggi.h"
#include "stanza.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void verifica(bool condizione) {
    if (!condizione) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), dimensione);
    if (const auto messaggio = sala::leggiDalTelefono(testo)) {
        if (const auto* scelta = std::get_if<sala::telefono::Scelta>(&*messaggio)) {
            verifica(scelta->nomi.size() <= sala::nomiDellaScelta);
        } else {
            const auto& richiesta = std::get<sala::telefono::Richiesta>(*messaggio);
            verifica(richiesta.schede >= 1 && richiesta.schede <= sala::schedeRichiesteAlPiu);
            verifica(!richiesta.nome.empty() && richiesta.nome.size() <= sala::byteDelNome);
        }
    }
    if (const auto messaggio = sala::leggiDallOspite(testo)) {
        sala::StatoStanza stanza;
        stanza.applica(sala::ospite::InizioPartita{});
        stanza.applica(*messaggio);
        const auto riletto = sala::leggiDallOspite(*stanza.istantanea(true));
        verifica(riletto.has_value());
        verifica(std::get<sala::ospite::Stato>(*riletto).stato == stanza.stato());
    }
    return 0;
}
