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

    // Only looks: the running copy is not disturbed.
    static bool isRunning(const QString& caption);
    // Asks the running copy to bring its window forward; false when none answered.
    static bool bringForward(const QString& caption);
    // Starts (or renames) the listening socket for the caption now shown.
    bool listen(const QString& caption);

    static QString serverName(const QString& caption);

    // The question a second copy asks. Without a notification area there is no icon near
    // the clock to point at: the running copy is found by its button on the task bar.
    static QString secondCopyQuestion(bool notificationArea);

signals:
    // Another copy, started while this one runs, asked for this one's window.
    void contacted();

private:
    QLocalServer* m_server = nullptr;
};

} // namespace agenda
