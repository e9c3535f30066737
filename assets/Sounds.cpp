#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace assets {

namespace {

constexpr double Pi2 = 2.0 * std::numbers::pi;

struct Partial
{
    double ratio;
    double amp;
    double decay; // seconds to fall to 1/e
};

// Equal-tempered frequency of a note given in semitones from A4.
double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
// Named pitches of the fourth and fifth octaves, as offsets from A4.
constexpr int G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15, D6 = 17,
              E6 = 19, G6 = 22;

class Track
{
public:
    explicit Track(double seconds)
        : m_data(size_t(seconds * SampleRate), 0.0f)
    {
    }

    // A struck tone: partials with exponential decays, a few-millisecond
    // attack so that nothing clicks, and an optional slow tremolo.
    void strike(double at, double freq, double gain, const std::vector<Partial>& partials, double attack = 0.004,
        double tremoloHz = 0.0, double tremoloDepth = 0.0)
    {
        const size_t start = size_t(at * SampleRate);
        double longest = 0;
        for (const Partial& p : partials)
            longest = std::max(longest, p.decay);
        const size_t length = size_t(longest * 6.0 * SampleRate);
        for (size_t i = 0; i < length && start + i < m_data.size(); ++i) {
            const double t = double(i) / SampleRate;
            double v = 0;
            for (const Partial& p : partials) {
                const double f = freq * p.ratio;
                if (f >= SampleRate / 2.2)
                    continue;
                v += p.amp * std::exp(-t / p.decay) * std::sin(Pi2 * f * t);
            }
            const double env = t < attack ? t / attack : 1.0;
            const double trem = 1.0 - tremoloDepth * 0.5 * (1.0 - std::cos(Pi2 * tremoloHz * t));
            m_data[start + i] += float(gain * env * trem * v);
        }
    }

    // A plucked string (Karplus-Strong): a burst of noise circulating in a
    // delay line with a gentle low-pass, which gives a warm harp-like tone.
    void pluck(double at, double freq, double gain, double seconds, quint32 seed)
    {
        const size_t period = std::max<size_t>(2, size_t(SampleRate / freq));
        std::vector<double> line(period);
        quint32 state = seed;
        for (double& s : line) {
            state = state * 1664525u + 1013904223u;
            s = (double(state >> 8) / double(1u << 24)) * 2.0 - 1.0;
        }
        // Smooth the excitation so the attack is soft rather than scratchy.
        for (int pass = 0; pass < 3; ++pass)
            for (size_t i = 1; i < period; ++i)
                line[i] = 0.5 * (line[i] + line[i - 1]);
        const size_t start = size_t(at * SampleRate);
        const size_t length = size_t(seconds * SampleRate);
        size_t pos = 0;
        for (size_t i = 0; i < length && start + i < m_data.size(); ++i) {
            const size_t nextPos = (pos + 1) % period;
            const double out = line[pos];
            line[pos] = 0.996 * 0.5 * (line[pos] + line[nextPos]);
            pos = nextPos;
            const double fadeOut = i + 2000 > length ? double(length - i) / 2000.0 : 1.0;
            const double fadeIn = std::min(1.0, double(i) / (0.004 * SampleRate));
            m_data[start + i] += float(gain * out * fadeIn * fadeOut);
        }
    }

    // A soft electronic beep: sine with a little second harmonic, rounded
    // edges (raised-cosine ramps) so it is clear without being harsh.
    void beep(double at, double freq, double seconds, double gain)
    {
        const size_t start = size_t(at * SampleRate);
        const size_t length = size_t(seconds * SampleRate);
        const double ramp = 0.012 * SampleRate;
        for (size_t i = 0; i < length && start + i < m_data.size(); ++i) {
            const double t = double(i) / SampleRate;
            double env = 1.0;
            if (double(i) < ramp)
                env = 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / ramp);
            else if (double(length - i) < ramp)
                env = 0.5 - 0.5 * std::cos(std::numbers::pi * double(length - i) / ramp);
            const double v = std::sin(Pi2 * freq * t) + 0.18 * std::sin(Pi2 * 2 * freq * t);
            m_data[start + i] += float(gain * env * v);
        }
    }

