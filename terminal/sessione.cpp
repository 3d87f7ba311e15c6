/*
 * Joins one run's input stream, key decoder and output column. osservaColonna slips a
 * ColonnaUscita between std::cout and its buffer and publishes it through an atomic pointer, which
 * the column methods read. A resume runs the hook set by Agganci, or else redraws the open line.
 */
#include "sessione.h"

#include <iostream>
#include <utility>

namespace terminale {

// The decoder's lambda holds this, so the session must stay at one address.
Sessione::Sessione(tasti::FlussoDiByte::Leggi leggi, std::size_t blocco,
                   tasti::Provenienza provenienza)
    : byteInArrivo(std::move(leggi), blocco),
      decodifica([this](tasti::Attesa attesa) { return byteInArrivo.prossimoByte(attesa); },
                 provenienza) {}

// std::cout may still write as the program exits: it gets its own buffer back first.
Sessione::~Sessione() {
    // Withdrawn first, so that a signal handler no longer finds a keeper about to be destroyed.
    ColonnaUscita* const colonnaInUso = colonnaAttiva.exchange(nullptr);
    if (colonnaInUso != nullptr && std::cout.rdbuf() == colonnaInUso) {
        std::cout.rdbuf(sottoLaColonna);
    }
}

void Sessione::osservaColonna() {
    // A second emplace would destroy the keeper std::cout is writing through.
    if (colonnaDellUscita) {
        return;
    }
    sottoLaColonna = std::cout.rdbuf();
    colonnaDellUscita.emplace(sottoLaColonna);
    std::cout.rdbuf(&*colonnaDellUscita);
    // Published last, once the keeper is fully built.
    colonnaAttiva.store(&*colonnaDellUscita, std::memory_order_relaxed);
}

std::size_t Sessione::colonna() const {
    const ColonnaUscita* const colonnaInUso = colonnaUscita();
    return colonnaInUso != nullptr ? colonnaInUso->colonna() : 0;
}

void Sessione::ricominciaRiga() {
    ColonnaUscita* const colonnaInUso = colonnaAttiva.load(std::memory_order_relaxed);
    if (colonnaInUso != nullptr) {
        colonnaInUso->ricomincia();
    }
}

void Sessione::riprendi() {
    if (allaRipresa) {
        allaRipresa();
    } else {
        ridisegnaRigaAperta();
    }
}

void Sessione::riprendiPrimaDelTesto(bool (*ripreso)()) {
    if (colonnaDellUscita) {
        // The hook is tested first because asking ripreso uses up its answer: during an edit the
        // resume stays pending for the editor's read.
        colonnaDellUscita->primaDelTesto([this, ripreso] { return !allaRipresa && ripreso(); });
    }
}

void Sessione::ridimensiona() {
    if (alRidimensionamento) {
        alRidimensionamento();
    }
}

void Sessione::ridisegnaRigaAperta() {
    ColonnaUscita* const colonnaInUso = colonnaAttiva.load(std::memory_order_relaxed);
    if (colonnaInUso != nullptr) {
        colonnaInUso->ridisegnaDaCapo();
        std::cout.flush();
    }
}

Sessione::Agganci::Agganci(Sessione& inUso, std::function<void()> allaRipresa,
                           std::function<void()> alRidimensionamento)
    : sessione(inUso) {
    sessione.allaRipresa = std::move(allaRipresa);
    sessione.alRidimensionamento = std::move(alRidimensionamento);
}

Sessione::Agganci::~Agganci() {
    // Cleared, not put back to earlier values, so two Agganci on one session must not overlap.
    sessione.allaRipresa = nullptr;
    sessione.alRidimensionamento = nullptr;
}

} // namespace terminale
