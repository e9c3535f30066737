#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace data {

// Which copies of the program hold a database file open, on this computer or
// on others sharing its folder. The engine's own locks say nothing about a
// copy that is merely connected, and a restore that replaces the file under
// such a copy would leave it reading (and, inside a transaction, writing) a
// deleted file. So every connection holds a slot of the file
// "TV_AGENDA.CONECTADOS" beside the database: a byte-range lock on the slot's
// lock byte (released by the system when the copy ends, even by a crash) and
// a record naming its computer, user and process. A slot whose byte is not
// locked is free, whatever its record says.
//
// The same file carries the restore's own lock byte, held for the whole of a
// restore, so that start-up cleans the leftovers of an interrupted restore
// only when no restore is running, and two restores never overlap.
//
// Locks are those of the file system (the same ones the engine relies on);
// where the file cannot be created (a read-only folder) a copy is simply not
// announced, and the engine's own check of a replaced file remains.
class Presence
{
public:
    static QString fileName() { return QStringLiteral("TV_AGENDA.CONECTADOS"); }

    struct Copy
    {
        QString computer;
        QString user;
        qint64 pid = 0;
        QDateTime since;
    };

    // Takes a free slot for the database file `databaseFile`. Never throws.
    explicit Presence(const QString& databaseFile);
    ~Presence();
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    // Whether this copy is announced (a slot was taken).
    bool announced() const;

    // The copies holding the database open, except this process's own
    // connections. Empty when none, or when the slots cannot be read.
    static QList<Copy> otherCopies(const QString& databaseFile);

    // "2 cópias (RECEPCAO, CAIXA)" / "1 cópia (RECEPCAO)": for messages.
    static QString describe(const QList<Copy>& copies);

    // The restore's lock: held while the object lives. acquired() is false when
    // another restore holds it. When the lock file cannot be made at all (a
    // read-only folder) nothing can be restored there either: acquired() is
    // true, as nothing else can be running.
    class RestoreLock
    {
    public:
        explicit RestoreLock(const QString& databaseFile);
        ~RestoreLock();
        RestoreLock(const RestoreLock&) = delete;
        RestoreLock& operator=(const RestoreLock&) = delete;
        bool acquired() const { return m_acquired; }

    private:
        struct Handle;
        std::unique_ptr<Handle> m_handle;
        bool m_acquired = false;
    };

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

} // namespace data
