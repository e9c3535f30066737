/*
 * Tests how folders are classed by the file system that holds them, using Linux mount tables
 * passed in as text so results do not depend on the machine's own mounts. The first pair finds the
 * mount type for a path, the second decides which types are refused for a shared database, and the
 * third resolves symbolic links on real files in a temporary folder before checking. Each data
 * slot builds named rows that QtTest feeds, one at a time, to the slot of the same name without
 * the suffix.
 */
#include "agenda/core/data/FileSystems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstFileSystems : public QObject
{
    Q_OBJECT
private slots:
    void typeOfTheMountHoldingAFolder_data();
    void typeOfTheMountHoldingAFolder();
    void foldersRefusedForSharing_data();
    void foldersRefusedForSharing();
    void theRealFileIsChecked_data();
    void theRealFileIsChecked();
};

namespace {
// A mount table as Linux writes it: a local root, a share over sshfs mounted
// on top of a folder of it, an SMB share, and a folder with a space in its name.
const QString kMounts
    = QStringLiteral("22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                     "40 22 0:45 / /srv/agenda rw,nosuid shared:30 - fuse.sshfs escritorio:/dados rw,user_id=0\n"
                     "41 22 0:46 / /mnt/servidor rw,relatime shared:31 - cifs //servidor/agenda rw,vers=3.0\n"
                     "42 22 0:47 / /mnt/minha\\040pasta rw shared:32 - nfs4 srv:/x rw\n"
                     "43 22 8:17 / /media/pendrive rw - fuseblk /dev/sdb1 rw\n");
} // namespace

void TstFileSystems::typeOfTheMountHoldingAFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    // No deeper mount point is a prefix of this path, so the root entry answers.
    QTest::newRow("the root") << "/home/ana/agenda"
                              << "ext4";
    // Both / and /srv/agenda contain this path; the expected type needs the deeper mount point to
    // win.
    QTest::newRow("inside the sshfs share") << "/srv/agenda/TV_AGENDA.MDB"
                                            << "fuse.sshfs";
    QTest::newRow("the share itself") << "/srv/agenda"
                                      << "fuse.sshfs";
    // /srv/agenda is a string prefix of /srv/agenda2 but not a folder prefix, so the match must
    // end at a path separator and this falls back to the root.
    QTest::newRow("a sibling with the same prefix") << "/srv/agenda2/x"
                                                    << "ext4";
    QTest::newRow("an SMB share") << "/mnt/servidor/pasta"
                                  << "cifs";
    // The mount table writes the space as the octal escape \040, so the path with a real space
    // only matches if the table's mount points are unescaped.
    QTest::newRow("a mount point with a space") << "/mnt/minha pasta/a"
                                                << "nfs4";
}

void TstFileSystems::typeOfTheMountHoldingAFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    QCOMPARE(data::fs::fileSystemType(path, kMounts), type);
}

void TstFileSystems::foldersRefusedForSharing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("refused");
    QTest::newRow("sshfs") << "fuse.sshfs" << true;
    QTest::newRow("rclone") << "fuse.rclone" << true;
    QTest::newRow("GNOME's network folders") << "fuse.gvfsd-fuse" << true;
    QTest::newRow("WebDAV") << "davfs" << true;
    QTest::newRow("VirtualBox shared folder") << "vboxsf" << true;
    // fuseblk also goes through FUSE but is a local disk, so it is allowed while the FUSE network
    // types above are refused.
    QTest::newRow("a local NTFS disk through FUSE") << "fuseblk" << false;
    QTest::newRow("SMB") << "cifs" << false;
    QTest::newRow("NFS") << "nfs4" << false;
    QTest::newRow("local disk") << "ext4" << false;
    // An empty type, as for an unknown mount, is not refused.
    QTest::newRow("unknown") << "" << false;
}

void TstFileSystems::foldersRefusedForSharing()
{
    QFETCH(QString, type);
    QFETCH(bool, refused);
    QCOMPARE(data::fs::locksUnsafeAcrossComputers(type), refused);
    // The warning text is checked only for refused types, and it must point to PostgreSQL.
    if (refused)
        QVERIFY(data::fs::unsafeFolderText(QStringLiteral("/srv/agenda"), type).contains(QStringLiteral("PostgreSQL")));
}

