// Colour distance as people see it: sRGB to CIELAB, CIEDE2000, and the Machado,
// Oliveira and Fernandes (2009) simulations of full deuteranopia, protanopia and
// tritanopia, applied in linear RGB. The same formulas as scripts/cvd_palette.py.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>

namespace tf::test {

using Rgb8 = std::array<int, 3>;
using Lab = std::array<double, 3>;
using Matrix = std::array<std::array<double, 3>, 3>;

// Each row weighs linear red, green and blue into one output channel. Rows sum to about 1
// (0.367322 + 0.860646 - 0.227968 = 1), so greys stay grey.
inline const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
inline const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
inline const Matrix kTritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
inline const Matrix kNormalVision{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Undoes the sRGB curve for a channel of 0 to 255. 10 (0.0392) takes the straight part near black,
// 11 (0.0431) the power part.
inline double Linear(int v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Lab SeenAs(Rgb8 rgb, const Matrix& m) {
    double lin[3], out[3];
    for (int k = 0; k < 3; ++k) lin[k] = Linear(rgb[k]);
    // Negative weights can leave the range: pure blue under kDeuteranopia gives red -0.228, which
    // becomes 0.
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    double x = (0.4124 * out[0] + 0.3576 * out[1] + 0.1805 * out[2]) / 0.95047;
    double y = 0.2126 * out[0] + 0.7152 * out[1] + 0.0722 * out[2];
    double z = (0.0193 * out[0] + 0.1192 * out[1] + 0.9505 * out[2]) / 1.08883;
    // Both branches give 6/29 at the threshold, so there is no jump. Black takes the second one: f
    // = 16/116, hence L = 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double Ciede2000(Lab p, Lab q) {
    const double pi = 3.14159265358979323846, deg = pi / 180;
    auto [L1, a1, b1] = p;
    auto [L2, a2, b2] = q;
    double cm = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
    double a1p = a1 * (1 + g), a2p = a2 * (1 + g);
    double c1 = std::hypot(a1p, b1), c2 = std::hypot(a2p, b2);
    auto hue = [&](double b, double a) {
        double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(b1, a1p), h2 = hue(b2, a2p);
    double dL = L2 - L1, dC = c2 - c1, dh = 0;
    // A colour without chroma has no hue, so dh stays 0. Otherwise the shorter way round counts:
    // from 350 to 10 degrees, -340 becomes 20.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    double dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * deg);
    double Lm = (L1 + L2) / 2, Cm = (c1 + c2) / 2, hm = h1 + h2;
    // The mean hue also has to cross 0 properly: 350 and 30 are more than 180 apart and sum to
    // 380, so the mean is 10, not 190.
    if (c1 * c2 != 0) hm = std::fabs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    double t = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) + 0.32 * std::cos((3 * hm + 6) * deg) -
               0.20 * std::cos((4 * hm - 63) * deg);
    double sl = 1 + 0.015 * (Lm - 50) * (Lm - 50) / std::sqrt(20 + (Lm - 50) * (Lm - 50));
    double sc = 1 + 0.045 * Cm, sh = 1 + 0.015 * Cm * t;
    // Couples the chroma and hue differences for strong colours near hue 275 (blue); the
    // exponential makes it fade out elsewhere.
    double rt = -2 * std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))) *
                std::sin(60 * std::exp(-std::pow((hm - 275) / 25, 2)) * deg);
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

}  // namespace tf::test
