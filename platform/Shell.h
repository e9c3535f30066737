#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// Opens documents, folders, web addresses and "mailto:" links with their
// associated programs, and starts programs without waiting.
class Shell
{
public:
    virtual ~Shell() = default;

    // Returns 33 (any value above 32) on success, or a shell error code:
    // 2 file not found, 3 path not found, 5 access denied, 31 no associated program.
    virtual int open(const QString& target) = 0;
    // Starts a program without waiting; arguments are passed whole, blanks kept.
    virtual bool startDetached(
        const QString& program, const QStringList& arguments = {}, const QString& workingDirectory = {})
        = 0;

    static constexpr int Success = 33;
    // The message shown for a shell error code; empty for codes that show nothing.
    static QString errorText(int code);
};

class SystemShell : public Shell
{
public:
    int open(const QString& target) override;
    bool startDetached(
        const QString& program, const QStringList& arguments = {}, const QString& workingDirectory = {}) override;
};

class ScriptedShell : public Shell
{
public:
    int open(const QString& target) override
    {
        opened << target;
        return openResult;
    }
    bool startDetached(
        const QString& program, const QStringList& arguments = {}, const QString& workingDirectory = {}) override
    {
        started.push_back({ program, arguments, workingDirectory });
        return startResult;
    }

    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    QStringList opened;
    std::vector<Start> started;
    int openResult = Success;
    bool startResult = true;
};

} // namespace platform
