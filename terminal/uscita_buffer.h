#pragma once

#include <cstddef>
#include <streambuf>

namespace terminale {

// The program's output, held here and handed to a platform's write when full, at a flush and for
// a write larger than the buffer. The write returns how many of the bytes it took: what it leaves,
// the first bytes of a character cut short, goes out at the start of the next one.
class UscitaConBuffer : public std::streambuf {
public:
    using Scrivi = std::size_t (*)(const char* dati, std::size_t quanti);

    explicit UscitaConBuffer(Scrivi scrivi);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void svuota();

    static constexpr std::size_t dimensione = 65536;
    Scrivi scrivi;
    char buffer[dimensione];
};

} // namespace terminale
