// Paints the stages' sky boxes as cube maps: for every manifest row, six JPEG faces
// NAME_fr/_bk/_lf/_rt/_up/_dn.jpg of SIZE × SIZE pixels, each pixel the colour of its view
// direction, so the faces meet without seams. Two flat pictures of the arena are painted
// here too.
//
// Manifest rows, whitespace separated, '#' starts a comment:
//     NAME SIZE LOOK [QUALITY]
// LOOK: sea, land, open_sky, fire, life (sky boxes); grid (NAME.jpg: one cell of glowing
// lines on black, for additive blending); column (NAME.png: a glow rising from the foot of a
// column and fading out upwards, in its alpha). QUALITY is the JPEG quality (default 88).
//
// Every look keeps the upper sky, where the HUD's white texts sit, mid-toned or darker.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After <cstdio> and <cstddef>: the library's header needs FILE and size_t.
#include <jpeglib.h>

namespace {

struct Colour {
    double r, g, b;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
Colour mix(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }
double smoothstep(double e0, double e1, double x)
{
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Dir {
    double x, y, z;
};

// Gradient noise in three dimensions, fixed permutation, values about −1..1.
class Noise {
public:
    explicit Noise(unsigned seed)
    {
        for (int i = 0; i < 256; ++i)
            perm[i] = i;
        unsigned state = seed;
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            std::swap(perm[i], perm[(state >> 8) % unsigned(i + 1)]);
        }
        for (int i = 0; i < 256; ++i)
            perm[256 + i] = perm[i];
    }

    double operator()(double x, double y, double z) const
    {
        const int X = int(std::floor(x)) & 255, Y = int(std::floor(y)) & 255, Z = int(std::floor(z)) & 255;
        x -= std::floor(x);
        y -= std::floor(y);
        z -= std::floor(z);
        const double u = fade(x), v = fade(y), w = fade(z);
        const int A = perm[X] + Y, AA = perm[A] + Z, AB = perm[A + 1] + Z;
        const int B = perm[X + 1] + Y, BA = perm[B] + Z, BB = perm[B + 1] + Z;
        return lerp(w,
                    lerp(v, lerp(u, grad(perm[AA], x, y, z), grad(perm[BA], x - 1, y, z)),
                         lerp(u, grad(perm[AB], x, y - 1, z), grad(perm[BB], x - 1, y - 1, z))),
                    lerp(v, lerp(u, grad(perm[AA + 1], x, y, z - 1), grad(perm[BA + 1], x - 1, y, z - 1)),
                         lerp(u, grad(perm[AB + 1], x, y - 1, z - 1), grad(perm[BB + 1], x - 1, y - 1, z - 1))));
    }

    // Octaves of halving amplitude and doubling frequency, about −1..1.
    double fbm(double x, double y, double z, int octaves) const
    {
        double sum = 0, amplitude = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amplitude * (*this)(x, y, z);
            norm += amplitude;
            amplitude *= 0.5;
            x *= 2.03;
            y *= 2.03;
            z *= 2.03;
        }
        return sum / norm * 1.6;
    }

    // Sharp creases where the noise crosses zero: cracks, ridges.
    double ridged(double x, double y, double z, int octaves) const
    {
        double sum = 0, amplitude = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amplitude * (1 - std::fabs((*this)(x, y, z)));
            norm += amplitude;
            amplitude *= 0.5;
            x *= 2.1;
            y *= 2.1;
            z *= 2.1;
        }
        return sum / norm;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double lerp(double t, double a, double b) { return a + t * (b - a); }
    static double grad(int hash, double x, double y, double z)
    {
        const int h = hash & 15;
        const double u = h < 8 ? x : y;
        const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
    }

