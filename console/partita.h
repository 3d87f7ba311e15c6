#pragma once

#include "giocatori.h"

// Plays one match on its own copy of the roster, so no mark reaches the roster.
void partita(Elenco giocatori);
