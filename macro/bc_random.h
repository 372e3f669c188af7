#pragma once

#include <cstdint>

// The random generator of the macro library: one 32-bit state shared by every
// parser of the loaded library. Macro files rely on the sequence being the
// same at every start, so the library's entry point resets it each time its
// dialog opens (the library may stay loaded between uses).
void ResetRandomGenerator();

// Seeds the state from the UTC time of day in milliseconds.
void RandomizeRandomGenerator();

// Advances the state (state * 134775813 + 1) and returns state / 2^32, in [0, 1).
long double NextRandomNumber();

uint32_t RandomGeneratorState();
