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

// The refusal shown for such a folder.
QString unsafeFolderText(const QString& folder, const QString& fileSystemType);

} // namespace data::fs
