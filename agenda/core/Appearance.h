#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
class SettingsStore;
}

namespace agenda::appearance {

// The fifteen feature icons: control name, picture file name, title in messages.
struct IconInfo
{
    QString control;
    QString file;
    QString title;
};
const std::vector<IconInfo>& icons();

// The picture of an icon in set 1..4 ("ic/compromissos1.jpg" ... set 4 is ".gif").
QString iconPath(const QString& programFolder, const QString& iconFile, int set);
// "padrao1" .. "padrao4" -> 1 .. 4; anything else 0.
int iconSetNumber(const QString& fundoIcone);

// The stored choices, resolved against the files of the program folder.
struct Resolved
{
    QString backgroundPath; // empty when no picture could be found
    bool stretchBackground = true;
    QString panelPictureName; // "telaform2" by default
    QString coverPath; // empty: the built-in cover
    bool roundedCorners = true;
    int iconSet = 0; // 0: keep the built-in pictures
    QStringList messages; // failures to show
};

Resolved resolve(const platform::SettingsStore& settings, const QString& programFolder);

// Covers of the background menu: model 1..4 and model 5 in five colours.
struct Cover
{
    QString entry; // "Modelo 1", "Azul" ...
    QString file; // "cp1.jpg"
    QString label; // "Modelo 1", "Modelo 5 \"Azul\"" as named in messages
    bool rounded;
};
const std::vector<Cover>& covers();
QString coverMissingText(const Cover& cover);

// Panel pictures of the background menu: entry caption and picture name.
const std::vector<std::pair<QString, QString>>& panelPictures();
QString panelPictureMissingText(const QString& name);
QString panelPictureChangedText();
QString backgroundMissingText();
QString iconMissingText(const QString& title, const QString& path);

} // namespace agenda::appearance
