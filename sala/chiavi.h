// The secrets of the server and of its rooms. A room's code is the hash of its host's secret: the
// server keeps no secret of a room's, and the host that holds it can open its room again on a
// server that has restarted and forgotten it, while a phone, which has only the code, cannot.
#pragma once

#include <string>
#include <string_view>

namespace sala {

// 128 bits from the system's CSPRNG, as 32 lowercase hex digits.
std::string segretoCasuale();

// The room's code for a host's secret: the first 128 bits of its SHA-256, as 32 hex digits.
std::string codiceDellaStanza(std::string_view chiave);

// Whether `codice` has a room's code's form: 32 lowercase hex digits.
bool codiceValido(std::string_view codice);

// Whether `chiave` is the host's secret of the room `codice`, in a time that does not depend on
// where they differ.
bool chiaveDellaStanza(std::string_view chiave, std::string_view codice);

// Whether the two are equal, in a time that depends on their lengths only.
bool costanteUguale(std::string_view a, std::string_view b);

} // namespace sala
