// The program's output, written by us over file descriptor 1, so that a failed write is never
// taken for a successful one.

#include "posix.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace terminale::posix {

namespace {

constexpr int uscita = STDOUT_FILENO;
constexpr std::size_t dimensioneBuffer = 65536;

void scriviTutto(const char* dati, std::size_t quanti) {
    scriviTuttoSu(uscita, dati, quanti);
}

// The write beneath takes every byte or ends the process, so svuota can restart from an empty
// buffer with no remainder to keep.
class UscitaDescrittore : public std::streambuf {
public:
    UscitaDescrittore() { setp(buffer, buffer + sizeof buffer); }

protected:
    int_type overflow(int_type c) override {
        // Emptying first makes room for c; given eof, this is just a flush.
        svuota();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto quanti = static_cast<std::size_t>(n);
        if (quanti <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), s, quanti);
            pbump(static_cast<int>(n));
        } else {
            // The held bytes are older and must go out first. With 100 bytes free, a 101-byte
            // piece empties the buffer and is then written directly, without being copied.
            svuota();
            scriviTutto(s, quanti);
        }
        return n;
    }

    int sync() override {
        svuota();
        return 0;
    }

private:
    void svuota() {
        scriviTutto(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer, buffer + sizeof buffer);
    }

    char buffer[dimensioneBuffer];
};

} // namespace

void scriviTuttoSu(int descrittore, const char* dati, std::size_t quanti) {
    while (quanti > 0) {
        const ssize_t scritti = write(descrittore, dati, quanti);
        if (scritti > 0) {
            // A write may take only part: if 4 of 10 bytes go, the loop resumes at the fifth with
            // 6 left.
            dati += scritti;
            quanti -= static_cast<std::size_t>(scritti);
        } else if (scritti < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor is full: sleep until it can take more instead of spinning,
            // then try the write again.
            pollfd attesa{descrittore, POLLOUT, 0};
            poll(&attesa, 1, -1);
        } else if (scritti < 0 && errno != EINTR) {
            // An interrupted write (EINTR) is simply retried; other errors do not return to the
            // caller.
            terminaPerErrore("impossibile scrivere sull'uscita", errno);
        }
    }
}

std::streambuf* uscitaSulDescrittore() {
    // Never destroyed: std::cout is flushed through it as the program exits.
    static auto* istanza = new UscitaDescrittore;
    return istanza;
}

void terminaPerErrore(const char* cosa, int errore) {
    // errore was passed by value, so these calls may change errno without altering the message.
    vaiACapo();
    ripristinaModi();
    const std::string messaggio =
        std::string("tombola: ") + cosa + ": " + std::strerror(errore) + "\n";
    const ssize_t scritti = write(STDERR_FILENO, messaggio.data(), messaggio.size());
    static_cast<void>(scritti); // nowhere left to report it
    // Exit handlers and static destructors are skipped, so std::cout is not flushed again through
    // an output that may have just failed.
    _exit(1);
}

} // namespace terminale::posix
