#pragma once

#include <QString>

#include <vector>

namespace assets {

constexpr int SampleRate = 44100;

struct SoundFile
{
    QString relativePath; // below the program folder, with '/' separators
    std::vector<float> samples; // mono, peak about -3 dBFS
};

// The alert sounds (folder "ALERTA") and the alarm-clock sounds (folder
// "DISP"), synthesised from simple instrument models so that nothing
// recorded has to be shipped.
std::vector<SoundFile> makeSounds();

} // namespace assets
