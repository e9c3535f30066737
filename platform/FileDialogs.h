#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace platform {

// Whether the save dialog asks before replacing an existing file.
enum class Overwrite { Ask, Replace };

// Open, save and folder choices. An empty result means the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(
        const QString& title, const QString& suggested, const QString& filter, Overwrite overwrite = Overwrite::Ask)
        = 0;
    virtual QString folder(const QString& title, const QString& start) = 0;
};

// Answers from a queue; records what was asked.
class ScriptedFileDialogs : public FileDialogs
{
public:
    QString openFile(const QString& title, const QString&, const QString&) override { return next(title); }
    QString saveFile(const QString& title, const QString&, const QString&, Overwrite overwrite) override
    {
        overwrites.push_back(overwrite);
        return next(title);
    }
    QString folder(const QString& title, const QString&) override { return next(title); }

    std::deque<QString> answers;
    QStringList asked;
    std::vector<Overwrite> overwrites; // of each save question, in order

private:
    QString next(const QString& title)
    {
        asked << title;
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace platform
