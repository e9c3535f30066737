#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace assets {

struct Picture
{
    enum class Format { Jpeg, Gif, Png };
    QString relativePath; // below the program folder, with '/' separators
    QImage image;
    Format format;
};

constexpr int IconSize = 64;
constexpr int IconSets = 4;

// Every picture the programs read from their folder: the default
// background, the covers, the panel backgrounds, the four feature icon sets
// in "ic", the pinned-note labels in "ic/ETIC" (JPEG data under ".epr") and
// the two program icons.
std::vector<Picture> makePictures();

} // namespace assets
