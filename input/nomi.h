#pragma once

#include "tasti.h"
#include "testo.h"

#include <cstddef>
#include <functional>
#include <string>

// The rules a player's name follows wherever it comes from, a terminal's editor, a pipe or a
// file: one word of a line, never a control byte or an escape sequence (names are printed raw
// later), at most 1 MiB of what is kept.
namespace nomi {

constexpr std::size_t lunghezzaMassimaParola = std::size_t{1} << 20;

// Whether a word of `lunghezza` bytes may grow by `aggiunti` more.
constexpr bool parolaCiSta(std::size_t lunghezza, std::size_t aggiunti) {
    return aggiunti <= lunghezzaMassimaParola && lunghezza <= lunghezzaMassimaParola - aggiunti;
}

// Whether a byte separates words.
bool spazio(char c);

// A line built from keys by those rules: printable bytes and whole UTF-8 characters go in, but
// for the C1 controls; other controls, DEL and special keys do not; a word stops growing at
// lunghezzaMassimaParola bytes, what follows it on the line being kept all the same.
class ComposizioneRiga {
public:
    // Whether every blank is kept, or only the first after each word: where only the words
    // count, a line of any number of blanks then costs nothing.
    enum class Bianchi { tutti, unoDopoOgniParola };

    explicit ComposizioneRiga(Bianchi bianchi = Bianchi::tutti) : bianchi(bianchi) {}
    // Its characters come back to it: it stays where it was made.
    ComposizioneRiga(const ComposizioneRiga&) = delete;
    ComposizioneRiga& operator=(const ComposizioneRiga&) = delete;

    void aggiungi(int tasto);
    // The line, which it gives away, every character in it whole or as the bytes that came.
    std::string prendi();

private:
    void consegna(const std::string& byte, bool intero);
    void accoda(const char* byte, std::size_t quanti);

    Bianchi bianchi;
    std::string composta;
    testo::CarattereInArrivo inArrivo{
        [this](const std::string& byte, bool intero) { consegna(byte, intero); }};
    std::size_t parola = 0;   // the bytes of the word under way
    bool parolaPiena = false; // a character of it was refused: the word keeps its start only
};

// One line through a pipe or a file: keys up to the next line end (CR, LF or CR LF) or the end of
// input, with only the first blank after each word. False when the input had ended before.
bool leggiRiga(tasti::Decodificatore& decodificatore, std::string& riga);

// The bytes by the same rules, line ends becoming white space.
std::string senzaControlli(const std::string& byte);

// One word at a time out of whole lines, the way a console's line input hands them out: the rest
// of a line waits for the next word read, and only word reads take from it.
class Parole {
public:
    // The next word; leading white space and empty lines are skipped. Empty once `prossimaRiga`
    // answers false, which it does at the end of the input.
    std::string prossima(const std::function<bool(std::string&)>& prossimaRiga);

private:
    std::string riga;
    std::size_t posizione = 0;
};

} // namespace nomi
