#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what std::cout receives while it lives.
class CatturaOutput {
public:
    CatturaOutput() : precedente(std::cout.rdbuf(testo.rdbuf())) {}
    ~CatturaOutput() { std::cout.rdbuf(precedente); }
    CatturaOutput(const CatturaOutput&) = delete;
    CatturaOutput& operator=(const CatturaOutput&) = delete;

    // What was written since the last call.
    std::string prendi() {
        std::string scritto = testo.str();
        testo.str(std::string());
        return scritto;
    }

private:
    std::ostringstream testo;
    std::streambuf* precedente;
};
