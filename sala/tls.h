// The server's TLS: its certificate and key, read once at the start.
#pragma once

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace sala {

// A server's TLS context with the certificate chain and the private key of these PEM files;
// throws std::runtime_error with one line that says which file and why where one cannot be used
// (missing, unreadable, no PEM, a key protected by a passphrase, a key not the certificate's).
std::shared_ptr<boost::asio::ssl::context> contestoTls(const std::string& certificato,
                                                       const std::string& chiave);

} // namespace sala
