#include "giocatori.h"

#include "avanzamento.h"
#include "memoria.h"
#include "menu.h"
#include "readInt.h"
#include "terminale.h"

#include <iostream>
#include <new>
#include <string>

namespace {

const char* const domandaSchede = "\tQuantita' schede ? : ";
const char* const avvisoMemoria = "\t\atroppe schede per la memoria!!";

// The roster, a match's copy of it and the copy its v listing makes.
constexpr std::uint64_t copieDelRoster = 3;
// A copied player's own block of cards carries the allocator's header and its rounding to 16.
constexpr std::uint64_t intestazioneDelBlocco = 16;
constexpr std::uint64_t byteStimatiPerGiocatore = sizeof(Giocatore) + intestazioneDelBlocco;

// What the allocator and the stack may take beyond the estimate, at the least and in part of the
// whole reach.
constexpr std::uint64_t margineFisso = std::uint64_t{4} << 20;
constexpr std::uint64_t parteDelMargine = 128;

bool schedeInMemoria(const Elenco& giocatori, int richieste) {
    const std::uint64_t nelRoster = giocatori.schede();
    return schedeStannoInMemoria(
        nelRoster + static_cast<std::uint64_t>(richieste), memoriaFisica(),
        spazioPerLeSchede(spazioDelProcesso(), spazioOccupato(), nelRoster));
}

int chiediSchede(const Elenco& giocatori) {
    for (;;) {
        const int schede = readInt(domandaSchede);
        if (schede < 1) {
            std::cout << "\t\aalmeno 1!!";
        } else if (!schedeInMemoria(giocatori, schede)) {
            std::cout << avvisoMemoria;
        } else {
            return schede;
        }
    }
}

// Room for one more player, grown as the roster itself would grow.
void spazioPerUnAltro(Elenco& giocatori) {
    if (giocatori.size() == giocatori.capacity()) {
        giocatori.reserve(giocatori.empty() ? 1 : 2 * giocatori.size());
    }
}

// Asks for the card count, generates the cards and adds the player, again while the cards or the
// roster's room for them do not fit in memory; until then the roster stays as it was.
void aggiungiGiocatore(const std::string& nome, Elenco& giocatori) {
    for (;;) {
        const int schede = chiediSchede(giocatori);
        try {
            spazioPerUnAltro(giocatori);
            giocatori.push_back(nuovoGiocatore(nome, schede));
            return;
        } catch (const std::bad_alloc&) {
            std::cout << avvisoMemoria;
        }
    }
}

// Asks again, prompt and all, until the answer is at least 1.
int chiediAlmenoUno(const char* domanda, const char* avviso) {
    for (int risposta = readInt(domanda);; risposta = readInt(domanda)) {
        if (risposta >= 1) {
            return risposta;
        }
        std::cout << avviso;
    }
}

void attendiTasto() {
    terminale::leggiTasto();
}

} // namespace

bool schedeStannoInMemoria(std::uint64_t schede, std::uint64_t memoria, std::uint64_t spazio) {
    if (schede > spazio / byteStimatiPerScheda) {
        return false; // a 32-bit process, or one under ulimit -v, could never hold them
    }
    return memoria == 0 || schede <= memoria / 2 / (byteStimatiPerScheda * copieDelRoster);
}

std::uint64_t spazioPerLeSchede(std::uint64_t spazio, std::uint64_t occupato,
                                std::uint64_t schedeNelRoster) {
    const std::uint64_t delleSchede = schedeNelRoster < UINT64_MAX / byteStimatiPerScheda
                                          ? schedeNelRoster * byteStimatiPerScheda
                                          : UINT64_MAX;
    // More than the whole reach is no reading of this process's own (an emulator's map): unknown.
    const std::uint64_t proprio = occupato <= spazio ? occupato : 0;
    const std::uint64_t altro = proprio > delleSchede ? proprio - delleSchede : 0;
    const std::uint64_t tolti = altro + margineFisso + spazio / parteDelMargine;
    return spazio > tolti ? spazio - tolti : 0;
}

