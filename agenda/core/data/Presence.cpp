/*
 * Announces each connection to a database file by locking one of 64 slot bytes in a lock file
 * beside it and writing a record at that slot's index. Other copies are listed by testing those
 * bytes through a second descriptor. A Presence keeps its descriptor, and so its slot, for its
 * whole life. otherCopies opens and closes a descriptor of its own. RestoreLock uses the same file
 * with a separate byte. A record is read only when its slot byte is held, so the stale record of
 * an ended copy is ignored.
 */
#include "Presence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace data {

namespace {

// Slot i owns the record at bytes i*128 to i*128+127 and the lock byte kSlotByte+i; the 64 records
// fill the first 8192 bytes, far below kRestoreByte.
constexpr int kSlots = 64;
constexpr qint64 kRecordSize = 128;
// Lock bytes lie past the records (locks beyond the end of a file are allowed
// everywhere); on Windows a locked range cannot be read, so they must not
// cover the records.
constexpr qint64 kRestoreByte = 1 << 20;
// Slot bytes follow the restore byte: slot 0 locks byte 1048577 and slot 63 locks byte 1048640, so
// no slot lock touches the restore lock.
constexpr qint64 kSlotByte = kRestoreByte + 1;
const char kSeparator = '\x1f';

QString presencePath(const QString& databaseFile)
{
    return QFileInfo(databaseFile).absoluteDir().filePath(Presence::fileName());
}

QString thisComputer()
{
    const QString host = QSysInfo::machineHostName();
    // A host that reports no name is recorded as "?".
    return host.isEmpty() ? QStringLiteral("?") : host;
}

QString thisUser()
{
    // USER is the Unix variable and USERNAME the Windows one; when neither is set, the user field
    // is written empty.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}

// One open descriptor of the presence file, with its own locks: OFD locks on
// Linux and handle locks on Windows both belong to the open file, so two
// connections of one process hold two slots, and closing one keeps the other's.
class LockFile
{
public:
    explicit LockFile(const QString& path)
    {
#ifdef Q_OS_WIN
        // The three share modes let every copy open the file while others hold it, and OPEN_ALWAYS
        // creates it when it is missing; on failure m_h stays null, which isOpen() reports.
        m_h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
            GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_h == INVALID_HANDLE_VALUE)
            m_h = nullptr;
#else
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Every user of the office's computers writes a slot of it, whatever
        // the creator's umask.
        if (m_fd >= 0)
            ::fchmod(m_fd, 0666);
#endif
    }
    ~LockFile()
    {
#ifdef Q_OS_WIN
        if (m_h)
            CloseHandle(m_h);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool isOpen() const
    {
#ifdef Q_OS_WIN
        return m_h != nullptr;
#else
        return m_fd >= 0;
#endif
    }

    // Takes the byte at `offset` for this descriptor, without waiting.
    bool tryLock(qint64 offset)
    {
#ifdef Q_OS_WIN
        OVERLAPPED ov = {};
        ov.Offset = DWORD(offset & 0xffffffff);
        ov.OffsetHigh = DWORD(offset >> 32);
        return LockFileEx(m_h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) != 0;
#else
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = 1;
#ifdef F_OFD_SETLK
        // OFD locks are tried first. EINVAL means the system lacks the command, so this descriptor
        // uses per-process locks from then on; any other error is taken to mean the byte is held.
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINVAL)
            return false;
        m_processLocks = true;
#endif
        return ::fcntl(m_fd, F_SETLK, &fl) == 0;
#endif
    }

    void unlock(qint64 offset)
    {
#ifdef Q_OS_WIN
        OVERLAPPED ov = {};
        ov.Offset = DWORD(offset & 0xffffffff);
        ov.OffsetHigh = DWORD(offset >> 32);
        UnlockFileEx(m_h, 0, 1, 0, &ov);
#else
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = 1;
#ifdef F_OFD_SETLK
        if (!m_processLocks) {
            ::fcntl(m_fd, F_OFD_SETLK, &fl);
            return;
        }
#endif
        ::fcntl(m_fd, F_SETLK, &fl);
#endif
    }

    // Whether another descriptor (of this process or another) holds the byte.
    bool heldElsewhere(qint64 offset)
    {
#ifdef Q_OS_WIN
        // A fresh handle cannot lock a byte that another handle holds, so taking the byte and
        // releasing it at once tests it.
        if (!tryLock(offset))
            return true;
        unlock(offset);
        return false;
#else
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = 1;
#ifdef F_OFD_GETLK
        // F_OFD_GETLK sets l_type to F_UNLCK when no other open file's lock conflicts; l_type is
        // set back before falling through to the process-lock query.
        if (::fcntl(m_fd, F_OFD_GETLK, &fl) == 0)
            return fl.l_type != F_UNLCK;
        fl.l_type = F_WRLCK;
#endif
        // Process locks (systems without OFD locks): only other processes' are
        // seen, and taking and releasing the byte here would release this
        // process's own slot.
        return ::fcntl(m_fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
#endif
    }

    bool write(qint64 offset, const QByteArray& bytes)
    {
#ifdef Q_OS_WIN
        OVERLAPPED ov = {};
        ov.Offset = DWORD(offset & 0xffffffff);
        ov.OffsetHigh = DWORD(offset >> 32);
        DWORD written = 0;
        return WriteFile(m_h, bytes.constData(), DWORD(bytes.size()), &written, &ov) && written == DWORD(bytes.size());
#else
        return ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), off_t(offset)) == bytes.size();
#endif
    }

