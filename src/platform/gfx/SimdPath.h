#pragma once

#include <vector>

// The instruction sets the drawing loops are written for. Every x86-64 has
// SSE2; AVX2 is used where the processor reports it. Scalar is the plain C++
// path every other one must match pixel for pixel.
enum class SimdPath { Scalar, Sse2, Avx2 };

// The widest path this processor runs.
SimdPath BestSimdPath();
// The path the drawing loops take now: the best one unless narrowed.
SimdPath ActiveSimdPath();
// Narrows (or restores) the path the drawing loops take, for comparing paths;
// a path wider than the processor runs is taken as the best one.
void SetSimdPath(SimdPath path);
// Every path this processor runs, narrowest first.
std::vector<SimdPath> AvailableSimdPaths();
const char* SimdPathName(SimdPath path);
