#pragma once

#include <cstddef>
#include <streambuf>

#include <windows.h>

// The parts of the Windows terminal layer that its sources share.
namespace terminale::windows {

// Whether the handle is a console's.
bool console(HANDLE handle);

// The errno value that names a Windows error best, for its message.
int erroreC(DWORD errore);

// The program's output on the standard output handle: at a console as UTF-16, so that it shows
// every character as written, elsewhere as the bytes themselves, each line ending in CR LF as
// Windows text does. A write that fails ends the program with a message.
std::streambuf* uscitaSullHandle();

// Writes the UTF-8 text on the handle as uscitaSullHandle does, but leaves the line ends as they
// are. False when the handle does not take all of it.
bool scriviSu(HANDLE handle, const char* dati, std::size_t quanti);

} // namespace terminale::windows