    QByteArray read(qint64 offset, qint64 size)
    {
        QByteArray bytes(size, '\0');
#ifdef Q_OS_WIN
        OVERLAPPED ov = {};
        ov.Offset = DWORD(offset & 0xffffffff);
        ov.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(m_h, bytes.data(), DWORD(size), &got, &ov))
            got = 0;
        bytes.truncate(int(got));
#else
        const ssize_t got = ::pread(m_fd, bytes.data(), size_t(size), off_t(offset));
        // On an error, or past the end of the file, the array is cut to what was read, possibly
        // nothing; parseRecord then leaves the Copy at its defaults.
        bytes.truncate(got > 0 ? qsizetype(got) : 0);
#endif
        return bytes;
    }

private:
#ifdef Q_OS_WIN
    HANDLE m_h = nullptr;
#else
    int m_fd = -1;
    bool m_processLocks = false;
#endif
};

// Reads up to the newline, so the zero padding is ignored. With fewer than four fields, as in a
// zeroed or empty record, it gives empty names, pid 0 and an invalid time.
Presence::Copy parseRecord(const QByteArray& record)
{
    Presence::Copy c;
    const QByteArray text = record.left(record.indexOf('\n'));
    const QList<QByteArray> f = text.split(kSeparator);
    if (f.size() >= 4) {
        c.computer = QString::fromUtf8(f.at(0));
        c.user = QString::fromUtf8(f.at(1));
        c.pid = f.at(2).toLongLong();
        c.since = QDateTime::fromString(QString::fromLatin1(f.at(3)), Qt::ISODate);
    }
    return c;
}

} // namespace

struct Presence::Handle
{
    LockFile file;
    int slot = -1;
    explicit Handle(const QString& path)
        : file(path)
    {
    }
};

struct Presence::RestoreLock::Handle
{
    LockFile file;
    explicit Handle(const QString& path)
        : file(path)
    {
    }
};

// Tries slots 0 to 63 in order and keeps the first byte it can lock. When every slot is held, or
// the file cannot be opened, slot stays -1 and nothing is thrown.
Presence::Presence(const QString& databaseFile)
    : m_handle(std::make_unique<Handle>(presencePath(databaseFile)))
{
    if (!m_handle->file.isOpen())
        return;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_handle->file.tryLock(kSlotByte + i))
            continue;
        m_handle->slot = i;
        // The computer is cut to 48 bytes and the user to 32. The record is then cut or
        // zero-padded to exactly 128 bytes, so the write covers the whole slot and leaves no tail
        // of an older, longer record.
        QByteArray record = thisComputer().toUtf8().left(48) + kSeparator + thisUser().toUtf8().left(32) + kSeparator
            + QByteArray::number(QCoreApplication::applicationPid()) + kSeparator
            + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
        record = record.left(kRecordSize);
        record.append(QByteArray(kRecordSize - record.size(), '\0'));
        m_handle->file.write(i * kRecordSize, record);
        return;
    }
}

Presence::~Presence() = default;

bool Presence::announced() const
{
    return m_handle && m_handle->slot >= 0;
}

// Opens its own descriptor, so where this process's own slot locks can be seen they look held like
// any other; the pid and computer check drops them.
QList<Presence::Copy> Presence::otherCopies(const QString& databaseFile)
{
    QList<Copy> copies;
    const QString path = presencePath(databaseFile);
    // Checked first because opening a LockFile would create the file; with no file, no copy has
    // announced itself.
    if (!QFileInfo::exists(path))
        return copies;
    LockFile file(path);
    if (!file.isOpen())
        return copies;
    const QString me = thisComputer();
    const qint64 pid = QCoreApplication::applicationPid();
    for (int i = 0; i < kSlots; ++i) {
        if (!file.heldElsewhere(kSlotByte + i))
            continue;
        Copy c = parseRecord(file.read(i * kRecordSize, kRecordSize));
        if (c.pid == pid && c.computer == me)
            continue; // a connection of this very process
        copies.append(c);
    }
    return copies;
}

// Counts every copy but names each computer once, in first-seen order. Copies on RECEPCAO,
// RECEPCAO and CAIXA give "3 cópias (RECEPCAO, CAIXA)"; an empty list gives "0 cópias" without
// parentheses.
QString Presence::describe(const QList<Copy>& copies)
{
    QStringList computers;
    for (const Copy& c : copies) {
        const QString name = c.computer.isEmpty() ? QStringLiteral("computador desconhecido") : c.computer;
        if (!computers.contains(name))
            computers.append(name);
    }
    const QString count
        = copies.size() == 1 ? QStringLiteral("1 cópia") : QStringLiteral("%1 cópias").arg(copies.size());
    return computers.isEmpty() ? count : count + QStringLiteral(" (") + computers.join(QStringLiteral(", ")) + ')';
}

Presence::RestoreLock::RestoreLock(const QString& databaseFile)
    : m_handle(std::make_unique<Handle>(presencePath(databaseFile)))
{
    // A lock file that cannot be opened counts as acquired. Otherwise the restore byte is locked
    // without waiting and stays locked by this handle until the RestoreLock is destroyed and its
    // descriptor closed.
    m_acquired = !m_handle->file.isOpen() || m_handle->file.tryLock(kRestoreByte);
}

Presence::RestoreLock::~RestoreLock() = default;

} // namespace data