void aggiungiGiocatori(Elenco& giocatori) {
    titolo();
    std::cout << "\n\tInserimento dei giocatori\n\n";
    const int quanti =
        chiediAlmenoUno("\n\tquanti giocatori vuoi inserire ? : ", "\n\t\aalmeno un giocatore!!");
    for (int i = 1; i <= quanti; ++i) {
        std::cout << "\n\tGiocatore n." << i << "\n\tNome : ";
        const std::string nome = terminale::leggiParola();
        aggiungiGiocatore(nome, giocatori);
    }
}

Giocatore nuovoGiocatore(const std::string& nome, int schede) {
    if (schede > 0) {
        preparaMemoria(static_cast<std::uint64_t>(schede) * byteStimatiPerScheda);
    }
    RigaAvanzamento riga("\tgenerazione schede", static_cast<std::size_t>(schede));
    return Giocatore(nome, schede, riga.comeAvanzamento());
}

Elenco copiaElenco(const Elenco& giocatori) {
    const std::uint64_t schede = giocatori.schede();
    preparaMemoria(schede * byteStimatiPerScheda + giocatori.size() * byteStimatiPerGiocatore);
    RigaAvanzamento riga("\tcopia delle schede", static_cast<std::size_t>(schede));
    Elenco copia;
    copia.reserve(giocatori.size());
    std::size_t copiate = 0;
    for (const Giocatore& giocatore : giocatori) {
        copia.emplace_back(giocatore, [&](std::size_t fatte) { riga.aggiorna(copiate + fatte); });
        copiate += giocatore.getSchede().size();
        riga.aggiorna(copiate);
    }
    return copia;
}

bool suUnaCopia(const Elenco& giocatori, const std::function<void(Elenco)>& comando) {
    try {
        comando(copiaElenco(giocatori));
        return true;
    } catch (const std::bad_alloc&) {
        std::cout << "\n\n\t\amemoria insufficiente!!";
        attendiTasto();
        return false;
    }
}

void eliminaGiocatori(Elenco& giocatori) {
    titolo();
    if (giocatori.empty()) {
        std::cout << "\n\tNessun giocatore inserito!!";
        attendiTasto();
        return;
    }
    std::cout << "\n\tInserisci il nome del giocatore da eliminare : ";
    const std::string nome = terminale::leggiParola();
    auto trovato = giocatori.begin();
    while (trovato != giocatori.end() && !trovato->siChiama(nome)) {
        ++trovato;
    }
    if (trovato != giocatori.end()) {
        giocatori.erase(trovato);
        std::cout << "\nGiocatore eliminato";
    } else {
        std::cout << "\n\t\aIl giocatore " << nome << " non e' nell'elenco!!";
    }
    attendiTasto();
}

void annunciaSchede(const Elenco& giocatori) {
    const std::size_t massimo = terminale::schedeDaNotificare();
    std::vector<terminale::SchedeDiUnGiocatore> annunciati;
    std::size_t presi = 0;
    for (auto giocatore = giocatori.begin(); giocatore != giocatori.end() && presi < massimo;
         ++giocatore) {
        terminale::SchedeDiUnGiocatore annunciato{&giocatore->comeSiChiama(), {}};
        const std::vector<Scheda>& schede = giocatore->getSchede();
        for (auto scheda = schede.begin(); scheda != schede.end() && presi < massimo; ++scheda) {
            annunciato.schede.push_back(
                {&scheda->getRiga(0), &scheda->getRiga(1), &scheda->getRiga(2)});
            ++presi;
        }
        annunciati.push_back(std::move(annunciato));
    }
    if (massimo > 0) {
        terminale::notificaSchede(annunciati, giocatori.schede());
    }
}

void visualizzaGiocatori(Elenco giocatori) {
    if (giocatori.empty()) {
        std::cout << "\n\tNessun giocatore inserito!!";
    }
    for (std::size_t i = 0; i < giocatori.size(); ++i) {
        std::cout << "\n\n   Giocatore n." << i + 1 << " : " << giocatori.at(i).getNome()
                  << std::endl;
        giocatori.at(i).visualizzaSchede();
    }
    attendiTasto();
}