void TstFileSystems::theRealFileIsChecked_data()
{
    QTest::addColumn<QString>("open"); // the path the agenda is given, inside the test folder
    QTest::addColumn<QString>("refusedType");
    QTest::addColumn<QString>("refusedFolder"); // inside the test folder
    QTest::newRow("a file on the local disk") << "local/TV_AGENDA.MDB"
                                              << ""
                                              << "";
    QTest::newRow("a file on the sshfs share") << "remoto/TV_AGENDA.MDB"
                                               << "fuse.sshfs"
                                               << "remoto";
    // The link itself is in a local folder, but its target is on the share, so the share's folder
    // is reported.
    QTest::newRow("a local link to a file on the share") << "ligacao/TV_AGENDA.MDB"
                                                         << "fuse.sshfs"
                                                         << "remoto";
    QTest::newRow("a local link to the share's folder") << "pasta-ligada/TV_AGENDA.MDB"
                                                        << "fuse.sshfs"
                                                        << "remoto";
    // The link sits on the share while its target is local; the path as opened is refused, and the
    // folder holding the link is the one reported.
    QTest::newRow("a link on the share to a local file") << "remoto/para-local/TV_AGENDA.MDB"
                                                         << "fuse.sshfs"
                                                         << "remoto/para-local";
    // The SMB share is not a refused type, so nothing is reported even though the link leads
    // there.
    QTest::newRow("a link to a file on the SMB share") << "para-smb/TV_AGENDA.MDB"
                                                       << ""
                                                       << "";
}

// A database file that is a symbolic link lives where the link leads: the
// engine locks and journals it there.
void TstFileSystems::theRealFileIsChecked()
{
    QFETCH(QString, open);
    QFETCH(QString, refusedType);
    QFETCH(QString, refusedFolder);
    QTemporaryDir tmp;
    // The temporary folder may itself lie behind a link; the canonical path keeps the mount points
    // written below equal to the resolved paths the check computes.
    const QDir root(QDir(tmp.path()).canonicalPath());
    for (const char* folder : { "local", "remoto", "smb", "ligacao", "remoto/para-local", "para-smb" })
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    // Opening for writing creates each file empty; the check only needs the files to exist.
    for (const char* file : { "local/TV_AGENDA.MDB", "remoto/TV_AGENDA.MDB", "smb/TV_AGENDA.MDB" }) {
        QFile f(root.filePath(QString::fromLatin1(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(root.filePath("remoto/TV_AGENDA.MDB"), root.filePath("ligacao/TV_AGENDA.MDB")));
    // A link to the whole folder, so the file path resolves through a folder link rather than a
    // file link.
    QVERIFY(QFile::link(root.filePath("remoto"), root.filePath("pasta-ligada")));
    QVERIFY(QFile::link(root.filePath("local/TV_AGENDA.MDB"), root.filePath("remoto/para-local/TV_AGENDA.MDB")));
    QVERIFY(QFile::link(root.filePath("smb/TV_AGENDA.MDB"), root.filePath("para-smb/TV_AGENDA.MDB")));
    // The test folder on a local disk, with an sshfs and an SMB share mounted inside it.
    const QString mounts = QStringLiteral("22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                                          "40 22 0:45 / %1 rw,nosuid shared:30 - fuse.sshfs escritorio:/dados rw\n"
                                          "41 22 0:46 / %2 rw,relatime shared:31 - cifs //servidor/agenda rw\n")
                               .arg(root.filePath("remoto"), root.filePath("smb"));
    // Filled with the folder the check blames; it is compared only when a type is refused.
    QString where;
    QCOMPARE(data::fs::unsafeFileSystemOf(root.filePath(open), &where, mounts), refusedType);
    if (!refusedType.isEmpty())
        QCOMPARE(where, root.filePath(refusedFolder));
}

QTEST_GUILESS_MAIN(TstFileSystems)
#include "tst_filesystems.moc"
