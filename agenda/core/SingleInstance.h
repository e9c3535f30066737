#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace agenda {

// Finds a running copy of the agenda. A running copy listens on a local
// socket named after the user and its main window's caption, so a copy whose
// caption changed (" [Em Rede]") is not found, just as a search by caption would not.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    static bool isRunning(const QString& caption);
    // Starts (or renames) the listening socket for the caption now shown.
    bool listen(const QString& caption);

    static QString serverName(const QString& caption);

signals:
    // Another copy connected (it was started while this one runs).
    void contacted();

private:
    QLocalServer* m_server = nullptr;
};

} // namespace agenda
