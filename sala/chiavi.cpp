/*
 * Makes and checks secrets and room codes with OpenSSL. Both are sixteen bytes written as hex,
 * random ones for a secret and the start of a SHA-256 for a code, so codiceValido serves for
 * either. The hash is taken over the secret's hex text, not over the bytes it spells.
 */
#include "chiavi.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace sala {

namespace {

std::string esadecimale(const unsigned char* byte, std::size_t quanti) {
    static const char cifre[] = "0123456789abcdef";
    std::string testo;
    testo.reserve(quanti * 2);
    for (std::size_t i = 0; i < quanti; ++i) {
        testo += cifre[byte[i] >> 4];
        testo += cifre[byte[i] & 0x0f];
    }
    return testo;
}

constexpr std::size_t byteDelCodice = 16;

} // namespace

std::string segretoCasuale() {
    std::array<unsigned char, byteDelCodice> byte{};
    // The array starts zeroed, so going on after a failure could return a predictable secret; the
    // exception prevents that.
    if (RAND_bytes(byte.data(), static_cast<int>(byte.size())) != 1) {
        throw std::runtime_error("il generatore di numeri casuali del sistema non risponde");
    }
    return esadecimale(byte.data(), byte.size());
}

std::string codiceDellaStanza(std::string_view chiave) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> impronta{};
    SHA256(reinterpret_cast<const unsigned char*>(chiave.data()), chiave.size(), impronta.data());
    return esadecimale(impronta.data(), byteDelCodice);
}

bool codiceValido(std::string_view codice) {
    if (codice.size() != byteDelCodice * 2) {
        return false;
    }
    for (const char c : codice) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool chiaveDellaStanza(std::string_view chiave, std::string_view codice) {
    return codiceValido(chiave) && costanteUguale(codiceDellaStanza(chiave), codice);
}

bool costanteUguale(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace sala
