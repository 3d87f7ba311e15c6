#include "avanzamento.h"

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

// Nowhere to show it when the output is not a terminal.
RigaAvanzamento::Schermo schermoDelTerminale() {
    if (!terminale::uscitaSuTerminale()) {
        return nullptr;
    }
    return [](const std::string& testo, terminale::RigaDiAvanzamento riga) {
        if (testo.empty()) {
            terminale::cancellaAvanzamento();
        } else {
            terminale::scriviAvanzamento(testo, riga);
        }
    };
}

} // namespace

RigaAvanzamento::RigaAvanzamento(std::string testo, std::size_t quante)
    : RigaAvanzamento(std::move(testo), quante, std::chrono::steady_clock::now,
                      schermoDelTerminale()) {}

RigaAvanzamento::RigaAvanzamento(std::string testo, std::size_t quante, Orologio tempo,
                                 Schermo dove)
    : descrizione(std::move(testo)), totale(quante), orologio(std::move(tempo)),
      schermo(std::move(dove)), inizio(orologio()), ultimoAggiornamento(inizio) {}

RigaAvanzamento::~RigaAvanzamento() {
    if (mostrata) {
        schermo(std::string(), terminale::RigaDiAvanzamento::aggiornata);
    }
}

void RigaAvanzamento::aggiorna(std::size_t fatte) {
    if (!schermo || totale == 0) {
        return;
    }
    const Istante adesso = orologio();
    const auto trascorso = adesso - inizio;
    if (mostrata ? adesso - ultimoAggiornamento < traAggiornamenti
                 : trascorso < primaDiMostrare && !durataPrevistaLunga(trascorso, fatte, totale)) {
        return;
    }
    const std::size_t percento = fatte * 100 / totale;
    schermo(descrizione + " " + std::to_string(percento) + "%",
            mostrata ? terminale::RigaDiAvanzamento::aggiornata
                     : terminale::RigaDiAvanzamento::nuova);
    mostrata = true;
    ultimoAggiornamento = adesso;
}

Avanzamento RigaAvanzamento::comeAvanzamento() {
    return [this](std::size_t fatte) { aggiorna(fatte); };
}
