/*
 * Turns float samples into a mono 16-bit PCM WAV: a fixed 44-byte RIFF header followed by the
 * samples. writeWav writes that encoding through QSaveFile.
 */
#include "WavWriter.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// Writes least significant byte first, because WAV header fields are little-endian.
void putU32(QByteArray* out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out->append(char((v >> (8 * i)) & 0xff));
}
void putU16(QByteArray* out, quint16 v)
{
    out->append(char(v & 0xff));
    out->append(char((v >> 8) & 0xff));
}

} // namespace

QByteArray encodeWav(const std::vector<float>& samples, int sampleRate)
{
    // Two bytes per sample, so 44100 samples give 88200 data bytes.
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    putU32(&out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    putU32(&out, 16);
    putU16(&out, 1); // PCM
    putU16(&out, 1); // mono
    putU32(&out, quint32(sampleRate));
    // Byte rate is the sample rate times the 2-byte block.
    putU32(&out, quint32(sampleRate) * 2);
    putU16(&out, 2); // block align
    putU16(&out, 16); // bits per sample
    out.append("data", 4);
    putU32(&out, dataBytes);
    for (float s : samples) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        // 1.0 maps to 32767 and -1.0 to -32767; the cast through qint16 keeps the two's-complement
        // bits.
        putU16(&out, quint16(qint16(std::lround(c * 32767.0f))));
    }
    return out;
}

bool writeWav(const std::vector<float>& samples, int sampleRate, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeWav(samples, sampleRate));
    // The target path is replaced only when commit succeeds, and commit's result is what the
    // caller sees.
    return file.commit();
}

} // namespace assets
