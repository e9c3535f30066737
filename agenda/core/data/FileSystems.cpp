/*
 * Finds which file system holds a path by reading the kernel's mount table (/proc/self/mountinfo,
 * or text passed in instead) and choosing the longest mount point that covers the path, then
 * judges whether that type's locks reach other computers. unsafeFileSystemOf reads the table once
 * and checks the database's folder, its real file and that file's folder against the same text.
 * unsafeFolderText words the refusal for the folder it reports.
 */
#include "FileSystems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace data::fs {

namespace {

// mountinfo escapes spaces and a few other bytes as \ooo.
QString unescape(const QString& field)
{
    // A backslash followed by three octal digits becomes one character: "my\040disk" gives "my
    // disk". A backslash without three readable digits after it is kept as it is.
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

QString fileSystemType(const QString& path, const QString& mountInfo)
{
    // An empty table argument means the running system's table; if that cannot be read, the type
    // is empty.
    QString table = mountInfo;
    if (table.isEmpty()) {
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        table = QString::fromUtf8(f.readAll());
    }
    QFileInfo fi(path);
    // canonicalFilePath follows links but is empty for a path that does not exist, so a missing
    // path is only made absolute and cleaned; the check below also covers a canonical lookup that
    // fails.
    QString target = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    if (target.isEmpty())
        target = QDir::cleanPath(fi.absoluteFilePath());

    QString bestMount;
    QString bestType;
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const QStringList f = line.split(QLatin1Char(' '));
        // The number of optional fields varies, so the type is taken as the field after the lone
        // "-" rather than at a fixed place, while the mount point is always the fifth field.
        const int dash = f.indexOf(QStringLiteral("-"));
        if (f.size() < 5 || dash < 0 || dash + 1 >= f.size())
            continue;
        const QString mount = unescape(f.at(4));
        // A mount covers the target when it equals it or is a directory prefix of it: "/home"
        // covers "/home/doc" but not "/homework", and "/" already ends in a slash, so it covers
        // every path.
        const bool covers
            = target == mount || target.startsWith(mount.endsWith(QLatin1Char('/')) ? mount : mount + QLatin1Char('/'));
        // The last of equally long mounts is the one on top.
        if (covers && mount.size() >= bestMount.size()) {
            // For "/home/doc" with "/" on ext4 and "/home" on nfs4, "/home" is longer, so nfs4 is
            // kept.
            bestMount = mount;
            bestType = f.at(dash + 1);
        }
    }
    // Empty when no line covers the path.
    return bestType;
}

bool locksUnsafeAcrossComputers(const QString& type)
{
    // "fuseblk" is a local disk through FUSE (NTFS, exFAT): one computer, real locks.
    if (type.startsWith(QLatin1String("fuse.")))
        return true;
    static const QStringList unsafe = { QStringLiteral("fuse"), QStringLiteral("davfs"), QStringLiteral("9p"),
        QStringLiteral("vboxsf"), QStringLiteral("afpfs"), QStringLiteral("ncpfs") };
    return unsafe.contains(type);
}

QString unsafeFileSystemOf(const QString& databaseFile, QString* where, const QString& mountInfo)
{
    QString table = mountInfo;
    if (table.isEmpty()) {
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        table = QString::fromUtf8(f.readAll());
    }
    const QFileInfo given(databaseFile);
    const QFileInfo folder(given.absolutePath());
    // The folder is checked even when the file does not exist yet, since a new database and its
    // journal would be written there.
    QStringList places { folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath() };
    const QString real = given.exists() ? given.canonicalFilePath() : QString();
    if (!real.isEmpty())
        places << real << QFileInfo(real).absolutePath();
    for (const QString& place : std::as_const(places)) {
        const QString type = fileSystemType(place, table);
        if (locksUnsafeAcrossComputers(type)) {
            // A hit on the real file itself is reported as the file's folder, so the message
            // always names a folder.
            if (where)
                *where = place == real ? QFileInfo(real).absolutePath() : place;
            return type;
        }
    }
    return {};
}

QString unsafeFolderText(const QString& folder, const QString& type)
{
    return QStringLiteral("A pasta %1 está num sistema de arquivos de rede (%2) cujos bloqueios não valem entre "
                          "computadores: duas agendas gravando nela ao mesmo tempo perderiam e danificariam dados. "
                          "O banco de dados não foi aberto.\r\rCompartilhe a pasta por SMB (Windows) ou NFS com "
                          "bloqueios, ou use um servidor PostgreSQL para o escritório.")
        .arg(QDir::toNativeSeparators(folder), type);
}

} // namespace data::fs
