/*
 * Writes every generated picture and then every generated sound below the program folder, and
 * stops at the first file that cannot be written. Each relative path is joined to the folder and
 * its parent directories are created first. Pictures go through writePicture; sounds go to
 * writeWav at SampleRate. A file's relative path is appended to `written` only after it succeeds,
 * so on failure the list holds exactly the files written before it.
 */
#include "Generator.h"

#include "Artwork.h"
#include "GifWriter.h"
#include "Sounds.h"
#include "WavWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace assets {

namespace {

bool ensureParent(const QString& path)
{
    // mkpath also returns true when the directory already exists, so repeated runs do not fail
    // here.
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

bool writePicture(const Picture& picture, const QString& path)
{
    // GIF goes to the local encoder; only PNG and JPEG reach QImageWriter below.
    if (picture.format == Picture::Format::Gif)
        return writeGif(picture.image, path);
    // Encode in memory: the ".epr" labels are JPEG under another extension,
    // so the format cannot come from the file name.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, picture.format == Picture::Format::Png ? "png" : "jpeg");
    if (picture.format == Picture::Format::Jpeg) {
        writer.setQuality(92);
        writer.setOptimizedWrite(true);
    }
    // JPEG has no alpha, so the writer gets an opaque RGB32 image.
    const QImage image
        = picture.format == Picture::Format::Jpeg ? picture.image.convertToFormat(QImage::Format_RGB32) : picture.image;
    if (!writer.write(image))
        return false;
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

} // namespace

bool generateAll(const QString& programFolder, QStringList* written, QString* error)
{
    const QDir root(programFolder);
    for (const Picture& picture : makePictures()) {
        const QString path = root.filePath(picture.relativePath);
        if (!ensureParent(path) || !writePicture(picture, path)) {
            *error = path;
            return false;
        }
        written->append(picture.relativePath);
    }
    for (const SoundFile& sound : makeSounds()) {
        const QString path = root.filePath(sound.relativePath);
        if (!ensureParent(path) || !writeWav(sound.samples, SampleRate, path)) {
            *error = path;
            return false;
        }
        written->append(sound.relativePath);
    }
    return true;
}

} // namespace assets
