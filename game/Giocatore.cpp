#include "Giocatore.h"

#include <charconv>
#include <iostream>
#include <utility>

namespace {

template <typename Intero> void aggiungiNumero(std::string& testo, Intero numero) {
    char cifre[24];
    const auto fine = std::to_chars(cifre, cifre + sizeof cifre, numero).ptr;
    testo.append(cifre, fine);
}

// One write per hit line: a match with a large roster writes many of them at every draw.
void scriviColpo(const std::string& nome, int numeroEstratto, std::size_t numeroScheda) {
    static std::string riga;
    riga.assign("\n\t");
    riga += nome;
    riga += " ha il numero ";
    aggiungiNumero(riga, numeroEstratto);
    riga += " nella scheda n. ";
    aggiungiNumero(riga, numeroScheda);
    std::cout.write(riga.data(), static_cast<std::streamsize>(riga.size()));
}

constexpr std::size_t schedePerAvanzamento = 4096;

void segnalaAvanzamento(const Avanzamento& avanzamento, std::size_t fatte) {
    if (fatte % schedePerAvanzamento == 0 && avanzamento) {
        avanzamento(fatte);
    }
}

} // namespace

Giocatore::Giocatore(std::string nomeGiocatore, int numeroSchede, const Avanzamento& avanzamento)
    : nome(std::move(nomeGiocatore)) {
    // The working card's first numbers are never kept: each stored card is a regeneration.
    Scheda lavoro;
    if (numeroSchede > 0) {
        schede.reserve(static_cast<std::size_t>(numeroSchede));
    }
    for (int i = 0; i < numeroSchede; ++i) {
        lavoro.rigenera();
        schede.push_back(lavoro);
        segnalaAvanzamento(avanzamento, schede.size());
    }
}

Giocatore::Giocatore(const Giocatore& altro, const Avanzamento& avanzamento) : nome(altro.nome) {
    schede.reserve(altro.schede.size());
    for (const Scheda& scheda : altro.schede) {
        schede.push_back(scheda);
        segnalaAvanzamento(avanzamento, schede.size());
    }
}

std::string Giocatore::getNome() const {
    return nome;
}

int Giocatore::controllaNumero(int numeroEstratto) {
    int migliore = 0;
    std::size_t numeroScheda = 0;
    for (Scheda& scheda : schede) {
        ++numeroScheda;
        const int punteggio = scheda.numero(numeroEstratto);
        if (punteggio > migliore) {
            migliore = punteggio;
            scriviColpo(nome, numeroEstratto, numeroScheda);
        }
    }
    return migliore;
}

void Giocatore::visualizzaSchede() const {
    for (std::size_t i = 0; i < schede.size(); ++i) {
        schede.at(i).visualizza(static_cast<int>(i) + 1);
    }
}

const std::vector<Scheda>& Giocatore::getSchede() const {
    return schede;
}
