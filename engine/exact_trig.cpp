#include "engine/exact_trig.h"

#include <cmath>

namespace engine {

namespace {

// pi/2 in three pieces whose products with a small whole number are exact (as in fdlibm).
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050650619224932e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Taylor series on |r| <= pi/4 in Horner's scheme: the truncation error is below 1e-19.
double sinSeries(double r) {
    const double r2 = r * r;
    double p = -1.0 / 121645100408832000.0;  // -1/19!
    p = 1.0 / 355687428096000.0 + r2 * p;
    p = -1.0 / 1307674368000.0 + r2 * p;
    p = 1.0 / 6227020800.0 + r2 * p;
    p = -1.0 / 39916800.0 + r2 * p;
    p = 1.0 / 362880.0 + r2 * p;
    p = -1.0 / 5040.0 + r2 * p;
    p = 1.0 / 120.0 + r2 * p;
    p = -1.0 / 6.0 + r2 * p;
    return r + r * r2 * p;
}

double cosSeries(double r) {
    const double r2 = r * r;
    double p = 1.0 / 2432902008176640000.0;  // 1/20!
    p = -1.0 / 6402373705728000.0 + r2 * p;
    p = 1.0 / 20922789888000.0 + r2 * p;
    p = -1.0 / 87178291200.0 + r2 * p;
    p = 1.0 / 479001600.0 + r2 * p;
    p = -1.0 / 3628800.0 + r2 * p;
    p = 1.0 / 40320.0 + r2 * p;
    p = -1.0 / 720.0 + r2 * p;
    p = 1.0 / 24.0 + r2 * p;
    p = -0.5 + r2 * p;
    return 1.0 + r2 * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about; a little beyond for huge x, still the same everywhere).
double reduce(double x, long long& quadrant) {
    const double k = std::floor(x * kTwoOverPi + 0.5);
    quadrant = (long long)std::fmod(k, 4.0);
    if (quadrant < 0) quadrant += 4;
    return ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
}

double sinOf(double x, long long shift) {
    long long q = 0;
    const double r = reduce(x, q);
    switch ((q + shift) & 3) {
        case 0:
            return sinSeries(r);
        case 1:
            return cosSeries(r);
        case 2:
            return -sinSeries(r);
        default:
            return -cosSeries(r);
    }
}

}  // namespace

float exactSin(float radians) {
    if (!std::isfinite(radians)) return radians - radians;  // NaN, as the libraries give
    if (radians == 0) return radians;                       // keeps the sign of zero
    return float(sinOf(double(radians), 0));
}

float exactCos(float radians) {
    if (!std::isfinite(radians)) return radians - radians;
    return float(sinOf(double(radians), 1));
}

}  // namespace engine
