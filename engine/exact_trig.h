#pragma once
// Sine and cosine of our own for what the fight depends on (turns of soldiers and templates): the C
// libraries of the desktop and the browser build may round them differently, and a replay must end
// the same on both. Only IEEE additions, multiplications and divisions in double, rounded once to
// float, so every build gives the same bits (within 1 ulp of the true value, nearly always the
// correctly rounded float).

namespace engine {

float exactSin(float radians);
float exactCos(float radians);

}  // namespace engine
