#pragma once

#include <QString>

namespace data::fs {

// The type of the file system holding `path` ("ext4", "nfs4", "cifs",
// "fuse.sshfs"...), as the mount table says; empty when it cannot be told
// (no mount table, another system). `mountInfo` is the text of
// /proc/self/mountinfo; empty reads the running system's.
QString fileSystemType(const QString& path, const QString& mountInfo = {});

// File systems whose locks are known not to reach the other computers that
// mount the same folder: SQLite's locking is only as good as the file
// system's, and two copies writing there lose and corrupt data. NFS and
// SMB/CIFS mounts with working locks are not on the list.
bool locksUnsafeAcrossComputers(const QString& fileSystemType);

// The unsafe file system type a database file would be used on, or empty:
// the folder as given, and the real file (a symbolic link followed to its
// end) with the real folder its journal is written in. A file that is a link
// into a network mount is on that mount, whatever folder holds the link.
// `where` receives the folder that is refused.
QString unsafeFileSystemOf(const QString& databaseFile, QString* where = nullptr, const QString& mountInfo = {});

// The refusal shown for such a folder.
QString unsafeFolderText(const QString& folder, const QString& fileSystemType);

} // namespace data::fs
