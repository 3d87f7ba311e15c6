#include "requisiti.h"

#include "processo.h"

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Lanciatore {
    const char* nome;
    std::set<Requisito> offre;
};

// Under qemu-user the game has no room for an address-space cap beside the emulator's own
// reservations, its memory map is the emulator's, and the host's first two real-time signals are
// the emulator's own. Under wine a Windows program sees no RLIMIT_AS as its limit, and wine opens
// a folder of its own on a closed standard input. Under node, V8's reservations do not fit in an
// address-space cap, and node opens /dev/null on a closed standard input or output at its start.
const Lanciatore nativo{"this build's own game",
                        {Requisito::pipe, Requisito::terminale, Requisito::controlloDeiJob,
                         Requisito::limiteDelloSpazio, Requisito::mappaDellaMemoria,
                         Requisito::ogniSegnale, Requisito::uscitaChiusa,
                         Requisito::ingressoChiuso}};
const Lanciatore qemu{"qemu-user",
                      {Requisito::pipe, Requisito::terminale, Requisito::controlloDeiJob,
                       Requisito::uscitaChiusa, Requisito::ingressoChiuso}};
const Lanciatore wine{"wine",
                      {Requisito::pipe, Requisito::uscitaChiusa, Requisito::consoleWindows}};
const Lanciatore node{"node", {Requisito::pipe, Requisito::memoriaWebAssembly}};
const Lanciatore altro{"an unknown launcher", {Requisito::pipe}};

const Lanciatore& lanciatoreInUso() {
    if (giocoWindows()) {
        return wine;
    }
    if (giocoWeb()) {
        return node;
    }
    const char* lanciatore = std::getenv("TOMBOLA_LANCIATORE");
    if (lanciatore == nullptr || *lanciatore == '\0') {
        return nativo;
    }
    return std::string(lanciatore).find("qemu") != std::string::npos ? qemu : altro;
}

const char* nome(Requisito requisito) {
    switch (requisito) {
    case Requisito::pipe:
        return "pipes";
    case Requisito::terminale:
        return "a POSIX terminal";
    case Requisito::controlloDeiJob:
        return "job control";
    case Requisito::limiteDelloSpazio:
        return "an address-space limit";
    case Requisito::mappaDellaMemoria:
        return "the game's own memory map";
    case Requisito::ogniSegnale:
        return "every signal";
    case Requisito::uscitaChiusa:
        return "a closed standard output";
    case Requisito::ingressoChiuso:
        return "a closed standard input";
    case Requisito::consoleWindows:
        return "a Windows console";
    case Requisito::memoriaWebAssembly:
        return "WebAssembly's memory";
    }
    return "?";
}

bool dichiarati = false;
std::vector<std::string> senzaRequisiti;

// Every case states its needs before it ends.
class ControlloDeiRequisiti : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { dichiarati = false; }
    void OnTestEnd(const testing::TestInfo& caso) override {
        if (!dichiarati) {
            const std::string nome = std::string(caso.test_suite_name()) + "." + caso.name();
            std::cerr << "[  NEEDS   ] " << nome << " does not say what it needs (RICHIEDE)\n";
            senzaRequisiti.push_back(nome);
        }
    }
};

} // namespace

bool offerto(Requisito requisito) {
    return lanciatoreInUso().offre.count(requisito) != 0;
}

std::optional<std::string> requisitiMancanti(const std::vector<Requisito>& requisiti) {
    dichiarati = true;
    std::string mancanti;
    for (const Requisito requisito : requisiti) {
        if (!offerto(requisito)) {
            mancanti += (mancanti.empty() ? "" : ", ") + std::string(nome(requisito));
        }
    }
    if (mancanti.empty()) {
        return std::nullopt;
    }
    return std::string(lanciatoreInUso().nome) + " offers no " + mancanti;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ControlloDeiRequisiti);
    const int esito = RUN_ALL_TESTS();
    if (!senzaRequisiti.empty()) {
        std::cerr << senzaRequisiti.size() << " case(s) without their needs stated\n";
        return 1;
    }
    return esito;
}
