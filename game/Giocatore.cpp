/*
 * Builds a player's cards, offers each drawn number to them and reports the hits. A draw has to
 * reach every card, because Scheda::numero both marks and scores; the best score is returned,
 * while hit lines and card numbers are appended to the caller's containers. The two constructors
 * report progress through one shared helper. A card's number is its place in the vector plus one,
 * in hit lines and listing alike.
 */
#include "Giocatore.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>

namespace {

// The view points into the caller's buffer, which has to outlive it.
template <typename Intero, std::size_t spazio>
std::string_view cifre(char (&testo)[spazio], Intero numero) {
    const char* fine = std::to_chars(testo, testo + spazio, numero).ptr;
    return std::string_view(testo, static_cast<std::size_t>(fine - testo));
}

char* copiaTesto(char* destinazione, std::string_view testo) {
    std::memcpy(destinazione, testo.data(), testo.size());
    return destinazione + testo.size();
}

// A match with a large roster writes very many hit lines at every draw, so each one is laid
// out in place with a single growth of the text instead of one append per piece.
void aggiungiColpo(std::string& righe, const std::string& nome, int numeroEstratto,
                   std::size_t numeroScheda) {
    constexpr std::string_view aCapo = "\n\t";
    constexpr std::string_view haIlNumero = " ha il numero ";
    constexpr std::string_view nellaScheda = " nella scheda n. ";
    char cifreNumero[16];
    const std::string_view numero = cifre(cifreNumero, numeroEstratto);
    char cifreScheda[24];
    const std::string_view scheda = cifre(cifreScheda, numeroScheda);
    const std::size_t inizio = righe.size();
    // The pieces counted here must be exactly those copied below: copiaTesto checks no bounds, so
    // a piece left out of the sum would be written past the end.
    righe.resize(inizio + aCapo.size() + nome.size() + haIlNumero.size() + numero.size() +
                 nellaScheda.size() + scheda.size());
    char* fine = &righe.at(inizio);
    fine = copiaTesto(fine, aCapo);
    fine = copiaTesto(fine, nome);
    fine = copiaTesto(fine, haIlNumero);
    fine = copiaTesto(fine, numero);
    fine = copiaTesto(fine, nellaScheda);
    copiaTesto(fine, scheda);
}

constexpr std::size_t schedePerAvanzamento = 4096;

void segnalaAvanzamento(const Avanzamento& avanzamento, std::size_t fatte) {
    // With 10000 cards the callback runs twice, at 4096 and 8192; the final total is reported only
    // when it is a multiple.
    if (fatte % schedePerAvanzamento == 0 && avanzamento) {
        avanzamento(fatte);
    }
}

} // namespace

// Building the working card already draws fifteen numbers, so even a player with no cards moves
// the generator on; dropping it would change the cards a given seed deals.
Giocatore::Giocatore(std::string nomeGiocatore, int numeroSchede, const Avanzamento& avanzamento)
    : nome(std::move(nomeGiocatore)) {
    // The working card's first numbers are never kept: each stored card is a regeneration.
    Scheda lavoro;
    // A negative count cast to size_t would be enormous and make reserve throw.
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

const std::string& Giocatore::comeSiChiama() const {
    return nome;
}

bool Giocatore::siChiama(const std::string& altro) const {
    return nome == altro;
}

int Giocatore::controllaNumero(int numeroEstratto) {
    std::string righe;
    std::vector<std::size_t> schedeNominate;
    const int migliore = controllaNumero(numeroEstratto, righe, schedeNominate);
    std::cout.write(righe.data(), static_cast<std::streamsize>(righe.size()));
    return migliore;
}

int Giocatore::controllaNumero(int numeroEstratto, std::string& righe,
                               std::vector<std::size_t>& schedeNominate) {
    int migliore = 0;
    std::size_t numeroScheda = 0;
    for (Scheda& scheda : schede) {
        ++numeroScheda;
        const int punteggio = scheda.numero(numeroEstratto);
        // Strictly higher, starting from 0: card scores 2, 0, 2, 3 give lines for the first and
        // fourth cards and return 3.
        if (punteggio > migliore) {
            migliore = punteggio;
            aggiungiColpo(righe, nome, numeroEstratto, numeroScheda);
            schedeNominate.push_back(numeroScheda);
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