    // A small room: three feedback echoes mixed in quietly.
    void room(double mix)
    {
        const int delays[] = { 1277, 1637, 1901 };
        std::vector<float> wet(m_data.size(), 0.0f);
        for (int d : delays) {
            std::vector<float> buf(m_data.size(), 0.0f);
            for (size_t i = 0; i < m_data.size(); ++i) {
                const float fb = i >= size_t(d) ? buf[i - size_t(d)] : 0.0f;
                buf[i] = m_data[i] + 0.45f * fb;
                wet[i] += fb;
            }
        }
        for (size_t i = 0; i < m_data.size(); ++i)
            m_data[i] += float(mix / 3.0) * wet[i];
    }

    // Scales to the given peak and fades the last 80 ms to silence.
    std::vector<float> finish(double peak = 0.7)
    {
        float maxAbs = 0;
        for (float s : m_data)
            maxAbs = std::max(maxAbs, std::fabs(s));
        const float scale = maxAbs > 0 ? float(peak) / maxAbs : 1.0f;
        const size_t fade = std::min(m_data.size(), size_t(0.08 * SampleRate));
        for (size_t i = 0; i < m_data.size(); ++i) {
            float s = m_data[i] * scale;
            const size_t fromEnd = m_data.size() - i;
            if (fromEnd < fade)
                s *= float(fromEnd) / float(fade);
            m_data[i] = s;
        }
        return m_data;
    }

private:
    std::vector<float> m_data;
};

const std::vector<Partial> Bell = { { 0.5, 0.25, 1.8 }, { 1.0, 1.0, 1.4 }, { 2.0, 0.45, 0.9 }, { 2.76, 0.3, 0.6 },
    { 4.07, 0.15, 0.35 }, { 5.4, 0.08, 0.22 } };
const std::vector<Partial> Glass = { { 1.0, 1.0, 0.9 }, { 2.0, 0.25, 0.5 }, { 3.01, 0.12, 0.3 }, { 4.98, 0.05, 0.15 } };
const std::vector<Partial> Marimba = { { 1.0, 1.0, 0.45 }, { 3.93, 0.28, 0.1 }, { 9.2, 0.06, 0.04 } };
const std::vector<Partial> Vibes = { { 1.0, 1.0, 1.1 }, { 4.0, 0.22, 0.3 }, { 10.0, 0.04, 0.08 } };
// A mellow bell with fewer high partials, for the alarm clock: clear, not shrill.
const std::vector<Partial> SoftBell = { { 1.0, 1.0, 0.5 }, { 2.0, 0.35, 0.3 }, { 2.76, 0.15, 0.2 } };

std::vector<float> cumpro()
{
    // A rising three-note chime: "something is due".
    Track t(2.2);
    t.strike(0.00, note(E5), 0.8, Vibes);
    t.strike(0.16, note(G5), 0.8, Vibes);
    t.strike(0.32, note(C6), 0.9, Vibes);
    t.room(0.35);
    return t.finish();
}

std::vector<float> persist()
{
    // "Ding-dong" twice: insistent but friendly, for overdue reminders.
    Track t(2.6);
    t.strike(0.00, note(G5), 0.9, Bell);
    t.strike(0.42, note(E5), 0.9, Bell);
    t.strike(1.00, note(G5), 0.9, Bell);
    t.strike(1.42, note(E5), 0.9, Bell);
    t.room(0.3);
    return t.finish();
}

std::vector<float> aviso()
{
    // One glass ping with a soft echo: a discreet notice.
    Track t(1.6);
    t.strike(0.00, note(A5), 1.0, Glass);
    t.strike(0.22, note(A5), 0.35, Glass);
    t.strike(0.44, note(A5), 0.12, Glass);
    t.room(0.3);
    return t.finish(0.6);
}

std::vector<float> sino()
{
    Track t(3.4);
    t.strike(0.00, note(A4), 1.0, Bell, 0.003);
    t.strike(1.10, note(E5), 0.8, Bell, 0.003);
    t.room(0.4);
    return t.finish();
}

