// Writes Tavlo's eight built-in sounds as RIFF WAVE files into the folder
// given on the command line. Every sound is synthesised here from sines,
// noise and envelopes, so the program carries nothing recorded by others.
// The sizes, formats and lengths are fixed: the files must come out byte for
// byte the same size on every build.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Format {
    int id;
    int bits;
    int channels;
    int rate;
    int frames; // sample frames of sound data
};

// A frame of sound as left and right in -1..1; mono sounds use the left.
struct Frame {
    double l = 0, r = 0;
};
using Voice = std::function<Frame(double t)>;

// A small, repeatable noise source: the same sounds on every build.
struct Noise {
    uint32_t state = 0x12345678u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Attack, then exponential decay with the given time constant.
double pluck(double t, double attack, double decay)
{
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A fade-out over the last `tail` seconds of a sound `length` long, so that
// no sound ends with a click.
double ending(double t, double length, double tail)
{
    const double left = length - t;
    if (left <= 0) return 0;
    return left < tail ? left / tail : 1.0;
}

// A bell: inharmonic partials that die away at different speeds.
double bell(double t, double f)
{
    if (t < 0) return 0;
    static const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double level[] = {0.55, 0.25, 0.2, 0.1, 0.06};
    static const double decay[] = {1.1, 0.7, 0.45, 0.3, 0.2};
    double v = 0;
    for (int k = 0; k < 5; ++k) v += level[k] * std::exp(-t / decay[k]) * std::sin(2 * Pi * f * ratio[k] * t);
    return v * std::min(1.0, t / 0.004);
}

// A brass-like tone: a few harmonics with a soft swell.
double brass(double t, double f, double length)
{
    if (t < 0 || t > length) return 0;
    const double swell = std::min(1.0, t / 0.04) * (0.85 + 0.15 * std::exp(-t / 0.15));
    const double release = std::min(1.0, (length - t) / 0.06);
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(2 * Pi * f * h * t) / (h * 1.3);
    return 0.5 * v * swell * release;
}

// A move: a short knock on wood, a low body with a bright strike.
Frame knock(double t)
{
    static Noise noise;
    const double body = std::sin(2 * Pi * 190 * t) * pluck(t, 0.001, 0.035);
    const double strike = std::sin(2 * Pi * 820 * t) * pluck(t, 0.0005, 0.012);
    const double tap = noise.next() * pluck(t, 0.0002, 0.004) * 0.2;
    return {0.55 * body + 0.25 * strike + tap};
}

// A new game: three bell notes rising, left to ring out.
Frame chime(double t)
{
    const double v = bell(t, note(15)) + bell(t - 0.28, note(19)) + bell(t - 0.56, note(22)) * 1.1;
    return {0.45 * v * ending(t, 2.948, 0.3)};
}

// Check: two firm tones, sustained to the end so that it is heard whole.
Frame checkTone(double t)
{
    const double length = 34246.0 / 22050;
    const double f = t < 0.5 ? note(7) : note(3);
    const double onset = t < 0.5 ? t : t - 0.5;
    double v = 0;
    for (int h = 1; h <= 3; ++h) v += std::sin(2 * Pi * f * h * t) / (h * h);
    const double env = std::min(1.0, onset / 0.01) * (0.7 + 0.3 * std::exp(-onset / 0.2));
    return {0.5 * v * env * ending(t, length, 0.08)};
}

// Checkmate or stalemate: a slow descending minor line, voices spread
// across the two channels.
Frame minorLine(double t)
{
    const int steps[] = {0, -2, -4, -5};
    double l = 0, r = 0;
    for (int k = 0; k < 4; ++k) {
        const double start = 0.55 * k;
        const double v = bell(t - start, note(steps[k] + 3)) * 0.8 + bell(t - start, note(steps[k] - 9)) * 0.6;
        const double pan = k / 3.0;
        l += v * (1 - 0.6 * pan);
        r += v * (0.4 + 0.6 * pan);
    }
    const double fade = ending(t, 3.111, 0.4);
    return {0.4 * l * fade, 0.4 * r * fade};
}

// A win: a fanfare of brass notes, the last one held.
Frame fanfare(double t)
{
    struct Note {
        double start, length;
        int pitch;
        double pan;
    };
    static const Note tune[] = {
        {0.00, 0.22, -2, 0.3}, {0.25, 0.22, -2, 0.7}, {0.50, 0.22, -2, 0.3}, {0.75, 0.70, 3, 0.5},
        {1.55, 0.35, 0, 0.4},  {1.95, 0.35, 3, 0.6},  {2.35, 1.10, 7, 0.5},  {3.60, 0.22, 3, 0.3},
        {3.85, 0.22, 7, 0.7},  {4.10, 3.20, 10, 0.5},
    };
    double l = 0, r = 0;
    for (const Note& n : tune) {
        const double f = note(n.pitch);
        const double v = brass(t - n.start, f, n.length) + 0.5 * brass(t - n.start, f / 2, n.length);
        l += v * (1 - n.pan);
        r += v * n.pan;
    }
    const double fade = ending(t, 7.448, 0.5);
    return {0.8 * l * fade, 0.8 * r * fade};
}

// A wake-up call: an alarm alternating two tones eight times a second.
Frame alarm(double t)
{
    const int beat = int(t * 8);
    const double inBeat = t * 8 - beat;
    const double f = beat % 2 ? 660 : 880;
    double v = 0;
    for (int h = 1; h <= 7; h += 2) v += std::sin(2 * Pi * f * h * t) / h;
    const double gate = std::min(1.0, std::min(inBeat, 1 - inBeat) * 40);
    return {0.4 * v * gate * ending(t, 23534.0 / 22050, 0.03)};
}

// A chat line: a soft, short blip.
Frame blip(double t)
{
    const double length = 716.0 / 11025;
    const double env = std::sin(Pi * std::min(1.0, t / length));
    return {0.5 * std::sin(2 * Pi * 1175 * t) * env * env};
}

// A key: the softest tick.
Frame tick(double t)
{
    static Noise noise;
    return {(0.25 * std::sin(2 * Pi * 2900 * t) + 0.1 * noise.next()) * pluck(t, 0.0003, 0.0012)};
}

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t((v >> (8 * k)) & 0xFF));
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> render(const Format& f, const Voice& voice)
{
    const int blockAlign = f.channels * f.bits / 8;
    const uint32_t dataBytes = uint32_t(f.frames) * uint32_t(blockAlign);
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, f.channels);
    put32(out, uint32_t(f.rate));
    put32(out, uint32_t(f.rate * blockAlign));
    put16(out, blockAlign);
    put16(out, f.bits);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int i = 0; i < f.frames; ++i) {
        const Frame fr = voice(double(i) / f.rate);
        const double channel[2] = {fr.l, f.channels == 2 ? fr.r : fr.l};
        for (int c = 0; c < f.channels; ++c) {
            const double v = std::clamp(channel[c], -1.0, 1.0);
            if (f.bits == 8)
                out.push_back(uint8_t(std::lround(128 + 127 * v))); // 8-bit PCM is unsigned
            else
                put16(out, int(std::lround(32767 * v)));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        Format format;
        Voice voice;
    } sounds[] = {
        {{101, 8, 1, 11025, 4284}, knock},       {{103, 16, 1, 22050, 65002}, chime},
        {{104, 16, 1, 22050, 34246}, checkTone}, {{105, 16, 2, 22050, 68612}, minorLine},
        {{106, 16, 2, 22050, 164241}, fanfare},  {{107, 16, 1, 22050, 23534}, alarm},
        {{108, 8, 1, 11025, 716}, blip},         {{109, 16, 1, 22050, 136}, tick},
    };
    for (const auto& s : sounds) {
        const std::vector<uint8_t> bytes = render(s.format, s.voice);
        const std::string path = folder + "/" + std::to_string(s.format.id) + ".wav";
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
