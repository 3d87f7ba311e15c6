/*
 * Builds the server's TLS context from two PEM files, or throws an error that names the file at
 * fault. Each file is first opened plainly for the system's own reason, then loaded by OpenSSL,
 * whose reasons come from its error queue. The certificate goes in before the key, so that the key
 * can be compared with it.
 */
#include "tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sala {

namespace {

// OpenSSL's first error queued, as one line, the queue emptied.
std::string erroreOpenSsl() {
    const unsigned long codice = ERR_get_error();
    ERR_clear_error();
    // A failure with nothing queued still needs a reason to show.
    if (codice == 0) {
        return "non è un file PEM valido";
    }
    const char* motivo = ERR_reason_error_string(codice);
    return motivo != nullptr ? motivo : "errore di OpenSSL " + std::to_string(codice);
}

void leggibile(const std::string& che, const std::string& file) {
    std::FILE* aperto = std::fopen(file.c_str(), "rb");
    if (aperto == nullptr) {
        throw std::runtime_error(che + " " + file + " non si apre: " + std::strerror(errno));
    }
    std::fclose(aperto);
}

// A key protected by a passphrase is refused rather than asked for on the terminal.
int senzaPassphrase(char*, int, int, void*) {
    // No passphrase bytes are given, so a key encrypted under one fails to load.
    return 0;
}

} // namespace

std::shared_ptr<boost::asio::ssl::context> contestoTls(const std::string& certificato,
                                                       const std::string& chiave) {
    namespace ssl = boost::asio::ssl;
    leggibile("il certificato", certificato);
    leggibile("la chiave", chiave);
    auto contesto = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* nativo = contesto->native_handle();
    SSL_CTX_set_min_proto_version(nativo, TLS1_2_VERSION);
    // Must come before the key is loaded, or OpenSSL's default callback would prompt on the
    // terminal.
    SSL_CTX_set_default_passwd_cb(nativo, senzaPassphrase);
    // An error left over from earlier would otherwise be read as this load's reason.
    ERR_clear_error();
    if (SSL_CTX_use_certificate_chain_file(nativo, certificato.c_str()) != 1) {
        throw std::runtime_error("il certificato " + certificato +
                                 " non si usa: " + erroreOpenSsl());
    }
    const bool usata = SSL_CTX_use_PrivateKey_file(nativo, chiave.c_str(), SSL_FILETYPE_PEM) == 1;
    // A key that does not match is told apart from one that cannot be read. Peeking leaves the
    // queue whole for erroreOpenSsl.
    if (!usata && ERR_GET_REASON(ERR_peek_last_error()) != X509_R_KEY_VALUES_MISMATCH) {
        throw std::runtime_error("la chiave " + chiave + " non si usa: " + erroreOpenSsl());
    }
    // A key of another type than the certificate's can load without being compared with it; this
    // check catches that.
    if (!usata || SSL_CTX_check_private_key(nativo) != 1) {
        // The message below does not use the queue, which must not keep these errors for later TLS
        // calls on this thread.
        ERR_clear_error();
        throw std::runtime_error("la chiave " + chiave + " non è quella del certificato " +
                                 certificato);
    }
    return contesto;
}

} // namespace sala