std::vector<float> harpa()
{
    Track t(2.0);
    const int notes[] = { C5, E5, G5, C6, E6 };
    for (int i = 0; i < 5; ++i)
        t.pluck(0.11 * i, note(notes[i]), 0.8, 1.9 - 0.11 * i, 17u + quint32(i) * 31u);
    t.room(0.35);
    return t.finish();
}

std::vector<float> cristal()
{
    Track t(2.4);
    const int notes[] = { G6, E6, C6, G5 };
    for (int i = 0; i < 4; ++i)
        t.strike(0.13 * i, note(notes[i]), 0.8, Glass, 0.002);
    t.room(0.4);
    return t.finish(0.6);
}

std::vector<float> marimba()
{
    Track t(1.8);
    const int notes[] = { C5, E5, G5, E5, C6 };
    const double at[] = { 0.0, 0.14, 0.28, 0.42, 0.62 };
    for (int i = 0; i < 5; ++i)
        t.strike(at[i], note(notes[i]), 0.9, Marimba, 0.002);
    t.room(0.25);
    return t.finish();
}

std::vector<float> despertadorClassico()
{
    // Three bursts of a quick, mellow bell roll.
    Track t(4.0);
    for (int burst = 0; burst < 3; ++burst)
        for (int i = 0; i < 8; ++i)
            t.strike(burst * 1.25 + i * 0.1, note(i % 2 ? D6 : B5), 0.6, SoftBell, 0.003);
    t.room(0.2);
    return t.finish();
}

std::vector<float> despertadorBipes()
{
    // Groups of four beeps, as on a bedside digital clock, at a calm pitch.
    Track t(3.8);
    for (int group = 0; group < 3; ++group)
        for (int i = 0; i < 4; ++i)
            t.beep(group * 1.25 + i * 0.16, 880.0, 0.09, 0.7);
    return t.finish(0.6);
}

std::vector<float> despertadorCarrilhao()
{
    // The Westminster quarters on bells.
    Track t(6.0);
    const int notes[] = { E5, C5, D5, G4, G4, D5, E5, C5 };
    for (int i = 0; i < 8; ++i)
        t.strike((i < 4 ? 0.0 : 0.35) + 0.6 * i, note(notes[i]), 0.8, Bell, 0.003);
    t.room(0.35);
    return t.finish();
}

std::vector<float> despertadorAmanhecer()
{
    // A rising pentatonic phrase that grows louder: a gentle wake-up.
    Track t(4.6);
    const int notes[] = { C5, D5, E5, G5, A5, C6, D6, E6, G5, A5, C6, E6 };
    for (int i = 0; i < 12; ++i)
        t.strike(0.28 * i, note(notes[i]), 0.35 + 0.055 * i, Marimba, 0.002);
    t.room(0.3);
    return t.finish();
}

} // namespace

std::vector<SoundFile> makeSounds()
{
    std::vector<float> notice = aviso();
    return {
        // The pinned-note alert names "aviso.wav" without a folder; it is
        // also offered among the alert sounds.
        { QStringLiteral("aviso.wav"), notice },
        { QStringLiteral("ALERTA/cumpro.wav"), cumpro() },
        { QStringLiteral("ALERTA/persist.wav"), persist() },
        { QStringLiteral("ALERTA/aviso.wav"), notice },
        { QStringLiteral("ALERTA/sino.wav"), sino() },
        { QStringLiteral("ALERTA/harpa.wav"), harpa() },
        { QStringLiteral("ALERTA/cristal.wav"), cristal() },
        { QStringLiteral("ALERTA/marimba.wav"), marimba() },
        { QStringLiteral("DISP/classico.wav"), despertadorClassico() },
        { QStringLiteral("DISP/bipes.wav"), despertadorBipes() },
        { QStringLiteral("DISP/carrilhao.wav"), despertadorCarrilhao() },
        { QStringLiteral("DISP/amanhecer.wav"), despertadorAmanhecer() },
    };
}

} // namespace assets
