#pragma once

#include "Giocatore.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The roster: players in the order they were added; names need not be unique. It keeps the
// count of its players' cards as players come and go, since every player added asks for it:
// counting them again each time made a roster built one player at a time cost the square of
// its size. A player's cards never change in number once it is made, so access to a player
// (for marking its cards) keeps the count right; players come and go only through the roster.
class Elenco {
public:
    using iterator = std::vector<Giocatore>::iterator;
    using const_iterator = std::vector<Giocatore>::const_iterator;

    Elenco() = default;
    Elenco(std::initializer_list<Giocatore> giocatori);
    Elenco(const Elenco&) = default;
    Elenco& operator=(const Elenco&) = default;
    // A roster moved from is left empty, with no cards to count.
    Elenco(Elenco&& altro) noexcept;
    Elenco& operator=(Elenco&& altro) noexcept;
    ~Elenco() = default;

    // Adds a player made from these arguments; when making it fails the roster is as it was.
    template <typename... Argomenti> Giocatore& emplace_back(Argomenti&&... argomenti) {
        Giocatore& aggiunto = giocatori.emplace_back(std::forward<Argomenti>(argomenti)...);
        schedeTotali += aggiunto.getSchede().size();
        return aggiunto;
    }
    void push_back(Giocatore giocatore);
    iterator erase(const_iterator posizione);

    void reserve(std::size_t quanti) { giocatori.reserve(quanti); }
    std::size_t capacity() const { return giocatori.capacity(); }
    std::size_t size() const { return giocatori.size(); }
    bool empty() const { return giocatori.empty(); }

    Giocatore& at(std::size_t posizione) { return giocatori.at(posizione); }
    const Giocatore& at(std::size_t posizione) const { return giocatori.at(posizione); }
    iterator begin() { return giocatori.begin(); }
    iterator end() { return giocatori.end(); }
    const_iterator begin() const { return giocatori.begin(); }
    const_iterator end() const { return giocatori.end(); }

    // The cards of every player together.
    std::uint64_t schede() const { return schedeTotali; }

private:
    std::vector<Giocatore> giocatori;
    std::uint64_t schedeTotali = 0;
};
