/*
 * Checks that a path looks like a WAV file before giving it to a single QSoundEffect created on
 * first use, so an unplayable file makes play do nothing.
 */
#include "Sound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

bool SoundPlayer::isPlayableWav(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    // Bytes 0-3 must read "RIFF" and bytes 8-11 "WAVE", and the file must be longer than a 44-byte
    // header, so a header-only file is refused.
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE" && f.size() > 44;
}

SystemSoundPlayer::SystemSoundPlayer() = default;
SystemSoundPlayer::~SystemSoundPlayer() = default;

void SystemSoundPlayer::play(const QString& wavPath)
{
    if (!isPlayableWav(wavPath))
        return;
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    // Stopping before the source changes ends a sound still playing.
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(wavPath));
    m_effect->play();
}

void SystemSoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}

} // namespace platform
