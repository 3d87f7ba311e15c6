// The program's output, written by us over file descriptor 1, so that a failed write is never
// taken for a successful one.

#include "posix.h"
#include "terminale.h"
#include "uscita_buffer.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace terminale::posix {

namespace {

constexpr int uscita = STDOUT_FILENO;

void scriviTutto(const char* dati, std::size_t quanti) {
    // Only a terminal has a foreground to wait for.
    if (quanti > 0 && uscitaSuTerminale()) {
        attendiPrimoPianoPerScrivere(uscita);
    }
    scriviTuttoSu(uscita, dati, quanti);
}

} // namespace

// A descriptor is a terminal or not for its whole life.
bool uscitaSuTerminale() {
    static const bool terminale = isatty(uscita) != 0;
    return terminale;
}

void scriviTuttoSu(int descrittore, const char* dati, std::size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(descrittore, dati, quanti);
        if (scritti > 0) {
            dati += scritti;
            quanti -= static_cast<std::size_t>(scritti);
        } else if (scritti < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd attesa{descrittore, POLLOUT, 0};
            poll(&attesa, 1, -1);
        } else if (scritti < 0 && errno != EINTR) {
            terminaPerErrore("impossibile scrivere sull'uscita", errno);
        }
    }
}

std::streambuf* uscitaSulDescrittore() {
    uscitaSuTerminale(); // asked once here, never first in a signal handler
    // Never destroyed: std::cout is flushed through it as the program exits.
    static auto* istanza = new UscitaConBuffer([](const char* dati, std::size_t quanti) {
        scriviTutto(dati, quanti);
        return quanti;
    });
    return istanza;
}

void esciPerErrore(const std::string& riga) {
    vaiACapo();
    ripristinaModi();
    const std::string messaggio = riga + "\n";
    const ssize_t scritti = write(STDERR_FILENO, messaggio.data(), messaggio.size());
    static_cast<void>(scritti); // nowhere left to report it
    _exit(1);
}

} // namespace terminale::posix