    int perm[512];
};

// A hash of an integer cell, 0..1.
double cellHash(int i, int j, int salt)
{
    std::uint32_t h = std::uint32_t(i) * 374761393u + std::uint32_t(j) * 668265263u + std::uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Where a downward direction meets a ground plane one unit below the eye: perspective for the
// patterns below the horizon.
struct Ground {
    double u, v;    // plane coordinates
    double depth;   // −y: 0 at the horizon, 1 straight down
};
Ground ground(const Dir& d)
{
    const double depth = std::max(1e-4, -d.y);
    return {d.x / depth, d.z / depth, depth};
}

// Where an upward direction meets a cloud ceiling: perspective for the clouds, which flatten
// towards the horizon. `fade` is 0 at the horizon, where the pattern would only shimmer.
struct Ceiling {
    double u, v;
    double fade;
};
Ceiling ceiling(const Dir& d)
{
    const double h = d.y + 0.04;
    return {d.x / h, d.z / h, smoothstep(0.0, 0.12, d.y)};
}

double azimuth(const Dir& d) { return std::atan2(d.x, d.z); }

// A ring of hills or mountains round the horizon: its height (as the sine of its elevation)
// for an azimuth, from noise sampled on a circle so that it closes on itself.
double skyline(const Noise& n, double az, double base, double height, double frequency, bool ridgedShape)
{
    const double cx = std::cos(az) * frequency, cz = std::sin(az) * frequency;
    const double v = ridgedShape ? n.ridged(cx, 3.7, cz, 5) : 0.5 + 0.5 * n.fbm(cx, 3.7, cz, 4);
    return base + height * v * v;
}

using Look = std::function<Colour(const Dir&)>;

// Open sea under a clear sky with low clouds on the horizon.
Colour sea(const Dir& d)
{
    static const Noise n(11), m(12);
    const Colour haze{0.70, 0.80, 0.88};
    if (d.y >= 0) {
        const double t = std::pow(d.y, 0.45);
        Colour sky = mix(haze, Colour{0.07, 0.20, 0.47}, smoothstep(0, 1, t));
        // Fair-weather clouds, thinning out overhead.
        const Ceiling c = ceiling(d);
        const double puffs = 0.5 + 0.5 * n.fbm(c.u * 0.7, 0.5, c.v * 0.7, 6);
        const double cover = smoothstep(0.58, 0.74, puffs) * (0.35 + 0.65 * c.fade) * std::exp(-d.y * 4.5);
        const double shade = 0.78 + 0.22 * (0.5 + 0.5 * m.fbm(c.u * 2, 2.5, c.v * 2, 4));
        sky = mix(sky, Colour{0.97, 0.97, 0.99} * shade, cover * 0.9);
        return sky;
    }
    const Ground g = ground(d);
    const double near = smoothstep(0.0, 0.35, g.depth);
    const Colour deep{0.03, 0.20, 0.38}, far{0.20, 0.44, 0.60};
    Colour water = mix(far, deep, smoothstep(0, 0.7, std::sqrt(g.depth)));
    // Swells and ripples, with foam on the highest crests.
    const double swell = n.fbm(g.u * 1.1, 0.5, g.v * 1.1, 5);
    const double ripple = m.fbm(g.u * 5, 1.5, g.v * 5, 3);
    const double wave = (0.7 * swell + 0.3 * ripple) * near;
    water = water * (1.0 + 0.45 * wave);
    const double crest = smoothstep(0.55, 0.9, wave) * near;
    water = mix(water, Colour{0.85, 0.92, 0.97}, crest * 0.7);
    // The light on the water towards the horizon.
    water = mix(water, haze * Colour{0.92, 0.96, 1.0}, std::exp(-g.depth * 26) * 0.85);
    return water;
}

// Dry land: a ring of rocky mountains with snow on the highest peaks, ochre plains below.
Colour land(const Dir& d)
{
    static const Noise n(21), m(22), k(23);
    const Colour haze{0.80, 0.74, 0.62};
    const double az = azimuth(d);
    if (d.y >= 0) {
        const double t = std::pow(d.y, 0.42);
        Colour sky = mix(haze, Colour{0.13, 0.27, 0.52}, smoothstep(0, 1, t));
        const Ceiling c = ceiling(d);
        const double wisps = smoothstep(0.6, 0.8, 0.5 + 0.5 * n.fbm(c.u * 0.5, 3.0, c.v * 1.5, 5)) * c.fade;
        sky = mix(sky, Colour{0.93, 0.90, 0.86}, wisps * 0.55 * std::exp(-d.y * 2));
        const double farRange = skyline(m, az, 0.02, 0.24, 2.2, true);
        const double nearRange = skyline(k, az + 1.3, 0.008, 0.09, 3.1, true);
        if (d.y < nearRange) {
            const double rock = 0.5 + 0.5 * k.fbm(d.x * 40, d.y * 60, d.z * 40, 4);
            Colour c = mix(Colour{0.25, 0.18, 0.12}, Colour{0.42, 0.30, 0.19}, rock);
            return mix(c, haze, 0.25 * (1 - d.y / std::max(nearRange, 1e-3)));
        }
        if (d.y < farRange) {
            const double rock = 0.5 + 0.5 * m.fbm(d.x * 30, d.y * 45, d.z * 30, 4);
            Colour c = mix(Colour{0.36, 0.32, 0.34}, Colour{0.52, 0.46, 0.44}, rock);
            // Snow on the high slopes, its line broken by the rock.
            const double snowLine = 0.13 + 0.025 * m.fbm(d.x * 25, d.y * 25, d.z * 25, 3);
            c = mix(c, Colour{0.90, 0.90, 0.94}, smoothstep(snowLine, snowLine + 0.01, d.y) * 0.85);
            return mix(c, haze, 0.3);
        }
        return sky;
    }
    const Ground g = ground(d);
    const double near = smoothstep(0.0, 0.3, g.depth);
    const double patches = 0.5 + 0.5 * n.fbm(g.u * 0.8, 7.5, g.v * 0.8, 5);
    const double detail = m.fbm(g.u * 5, 2.5, g.v * 5, 3) * near;
    Colour soil = mix(Colour{0.36, 0.24, 0.14}, Colour{0.58, 0.44, 0.26}, smoothstep(0.3, 0.7, patches));
    soil = mix(soil, Colour{0.36, 0.38, 0.20}, smoothstep(0.62, 0.8, 0.5 + 0.5 * k.fbm(g.u * 1.3, 4.0, g.v * 1.3, 4)));
    soil = soil * (1 + 0.25 * detail);
    // Dry river beds.
    const double bed = smoothstep(0.94, 0.985, n.ridged(g.u * 0.35, 9.1, g.v * 0.35, 3)) * near;
    soil = mix(soil, Colour{0.70, 0.62, 0.48}, bed * 0.6);
    return mix(soil, haze * 0.85, std::exp(-g.depth * 14) * 0.9);
}

// High in the open sky: deep blue above, a sunlit sea of clouds below.
Colour openSky(const Dir& d)
{
    static const Noise n(31), m(32);
    const Colour horizon{0.74, 0.85, 0.97};
    if (d.y >= 0) {
        const double t = std::pow(d.y, 0.45);
        Colour sky = mix(horizon, Colour{0.04, 0.17, 0.52}, smoothstep(0, 1, t));
        const Ceiling c = ceiling(d);
        const double cirrus = smoothstep(0.58, 0.82, 0.5 + 0.5 * n.fbm(c.u * 0.3, 4.0, c.v * 1.4, 6)) * c.fade;
        sky = mix(sky, Colour{0.90, 0.94, 1.0}, cirrus * 0.4 * std::exp(-d.y * 2.5));
        return sky;
    }
    const Ground g = ground(d);
    const double near = smoothstep(0.0, 0.25, g.depth);
    const double density = 0.5 + 0.5 * n.fbm(g.u * 0.45, 3.3, g.v * 0.45, 6);
    const double puff = 0.5 + 0.5 * m.fbm(g.u * 1.6, 8.8, g.v * 1.6, 4);
    const double cover = smoothstep(0.40, 0.58, density);
    const Colour gap = mix(Colour{0.45, 0.63, 0.88}, Colour{0.18, 0.38, 0.72}, smoothstep(0, 1, g.depth));
    const Colour top = mix(Colour{0.72, 0.78, 0.88}, Colour{0.99, 0.99, 1.0}, puff);
    Colour c = mix(gap, top, cover * (0.35 + 0.65 * near) + (1 - near) * 0.5);
    return mix(c, horizon, std::exp(-g.depth * 18) * 0.9);
}

// A burning world: smoke and glowing haze above, cracked lava below, sparks in the air.
Colour fire(const Dir& d)
{
    static const Noise n(41), m(42), k(43);
    const Colour glow{0.95, 0.38, 0.06};
    if (d.y >= 0) {
        const double t = std::pow(d.y, 0.5);
        Colour sky = mix(glow, Colour{0.10, 0.02, 0.02}, smoothstep(0, 0.9, t));
        const double smoke = 0.5 + 0.5 * n.fbm(d.x * 2.4, d.y * 3.5, d.z * 2.4, 6);
        sky = sky * (0.45 + 0.75 * smoothstep(0.25, 0.75, smoke));
        // A dark storm overhead, in brown banks: the clouds that drift through the arena are
        // only its lower edge, so the picture carries most of its darkness.
        const double bank = smoothstep(0.35, 0.7, 0.5 + 0.5 * k.fbm(d.x * 1.3, d.y * 1.8 + 6.0, d.z * 1.3, 5));
        sky = mix(sky, sky * Colour{0.42, 0.36, 0.34}, smoothstep(0.04, 0.3, d.y) * (0.45 + 0.45 * bank));
        // Sparks: a few bright points on a grid of directions.
        const double scale = 180;
        const double ux = (d.x / (std::fabs(d.y) + 0.6)) * scale, uz = (d.z / (std::fabs(d.y) + 0.6)) * scale;
        const int ci = int(std::floor(ux)), cj = int(std::floor(uz));
        if (cellHash(ci, cj, 7) > 0.985) {
            const double fx = ux - ci - cellHash(ci, cj, 8) * 0.6 - 0.2, fz = uz - cj - cellHash(ci, cj, 9) * 0.6 - 0.2;
            const double spark = std::exp(-(fx * fx + fz * fz) * 60) * (1 - t) * 0.9;
            sky = sky + Colour{1.0, 0.72, 0.3} * spark;
        }
        return sky;
    }
    const Ground g = ground(d);
    const double near = smoothstep(0.0, 0.3, g.depth);
    const double crust = 0.5 + 0.5 * m.fbm(g.u * 1.2, 5.5, g.v * 1.2, 4);
    const double crack = k.ridged(g.u * 0.9, 2.2, g.v * 0.9, 4);
    const double hot = smoothstep(0.80, 0.93, crack) * (0.4 + 0.6 * near);
    Colour c = mix(Colour{0.07, 0.025, 0.02}, Colour{0.22, 0.07, 0.03}, crust);
    c = mix(c, mix(Colour{0.95, 0.35, 0.04}, Colour{1.0, 0.85, 0.35}, smoothstep(0.93, 0.99, crack)), hot);
    return mix(c, glow * 0.9, std::exp(-g.depth * 12) * 0.85);
}

// Life in full: a warm low sun over a green forest edge and a meadow of flowers.
Colour life(const Dir& d)
{
    static const Noise n(51), m(52), k(53);
    const Colour warm{0.98, 0.88, 0.58};
    const double az = azimuth(d);
    (void)m;
    // The sun, low in the north-east.
    const Dir sun{0.60, 0.12, 0.79};
    const double toSun = std::acos(std::max(-1.0, std::min(1.0, d.x * sun.x + d.y * sun.y + d.z * sun.z)));
    if (d.y >= 0) {
        const double t = std::pow(d.y, 0.4);
        Colour sky = mix(warm, Colour{0.06, 0.31, 0.40}, smoothstep(0, 1, t));
        sky = sky + Colour{1.0, 0.85, 0.5} * (std::exp(-toSun * 9) * 0.6 + std::exp(-toSun * 60) * 0.8);
        const Ceiling cl = ceiling(d);
        const double clouds = smoothstep(0.6, 0.8, 0.5 + 0.5 * n.fbm(cl.u * 0.6, 1.0, cl.v * 0.6, 5)) * cl.fade;
        sky = mix(sky, Colour{1.0, 0.93, 0.86}, clouds * 0.6 * std::exp(-d.y * 2.5));
        // The edge of a forest: two rows of rounded crowns of many sizes.
        double crowns = 0.0;
        for (int layer = 0; layer < 2; ++layer) {
            const double cells = layer == 0 ? 70 : 41;
            const double a = (az + M_PI) / (2 * M_PI) * cells + layer * 0.37;
            const int cell = int(std::floor(a));
            const double t = (a - cell) * 2 - 1;
            const double r = (layer == 0 ? 0.018 : 0.03) * (0.55 + 0.45 * cellHash(cell, layer, 17));
            crowns = std::max(crowns, 0.008 + r * std::sqrt(std::max(0.0, 1 - t * t)));
        }
        if (d.y < crowns) {
            const double leaf = 0.5 + 0.5 * k.fbm(d.x * 60, d.y * 60, d.z * 60, 3);
            const Colour c = mix(Colour{0.06, 0.20, 0.08}, Colour{0.16, 0.36, 0.12}, leaf);
            return mix(c, warm, 0.18 * (1 - d.y / crowns));
        }
        return sky;
    }
    const Ground g = ground(d);
    const double near = smoothstep(0.0, 0.3, g.depth);
    const double grass = 0.5 + 0.5 * n.fbm(g.u * 0.9, 6.6, g.v * 0.9, 5);
    Colour c = mix(Colour{0.13, 0.40, 0.12}, Colour{0.40, 0.68, 0.20}, grass);
    c = c * (1 + 0.2 * m.fbm(g.u * 6, 1.1, g.v * 6, 3) * near);
    // Flowers: one in a few cells of the meadow, each a round dot.
    const double scale = 9;
    const double fu = g.u * scale, fv = g.v * scale;
    const int ci = int(std::floor(fu)), cj = int(std::floor(fv));
    const double h = cellHash(ci, cj, 3);
    if (h > 0.55 && near > 0.2) {
        const double px = fu - ci - 0.25 - 0.5 * cellHash(ci, cj, 4), pz = fv - cj - 0.25 - 0.5 * cellHash(ci, cj, 5);
        const double dot = smoothstep(0.16, 0.08, std::sqrt(px * px + pz * pz));
        const double kind = cellHash(ci, cj, 6);
        const Colour petal = kind < 0.4 ? Colour{0.96, 0.45, 0.66} : (kind < 0.75 ? Colour{0.99, 0.88, 0.25} : Colour{0.97, 0.97, 0.95});
        c = mix(c, petal, dot * near);
    }
    return mix(c, warm * Colour{0.75, 0.85, 0.6}, std::exp(-g.depth * 14) * 0.8);
}

const std::map<std::string, Look> kLooks = {
    {"sea", sea}, {"land", land}, {"open_sky", openSky}, {"fire", fire}, {"life", life}};

// The faces, in the order and with the directions of a GL cube map; the top row of every
// side face is up. (sc, tc) run from −1 to 1 across and down the picture.
struct Face {
    const char* suffix;
    Dir (*direction)(double sc, double tc);
};
const Face kFaces[6] = {
    {"_rt", [](double sc, double tc) { return Dir{1, -tc, -sc}; }},
    {"_lf", [](double sc, double tc) { return Dir{-1, -tc, sc}; }},
    {"_up", [](double sc, double tc) { return Dir{sc, 1, tc}; }},
    {"_dn", [](double sc, double tc) { return Dir{sc, -1, -tc}; }},
    {"_fr", [](double sc, double tc) { return Dir{sc, -tc, 1}; }},
    {"_bk", [](double sc, double tc) { return Dir{-sc, -tc, -1}; }},
};

std::uint8_t byte(double v) { return std::uint8_t(std::lround(clamp01(v) * 255)); }

bool writeJpeg(const std::string& path, int size, const std::vector<std::uint8_t>& rgb, int quality)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = size;
    info.image_height = size;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t(info.next_scanline) * size * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// One grid cell: thin lines along the edges with a soft glow, black elsewhere.
bool paintGrid(const std::string& path, int size, int quality)
{
    std::vector<std::uint8_t> rgb(std::size_t(size) * size * 3);
    const double core = 1.2, glow = 5.0;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const auto edge = [&](int i) { return std::min(i + 0.5, size - i - 0.5); };
            const double d = std::min(edge(row), edge(col));
            const double k = smoothstep(core + 1, core, d) * 0.85 + std::exp(-d / glow) * 0.3;
            const Colour c = Colour{0.45, 0.70, 1.0} * clamp01(k);
            std::uint8_t* px = &rgb[(std::size_t(row) * size + col) * 3];
            px[0] = byte(c.r);
            px[1] = byte(c.g);
            px[2] = byte(c.b);
        }
    }
    return writeJpeg(path, size, rgb, quality);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, const char* tag, const std::vector<std::uint8_t>& data)
{
    appendBigEndian(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(tag, tag + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    appendBigEndian(out, crc32(body.data(), body.size()));
}

// An RGBA PNG with stored (uncompressed) deflate blocks: the pictures written this way are
// small, and no compression library is needed.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + std::ptrdiff_t(row) * width * 4,
                   rgba.begin() + std::ptrdiff_t(row + 1) * width * 4);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (n == 0)
            break;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byteValue : raw) {
        a = (a + byteValue) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(width));
    appendBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

