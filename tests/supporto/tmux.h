#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A command in a tmux window of its own, at a UTF-8 terminal, whose screen is what a person at
// that terminal sees.
class FinestraTmux {
public:
    // tombola in the window.
    FinestraTmux(int colonne, int righe);
    // Any command line, such as the Windows build under wine.
    FinestraTmux(int colonne, int righe, const std::string& comandoShell);
    ~FinestraTmux();
    FinestraTmux(const FinestraTmux&) = delete;
    FinestraTmux& operator=(const FinestraTmux&) = delete;

    static bool disponibile();

    // The process the window was started with.
    pid_t pidDelComando();

    // The screen's rows, with trailing blanks and the empty rows at the end left out.
    std::vector<std::string> righe();
    // The same with the rows scrolled off the top before them, as far back as tmux keeps them.
    std::vector<std::string> righeConLoStorico();

    // Waits until the screen's rows satisfy `condizione`.
    bool attendiChe(const std::function<bool(const std::vector<std::string>&)>& condizione,
                    std::chrono::seconds limite = std::chrono::seconds(30));
    // Waits until the last rows of the screen are `attese`.
    bool attendiUltime(const std::vector<std::string>& attese,
                       std::chrono::seconds limite = std::chrono::seconds(30));
    // Waits until one of the screen's rows is `attesa`.
    bool attendiRiga(const std::string& attesa,
                     std::chrono::seconds limite = std::chrono::seconds(30));
    // Waits until the screen's text, its rows joined as they wrap, ends with `fine`.
    bool attendiFineSchermo(const std::string& fine,
                            std::chrono::seconds limite = std::chrono::seconds(30));
    // Waits until one of the screen's rows begins with `inizio`.
    bool attendiRigaCheInizia(const std::string& inizio);

    // From the main menu to the first name of one player, whatever the width wraps.
    bool finoAlNome();

    // The window takes a new size, as when a person drags its edge; false when its terminal has
    // not taken it in time.
    bool ridimensiona(int colonne, int righe);

    // Waits until whatever reads the pane's terminal has read every key pressed so far.
    bool attendiTastiLetti(std::chrono::seconds limite = std::chrono::seconds(30));
    // Waits until the pane's terminal is in a game's mode, keys unechoed and one at a time: after
    // fg, keys typed before the game has taken its mode back are the terminal's to echo.
    bool attendiModoSenzaEco(std::chrono::seconds limite = std::chrono::seconds(30));

    // Pauses a moment, so the program is at its read, then presses the keys (tmux's names).
    void premi(const std::string& tasti);
    // The same for text typed as it is, a letter a key.
    void scrivi(const std::string& testo);

private:
    std::string comando(const std::string& argomenti);
    int apriTerminale();

    std::string presa;
};

// An ASCII line as the rows of a terminal `colonne` wide.
std::vector<std::string> inRighe(const std::string& riga, std::size_t colonne);
