#include "avanzamento.h"

#include "terminale.h"

#include <utility>

namespace {

// The line is for work that lasts about half a second or more. Once the work has run long enough
// for its pace to tell, the line appears when the whole is expected to take that long; it
// appears anyway once half a second has passed.
constexpr std::chrono::milliseconds primaDellaStima(50);
constexpr std::chrono::milliseconds durataDaMostrare(400);
constexpr std::chrono::milliseconds primaDiMostrare(500);
constexpr std::chrono::milliseconds traAggiornamenti(250);

bool durataPrevistaLunga(std::chrono::steady_clock::duration trascorso, std::size_t fatte,
                         std::size_t totale) {
    if (trascorso < primaDellaStima || fatte == 0) {
        return false;
    }
    const double prevista = std::chrono::duration<double>(trascorso).count() *
                            static_cast<double>(totale) / static_cast<double>(fatte);
    return prevista >= std::chrono::duration<double>(durataDaMostrare).count();
}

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
    const Orologio::duration trascorso = adesso - inizio;
    if (mostrata ? adesso - ultimoAggiornamento < traAggiornamenti
                 : trascorso < primaDiMostrare && !durataPrevistaLunga(trascorso, fatte, totale)) {
        return;
    }
    const std::size_t percento = fatte * 100 / totale;
    terminale::scriviAvanzamento(descrizione + " " + std::to_string(percento) + "%",
                                 mostrata ? terminale::RigaDiAvanzamento::aggiornata
                                          : terminale::RigaDiAvanzamento::nuova);
    mostrata = true;
    ultimoAggiornamento = adesso;
}

Avanzamento RigaAvanzamento::comeAvanzamento() {
    return [this](std::size_t fatte) { aggiorna(fatte); };
}
