// A small JSON reader and writer for the room's messages: every message comes from the network,
// so the reader takes any bytes, refuses what is not JSON in valid UTF-8, and bounds how deep it
// nests and how long it is, never recursing without a limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sala {

struct Valore {
    enum class Tipo { nullo, booleano, numero, testo, lista, oggetto };
    Tipo tipo = Tipo::nullo;
    bool booleano = false;
    double numero = 0;
    std::string testo;
    std::vector<Valore> lista;
    std::vector<std::pair<std::string, Valore>> oggetto;

    // The member named `nome` of an object, or null when there is none or this is no object.
    const Valore* membro(std::string_view nome) const;
};

// The value `testo` holds, or nothing when it is no JSON, is nested deeper than `profondita`
// or holds more than `valori` values in all.
std::optional<Valore> leggiJson(std::string_view testo, std::size_t profondita = 8,
                                std::size_t valori = 20000);

// `testo` as a JSON string, quotes included, appended to `uscita`.
void scriviTesto(std::string& uscita, std::string_view testo);

// Whether `testo` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool utf8Valido(std::string_view testo);

} // namespace sala
