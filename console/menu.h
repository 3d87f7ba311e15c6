#pragma once

// Clears the screen and writes the title banner.
void titolo();

// Writes the main menu page and returns the key pressed.
char menuPrincipale();
