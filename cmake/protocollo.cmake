# Writes the two sides of the protocol between the game and its page out of PROTOCOLLO (a JSON
# file): HEADER for the game's C++, SCRIPT for the page's JavaScript.

cmake_policy(SET CMP0054 NEW)
file(READ ${PROTOCOLLO} json)

# A group's members as C++ constants: numbers of C++ type `tipo` as they stand, or, with tipo
# "nomi", names as strings of their own name.
function(costanti gruppo tipo righe)
    set(costantiDelGruppo "")
    string(JSON quanti LENGTH "${json}" ${gruppo})
    math(EXPR ultimo "${quanti} - 1")
    foreach(i RANGE ${ultimo})
        string(JSON nome MEMBER "${json}" ${gruppo} ${i})
        if(NOT nome STREQUAL "_")
            if(tipo STREQUAL "nomi")
                string(APPEND costantiDelGruppo "constexpr const char* ${nome} = \"${nome}\";\n")
            else()
                string(JSON valore GET "${json}" ${gruppo} ${nome})
                string(APPEND costantiDelGruppo "constexpr ${tipo} ${nome} = ${valore};\n")
            endif()
        endif()
    endforeach()
    set(${righe} "${costantiDelGruppo}" PARENT_SCOPE)
endfunction()

costanti(attese int attese)
costanti(risposte int risposte)

string(JSON quanti LENGTH "${json}" errori)
math(EXPR ultimo "${quanti} - 1")
set(errori "")
foreach(i RANGE ${ultimo})
    string(JSON nome GET "${json}" errori ${i})
    list(APPEND errori ${nome})
endforeach()
list(JOIN errori ", " errori)

costanti(notifiche nomi notifiche)
costanti(domande nomi domande)
costanti(limiti std::size_t limiti)

file(WRITE ${HEADER} "// Made by the build from web/protocollo.json: change that, not this.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>

namespace protocollo {

namespace attese {
${attese}} // namespace attese

namespace risposte {
${risposte}} // namespace risposte

// The errors a page can name, by their place below risposte::primoErrore.
constexpr std::array<int, ${quanti}> errori = {${errori}};

namespace notifiche {
${notifiche}} // namespace notifiche

namespace domande {
${domande}} // namespace domande

namespace limiti {
${limiti}} // namespace limiti

} // namespace protocollo
")

file(WRITE ${SCRIPT} "// Made by the build from web/protocollo.json: change that, not this.
\"use strict\";
(function (esporta) {
    esporta.protocollo = ${json};
    // The game's version, with whose rules a kept run is played.
    esporta.versioneDelGioco = \"${VERSIONE}\";
})(typeof module === \"object\" && module.exports ? module.exports : self);
")
