// Which file of the site a request's target names: the site's own files only, never a path
// that climbs out of its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sala {

// The path inside the site that `target` (a request's target, query included) names, without
// its leading slash ("index.html" for "/"), or nothing when it is not a plain path of the site:
// a "..", a backslash, a NUL, a bad percent escape, a dot file.
std::optional<std::string> percorsoNelSito(std::string_view target);

// The Content-Type to serve a file with, by its name's extension.
std::string_view tipoDelFile(std::string_view percorso);

// The target's path, without its query, or nothing where it is no path.
std::optional<std::string> percorsoDellaRichiesta(std::string_view target);

// The value of `nome` in the target's query, percent escapes decoded, or nothing.
std::optional<std::string> parametro(std::string_view target, std::string_view nome);

} // namespace sala
