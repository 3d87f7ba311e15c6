// The console services on POSIX: one reader of our own over file descriptor 0 (lettore.cpp),
// so that key reads and word reads share one stream the way the Windows console shares its input
// buffer, one writer of our own over file descriptor 1 (uscita.cpp), and the signals and job
// control (segnali.cpp).
//
// Escape sequences written beyond the shared ones (terminale.cpp): none.

#include "piattaforma.h"

#include "posix.h"

#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace terminale {

namespace {

class PiattaformaPosix final : public Piattaforma {
public:
    long leggi(char* dove, std::size_t quanti, tasti::Attesa attesa) override {
        return posix::leggiIngresso(dove, quanti, attesa);
    }
    std::size_t bloccoDiLettura() override { return posix::bloccoDiLettura(); }
    bool scriveQuandoLegge() override { return !posix::ingressoDaTerminale(); }
    tasti::Provenienza provenienza() override {
        return posix::ingressoDaTerminale() ? tasti::Provenienza::terminale
                                            : tasti::Provenienza::flusso;
    }

    std::streambuf* uscita() override { return posix::uscitaSulDescrittore(); }
    bool uscitaSuTerminale() override { return posix::uscitaSuTerminale(); }

    std::size_t colonne() override {
        winsize finestra{};
        for (const int descrittore : {STDOUT_FILENO, STDIN_FILENO}) {
            if (ioctl(descrittore, TIOCGWINSZ, &finestra) == 0 && finestra.ws_col > 0) {
                return finestra.ws_col;
            }
        }
        return 0;
    }

    void entra() override {
        posix::installaGestori();
        posix::preparaModi();
        sessione().riprendiPrimaDelTesto(posix::ripresoDaUnoStop);
    }

    void ripristina() override {
        posix::vaiACapo();
        posix::ripristinaModi();
    }

    [[noreturn]] void esciPerErrore(const std::string& riga) override {
        posix::esciPerErrore(riga);
    }

    // With the output redirected, the line is drawn on the terminal the keys come from.
    SchermoDellaRiga schermoDellaRiga() override {
        return {!posix::ecoFuoriDallUscita(), [this] { return colonne(); },
                posix::scriviRigaInModifica};
    }

    bool avanzamentoVisibile(Sessione& inUso) override;

    std::uint32_t processo() override { return static_cast<std::uint32_t>(getpid()); }

    void tratteniSegnali() override { posix::tratteniSegnali(); }
    void rilasciaSegnali() override { posix::rilasciaSegnali(); }

private:
    long riavutoAllUltimaRiga = 0;
};

// In the background the progress line would land among the shell's lines: none is drawn there,
// and back in the foreground the next one starts afresh where the cursor is. Back from a stop, the
// shell has left the cursor at the start of a line below its own: a line shown before the stop
// starts there anew, not back over the shell's lines.
bool PiattaformaPosix::avanzamentoVisibile(Sessione& inUso) {
    PostoAvanzamento& posto = inUso.avanzamento();
    if (!posix::inPrimoPianoSu(STDOUT_FILENO)) {
        posto.dimentica();
        return false;
    }
    const long riavuto = posix::volteRiavutoIlTerminale();
    if (riavuto != riavutoAllUltimaRiga) {
        riavutoAllUltimaRiga = riavuto;
        if (posto.dimentica()) {
            inUso.ricominciaRiga();
        }
    }
    return true;
}

} // namespace

Piattaforma& piattaforma() {
    static PiattaformaPosix istanza;
    return istanza;
}

} // namespace terminale
