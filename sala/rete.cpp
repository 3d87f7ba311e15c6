/*
 * Lists the IPv4 addresses at which other machines may reach this one, by walking the system's
 * interfaces, and tells loopback addresses from the rest by parsing their text.
 */
#include "rete.h"

#include <boost/asio/ip/address.hpp>

#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace sala {

std::vector<std::string> indirizziDiRete() {
    std::vector<std::string> indirizzi;
    ifaddrs* elenco = nullptr;
    if (getifaddrs(&elenco) != 0) {
        return indirizzi;
    }
    for (const ifaddrs* voce = elenco; voce != nullptr; voce = voce->ifa_next) {
        // ifa_addr is null for an interface without an address, so that test must come before the
        // family is read.
        if (voce->ifa_addr == nullptr || voce->ifa_addr->sa_family != AF_INET ||
            (voce->ifa_flags & IFF_UP) == 0 || (voce->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        in_addr ip{};
        std::memcpy(&ip, &reinterpret_cast<const sockaddr_in*>(voce->ifa_addr)->sin_addr,
                    sizeof ip);
        char testo[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &ip, testo, sizeof testo);
        const std::string indirizzo(testo);
        if (indirizzo.rfind("169.254.", 0) != 0 && !diLoopback(indirizzo)) {
            indirizzi.push_back(indirizzo);
        }
    }
    freeifaddrs(elenco);
    return indirizzi;
}

bool diLoopback(const std::string& indirizzo) {
    // The error code keeps make_address from throwing: text that is no address, a host name
    // included, is simply not loopback.
    boost::system::error_code errore;
    const auto ip = boost::asio::ip::make_address(indirizzo, errore);
    if (errore) {
        return false;
    }
    if (ip.is_v6() && ip.to_v6().is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, ip.to_v6())
            .is_loopback();
    }
    return ip.is_loopback();
}

} // namespace sala
