// A room's state, apart from the network: what the host's messages make of it, what each of
// them tells the phones, and the snapshot a phone gets when it joins or falls behind.
#pragma once

#include "messaggi.h"

#include <memory>
#include <optional>
#include <string>

namespace sala {

class StatoStanza {
public:
    // Applies a message of the host's; returns what the phones are told of it, or nothing where
    // the message does not fit the room as it stands (a draw outside a match, a number drawn
    // twice, a prize awarded twice) or is not for the phones (an answer to a request).
    std::optional<std::string> applica(const ospite::Messaggio& messaggio);

    const StatoDellaSala& stato() const { return stato_; }

    // The whole state as one message, shared by every phone it is sent to until the next change.
    std::shared_ptr<const std::string> istantanea(bool conOspite);

private:
    StatoDellaSala stato_;
    std::shared_ptr<const std::string> istantanea_;
    bool istantaneaConOspite_ = false;
};

} // namespace sala
