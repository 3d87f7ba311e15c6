// The program's output, written by us over the standard output handle, so that a failed write is
// never taken for a successful one and a console shows every character of the names.

#include "servizi.h"
#include "terminale.h"
#include "uscita_buffer.h"
#include "utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace terminale::windows {

namespace {

// What one call of WriteConsoleW is asked to take: older consoles refuse much larger writes.
constexpr std::size_t bloccoConsole = 8192;

// WriteFile counts in a DWORD: a gigabyte a call keeps well below its limit.
constexpr std::size_t massimoPerScrittura = std::size_t{1} << 30;

// A pipe opened without waiting takes nothing while it is full: that is waited out, as on POSIX.
constexpr DWORD attesaPipePienaMs = 1;

bool scriviTuttoFile(HANDLE handle, const char* dati, std::size_t quanti) {
    while (quanti > 0) {
        DWORD scritti = 0;
        const auto chiesti = static_cast<DWORD>(std::min(quanti, massimoPerScrittura));
        if (WriteFile(handle, dati, chiesti, &scritti, nullptr) == 0) {
            return false;
        }
        if (scritti == 0) {
            Sleep(attesaPipePienaMs);
        }
        dati += scritti;
        quanti -= scritti;
    }
    return true;
}

bool scriviTuttoConsole(HANDLE handle, const std::u16string& testo) {
    const auto* unita = reinterpret_cast<const wchar_t*>(testo.data());
    for (std::size_t fatti = 0; fatti < testo.size();) {
        const std::size_t resto = testo.size() - fatti;
        DWORD scritti = 0;
        if (WriteConsoleW(handle, unita + fatti,
                          static_cast<DWORD>(resto < bloccoConsole ? resto : bloccoConsole),
                          &scritti, nullptr) == 0 ||
            scritti == 0) {
            return false;
        }
        fatti += scritti;
    }
    return true;
}

// Where the output is not a console, each LF goes out as CR LF.
std::string comeTestoWindows(const char* dati, std::size_t quanti) {
    std::string testo;
    testo.reserve(quanti + quanti / 16);
    for (std::size_t i = 0; i < quanti; ++i) {
        if (dati[i] == '\n') {
            testo += '\r';
        }
        testo += dati[i];
    }
    return testo;
}

// What the buffer holds, written on the standard output handle; at a console a character cut by
// the buffer's end waits for its last bytes.
std::size_t scriviUscita(const char* dati, std::size_t quanti) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::size_t pronti = console(handle) ? testo::byteInteri(dati, quanti) : quanti;
    const std::string testo = comeTestoWindows(dati, pronti);
    if (!scriviSu(handle, testo.data(), testo.size())) {
        terminaPerErrore("impossibile scrivere sull'uscita", erroreC(GetLastError()));
    }
    return pronti;
}

} // namespace

bool console(HANDLE handle) {
    DWORD modo = 0;
    return GetConsoleMode(handle, &modo) != 0;
}

int erroreC(DWORD errore) {
    switch (errore) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

bool scriviSu(HANDLE handle, const char* dati, std::size_t quanti) {
    if (console(handle)) {
        return scriviTuttoConsole(handle, testo::comeUtf16(std::string(dati, quanti)));
    }
    return scriviTuttoFile(handle, dati, quanti);
}

std::streambuf* uscitaSullHandle() {
    // Never destroyed: std::cout is flushed through it as the program exits.
    static auto* istanza = new UscitaConBuffer(scriviUscita);
    return istanza;
}

} // namespace terminale::windows
