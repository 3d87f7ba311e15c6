// This machine's own addresses on its networks, which the phones can reach it at.
#pragma once

#include <string>
#include <vector>

namespace sala {

// The IPv4 addresses of the interfaces that are up, loopback and link-local ones left out.
std::vector<std::string> indirizziDiRete();

// Whether `indirizzo` (IPv4 or IPv6, an IPv4-mapped one included) is a loopback address.
bool diLoopback(const std::string& indirizzo);

} // namespace sala
