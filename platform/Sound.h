#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSoundEffect;

namespace platform {

// Plays a ".wav" file. A missing, empty or non-WAV file, or a machine
// without audio, plays nothing: never blocks, never throws.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& wavPath) = 0;
    virtual void stop() = 0;
    // True when the file exists and starts with a RIFF/WAVE header.
    static bool isPlayableWav(const QString& path);
};

class SystemSoundPlayer : public SoundPlayer
{
public:
    SystemSoundPlayer();
    ~SystemSoundPlayer() override;
    void play(const QString& wavPath) override;
    void stop() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

class ScriptedSoundPlayer : public SoundPlayer
{
public:
    void play(const QString& wavPath) override
    {
        if (isPlayableWav(wavPath))
            played << wavPath;
        else
            refused << wavPath;
    }
    void stop() override { ++stops; }

    QStringList played;
    QStringList refused;
    int stops = 0;
};

} // namespace platform
