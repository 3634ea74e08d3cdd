/*
 * Helpers the MIDI device tests use to check what a device produced. ReadFile and WriteFile move
 * whole files as raw bytes. ReadWav accepts only a canonical 44-byte 16-bit stereo PCM header
 * whose fields agree with each other and with the file length, then keeps the left channel.
 * Fundamental and FirstAtLeast measure those samples: one finds the pitch of a window, the other
 * finds where sound first reaches a level.
 */
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

namespace {

// Reads an unsigned little-endian integer of the given byte count starting at at. It works from
// the last byte down, so earlier bytes end up lower: bytes 34 12 give 0x1234. The caller must keep
// at plus bytes inside b.
std::uint32_t LE(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

}  // namespace

TWavContents ReadWav(const std::string& path)
{
    const std::string b = ReadFile(path);
    TWavContents wav;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0) {
        wav.error = "no RIFF/WAVE header";
        return wav;
    }
    const std::uint32_t data = LE(b, 40, 4);
    // With a single data chunk straight after a 16-byte fmt chunk, the RIFF size must be exactly
    // 36 plus the data size.
    if (LE(b, 4, 4) != 36 + data)
        wav.error = "RIFF size does not match the data size";
    else if (LE(b, 16, 4) != 16 || LE(b, 20, 2) != 1 || LE(b, 22, 2) != 2 || LE(b, 34, 2) != 16)
        wav.error = "not 16-bit stereo PCM";
    else if (LE(b, 32, 2) != 4 || LE(b, 28, 4) != 4 * LE(b, 24, 4))
        wav.error = "inconsistent block align or byte rate";
    else if (data % 4 != 0 || 44 + std::size_t(data) > b.size())
        wav.error = "data size does not fit the file";
    if (!wav.error.empty())
        return wav;
    wav.sampleRate = int(LE(b, 24, 4));
    // Each 4-byte frame holds the left sample, then the right. Only the left one is read; int16_t
    // restores its sign, and dividing by 32768 maps -32768 to exactly -1.0.
    for (std::size_t at = 44; at < 44 + std::size_t(data); at += 4)
        wav.left.push_back(float(std::int16_t(LE(b, at, 2))) / 32768.0f);
    return wav;
}

double Fundamental(const float* x, int count, int sampleRate)
{
    // Lags run from the period of 2000 Hz up to that of 50 Hz; at 48000 Hz that is lags 24 to 960.
    // The window stops maxLag samples short of count, so x[i + lag] stays in range.
    const int maxLag = sampleRate / 50, minLag = sampleRate / 2000;
    const int window = count - maxLag;
    if (window <= 0)
        return 0;
    std::vector<double> norm(std::size_t(maxLag) + 1, 1.0);
    double running = 0;
    for (int lag = 1; lag <= maxLag; ++lag) {
        double d = 0;
        for (int i = 0; i < window; ++i) {
            const double e = double(x[i]) - double(x[i + lag]);
            d += e * e;
        }
        running += d;
        // Dividing each difference by the mean of all differences up to its lag makes a period
        // show as a value well under 1. If all differences so far are zero, the value stays 1.
        norm[std::size_t(lag)] = running > 0 ? d * lag / running : 1.0;
    }
    for (int lag = minLag; lag < maxLag; ++lag) {
        // A lag under 0.15 starts a clear dip. The loop then walks down to the bottom of that dip
        // before refining it, and later dips are never looked at.
        if (norm[std::size_t(lag)] >= 0.15)
            continue;
        while (lag + 1 < maxLag && norm[std::size_t(lag) + 1] < norm[std::size_t(lag)])
            ++lag;
        // A parabola through the dip and its neighbours places it between samples.
        const double a = norm[std::size_t(lag) - 1], b = norm[std::size_t(lag)], c = norm[std::size_t(lag) + 1];
        const double denom = a - 2 * b + c;
        // This is the vertex of the parabola through the three points; with zero curvature the
        // integer lag stands. For example, a=0.3, b=0.1, c=0.1 gives denom 0.2 and offset 0.5.
        const double offset = denom != 0 ? (a - c) / (2 * denom) : 0;
        return sampleRate / (lag + offset);
    }
    return 0;
}

long FirstAtLeast(const std::vector<float>& samples, float level, long from)
{
    // A negative from starts the search at index 0.
    for (std::size_t i = std::size_t(std::max(from, 0L)); i < samples.size(); ++i)
        if (std::fabs(samples[i]) >= level)
            return long(i);
    return -1;
}