// The side of an updraft column, bottom row last: a pale glow, strongest at the foot, with a
// few brighter bands rising through it.
bool paintColumn(const std::string& path, int height)
{
    const int width = 16;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const double up = 1 - (row + 0.5) / height;  // 0 at the foot, 1 at the top
        const double band = 0.5 + 0.5 * std::cos(up * 2 * M_PI * 6);
        const double alpha = std::pow(1 - up, 2.2) * (0.36 + 0.1 * band) + 0.03 * (1 - up);
        const Colour c = mix(Colour{0.30, 0.95, 0.70}, Colour{0.75, 1.0, 0.90}, band * (1 - up));
        for (int col = 0; col < width; ++col) {
            std::uint8_t* px = &rgba[(std::size_t(row) * width + col) * 4];
            px[0] = byte(c.r);
            px[1] = byte(c.g);
            px[2] = byte(c.b);
            px[3] = byte(alpha);
        }
    }
    return writePng(path, width, height, rgba);
}

// Each pixel averages four directions inside it, so fine patterns do not shimmer.
bool paintFace(const std::string& path, int size, const Look& look, const Face& face, int quality)
{
    std::vector<std::uint8_t> rgb(std::size_t(size) * size * 3);
    const double offsets[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            Colour sum{0, 0, 0};
            for (const auto& o : offsets) {
                const double sc = 2 * (col + o[0]) / size - 1, tc = 2 * (row + o[1]) / size - 1;
                Dir d = face.direction(sc, tc);
                const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                d = {d.x / len, d.y / len, d.z / len};
                sum = sum + look(d);
            }
            std::uint8_t* px = &rgb[(std::size_t(row) * size + col) * 3];
            px[0] = byte(sum.r / 4);
            px[1] = byte(sum.g / 4);
            px[2] = byte(sum.b / 4);
        }
    }
    return writeJpeg(path, size, rgb, quality);
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_sky MANIFEST OUTDIR\n";
        return 2;
    }
    const std::string manifest = argv[1], outdir = argv[2];
    std::ifstream in(manifest);
    if (!in) {
        std::cerr << manifest << ": cannot be read\n";
        return 1;
    }
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, lookName;
        int size = 0, quality = 88;
        if (!(fields >> name))
            continue;
        if (!(fields >> size >> lookName) || size < 8 || size > 4096) {
            std::cerr << manifest << ":" << lineno << ": expected NAME SIZE LOOK [QUALITY]\n";
            return 1;
        }
        fields >> quality;
        if (lookName == "column") {
            if (!paintColumn(outdir + "/" + name + ".png", size)) {
                std::cerr << outdir << "/" << name << ".png: cannot be written\n";
                return 1;
            }
            continue;
        }
        if (lookName == "grid") {
            if (!paintGrid(outdir + "/" + name + ".jpg", size, quality)) {
                std::cerr << outdir << "/" << name << ".jpg: cannot be written\n";
                return 1;
            }
            continue;
        }
        const auto look = kLooks.find(lookName);
        if (look == kLooks.end()) {
            std::cerr << manifest << ":" << lineno << ": unknown look " << lookName << "\n";
            return 1;
        }
        // The six faces are painted side by side.
        bool written[6] = {};
        std::vector<std::thread> painters;
        for (int f = 0; f < 6; ++f)
            painters.emplace_back([&, f] {
                written[f] = paintFace(outdir + "/" + name + kFaces[f].suffix + ".jpg", size, look->second, kFaces[f], quality);
            });
        for (std::thread& painter : painters)
            painter.join();
        for (int f = 0; f < 6; ++f) {
            if (!written[f]) {
                std::cerr << outdir << "/" << name << kFaces[f].suffix << ".jpg: cannot be written\n";
                return 1;
            }
        }
    }
    return 0;
}
