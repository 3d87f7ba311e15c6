/*
 * Turns a request's target into a relative path of the site, a query value or a Content-Type, with
 * no state kept between calls. The path is cut from its query first, then percent-decoded, and
 * percorsoNelSito judges it only after that, so an escaped dot or slash meets the same checks as a
 * plain one. A target that breaks a rule gives nothing rather than a repaired path.
 */
#include "sito.h"

#include <array>
#include <utility>

namespace sala {

namespace {

// Gives -1 for a character that is no hex digit, which decodifica tests for before it combines two
// digits.
int cifra(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> decodifica(std::string_view testo, bool piuComeSpazio) {
    std::string uscita;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '%') {
            // Both digits must be there: "%4" ends too soon and is refused, while "%41" just fits.
            if (i + 2 >= testo.size()) {
                return std::nullopt;
            }
            const int alta = cifra(testo[i + 1]);
            const int bassa = cifra(testo[i + 2]);
            if (alta < 0 || bassa < 0) {
                return std::nullopt;
            }
            // "%41" gives 4 * 16 + 1 = 65, an "A". The text is decoded once only, so "%252e"
            // becomes "%2e" and stays so.
            uscita += static_cast<char>(alta * 16 + bassa);
            i += 2;
        } else if (c == '+' && piuComeSpazio) {
            uscita += ' ';
        } else {
            uscita += c;
        }
    }
    return uscita;
}

} // namespace

std::optional<std::string> percorsoDellaRichiesta(std::string_view target) {
    const std::string_view percorso = target.substr(0, target.find('?'));
    if (percorso.empty() || percorso.front() != '/') {
        return std::nullopt;
    }
    // A plus sign stands for a space in a query but for itself in a path, hence the false here.
    return decodifica(percorso, false);
}

std::optional<std::string> percorsoNelSito(std::string_view target) {
    std::optional<std::string> percorso = percorsoDellaRichiesta(target);
    if (!percorso) {
        return std::nullopt;
    }
    // The first character is surely a slash, as percorsoDellaRichiesta accepts no other. A folder
    // gets its index: "/a/" becomes "a/index.html".
    std::string relativo = percorso->substr(1);
    if (relativo.empty() || relativo.back() == '/') {
        relativo += "index.html";
    }
    std::size_t inizio = 0;
    // The last part ends at the text's end: "css/a.css" gives the parts 0 to 3 and 4 to 9, then
    // inizio is 10 and the loop stops.
    while (inizio <= relativo.size()) {
        const std::size_t fine = std::min(relativo.find('/', inizio), relativo.size());
        const std::string_view parte = std::string_view(relativo).substr(inizio, fine - inizio);
        // Empty parts, dot files and dot folders ("." and ".." among them) are refused.
        if (parte.empty() || parte.front() == '.') {
            return std::nullopt;
        }
        inizio = fine + 1;
    }
    for (const char c : relativo) {
        if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) {
            return std::nullopt;
        }
    }
    return relativo;
}

// The first pair with this name wins, and names are compared as sent, undecoded. In "/x?a&b=c+d",
// a has an empty value and b is "c d"; a bad escape in the value gives nothing, as a missing name
// does.
std::optional<std::string> parametro(std::string_view target, std::string_view nome) {
    const std::size_t domanda = target.find('?');
    if (domanda == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view resto = target.substr(domanda + 1);
    while (!resto.empty()) {
        const std::size_t fine = std::min(resto.find('&'), resto.size());
        const std::string_view coppia = resto.substr(0, fine);
        const std::size_t uguale = coppia.find('=');
        if (coppia.substr(0, uguale) == nome) {
            return decodifica(uguale == std::string_view::npos ? "" : coppia.substr(uguale + 1),
                              true);
        }
        resto = fine < resto.size() ? resto.substr(fine + 1) : std::string_view();
    }
    return std::nullopt;
}

std::string_view tipoDelFile(std::string_view percorso) {
    static const std::array<std::pair<std::string_view, std::string_view>, 10> tipi = {{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".ico", "image/x-icon"},
    }};
    // Compares the name's ending with case counted, so ".HTML" falls through to the generic type
    // below.
    for (const auto& [estensione, tipo] : tipi) {
        if (percorso.size() >= estensione.size() &&
            percorso.substr(percorso.size() - estensione.size()) == estensione) {
            return tipo;
        }
    }
    return "application/octet-stream";
}

} // namespace sala
