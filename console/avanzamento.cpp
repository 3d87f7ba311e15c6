#include "avanzamento.h"

#include "terminale.h"

#include <utility>

namespace {

constexpr std::chrono::milliseconds primaDiMostrare(500);
constexpr std::chrono::milliseconds traAggiornamenti(250);

} // namespace

RigaAvanzamento::RigaAvanzamento(std::string testo, std::size_t quante)
    : descrizione(std::move(testo)), totale(quante), attiva(terminale::uscitaSuTerminale()),
      inizio(Orologio::now()), ultimoAggiornamento(inizio) {}

RigaAvanzamento::~RigaAvanzamento() {
    if (mostrata) {
        terminale::cancellaAvanzamento();
    }
}

void RigaAvanzamento::aggiorna(std::size_t fatte) {
    if (!attiva || totale == 0) {
        return;
    }
    const Orologio::time_point adesso = Orologio::now();
    if (adesso - inizio < primaDiMostrare ||
        (mostrata && adesso - ultimoAggiornamento < traAggiornamenti)) {
        return;
    }
    const std::size_t percento = fatte * 100 / totale;
    terminale::scriviAvanzamento(descrizione + " " + std::to_string(percento) + "%", !mostrata);
    mostrata = true;
    ultimoAggiornamento = adesso;
}

Avanzamento RigaAvanzamento::comeAvanzamento() {
    return [this](std::size_t fatte) { aggiorna(fatte); };
}
