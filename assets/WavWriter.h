#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace assets {

// Mono 16-bit PCM WAV. Samples are clamped to [-1, 1].
QByteArray encodeWav(const std::vector<float>& samples, int sampleRate);
bool writeWav(const std::vector<float>& samples, int sampleRate, const QString& path);

} // namespace assets
