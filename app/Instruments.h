#pragma once

// The 128 General MIDI instruments in their 16 families of eight, as the
// "Инструмент" menu lists them: a program's family is program / 8.

#include <array>

struct TInstrumentFamily {
    const char* name;
    std::array<const char*, 8> instruments;
};

inline constexpr int kInstrumentFamilies = 16;

// The families in program order; the texts are translatable (context
// "Instruments").
const std::array<TInstrumentFamily, kInstrumentFamilies>& InstrumentFamilies();
// A program's name (0-127); nullptr for any other number.
const char* InstrumentName(int program);
