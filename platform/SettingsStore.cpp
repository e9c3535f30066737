/*
 * Implements the settings stores behind one interface. The base class builds readOrCreate and the
 * string and bool reads on the virtual value and setValue. FileSettingsStore opens a new QSettings
 * on every call: the registry on Windows, an INI file elsewhere. It finds groups and names
 * whatever their capitals, and turns QSettings errors into SettingsError. MemorySettingsStore
 * keeps maps keyed by lowercased names, and throws on demand through failReads and failWrites.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

QString SettingsStore::readOrCreate(const QString& name, const QString& defaultValue, const QString& subkey)
{
    // Only a missing name is created; a stored empty value is returned as it is.
    if (auto v = value(name, subkey))
        return *v;
    setValue(name, defaultValue, subkey);
    return defaultValue;
}

QString SettingsStore::readString(const QString& name, const QString& defaultValue, const QString& subkey) const
{
    return value(name, subkey).value_or(defaultValue);
}

bool SettingsStore::readBool(const QString& name, bool defaultValue, const QString& subkey) const
{
    const auto v = value(name, subkey);
    // Missing or empty gives the default. Any other text is true only for "1", "true", "-1", "s"
    // or "sim", so "0" or "não" gives false.
    if (!v || v->isEmpty())
        return defaultValue;
    const QString t = v->trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("s")
        || t == QLatin1String("sim");
}

void SettingsStore::writeBool(const QString& name, bool value, const QString& subkey)
{
    setValue(name, value ? QStringLiteral("1") : QStringLiteral("0"), subkey);
}

// ---------------------------------------------------------------------------

namespace {

#ifdef Q_OS_WIN
const QSettings::Format kFormat = QSettings::NativeFormat;
#else
const QSettings::Format kFormat = QSettings::IniFormat;
#endif

// Subkey names are compared without regard to case, like value names.
QString groupFor(QSettings& s, const QString& subkey)
{
    // An existing group in other capitals is reused, so "AGENDA" serves "agenda". Otherwise the
    // subkey as given names the group.
    if (subkey.isEmpty())
        return {};
    const QStringList groups = s.childGroups();
    for (const QString& g : groups)
        if (g.compare(subkey, Qt::CaseInsensitive) == 0)
            return g;
    return subkey;
}

// QSettings is case-sensitive on INI files; find the stored spelling of a name.
QString storedName(QSettings& s, const QString& name)
{
    // Empty means the name is not stored in the current group.
    const QStringList keys = s.childKeys();
    for (const QString& k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

void checkStatus(const QSettings& s, const QString& path, const char* what)
{
    // `what` names the operation in the message; any other status passes.
    if (s.status() == QSettings::AccessError)
        throw SettingsError(QStringLiteral("Sem acesso ao arquivo de configurações (%1): %2")
                                .arg(QString::fromLatin1(what), path)
                                .toStdString());
    if (s.status() == QSettings::FormatError)
        throw SettingsError(QStringLiteral("Arquivo de configurações inválido: %1").arg(path).toStdString());
}

void checkReadable(const QString& path)
{
#ifndef Q_OS_WIN
    const QFileInfo fi(path);
    // An existing path that is a folder or unreadable throws a read error before QSettings opens
    // it. A missing file passes.
    if (fi.exists() && (!fi.isFile() || !fi.isReadable()))
        throw SettingsError(
            QStringLiteral("Sem acesso ao arquivo de configurações (leitura): %1").arg(path).toStdString());
#else
    Q_UNUSED(path);
#endif
}

} // namespace

// An empty path selects defaultPath().
FileSettingsStore::FileSettingsStore(QString path)
    : m_path(path.isEmpty() ? defaultPath() : std::move(path))
{
}

QString FileSettingsStore::defaultPath()
{
#ifdef Q_OS_WIN
    // With NativeFormat this path is a registry key of the current user.
    return QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\DIZ3");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoAgenda/DIZ3.ini");
#endif
}

std::optional<QString> FileSettingsStore::value(const QString& name, const QString& subkey) const
{
    checkReadable(m_path);
    // No QSettings outlives a call; each call opens the store at m_path again.
    QSettings s(m_path, kFormat);
    checkStatus(s, m_path, "leitura");
    s.beginGroup(groupFor(s, subkey));
    const QString key = storedName(s, name);
    if (key.isEmpty())
        return std::nullopt;
    const QVariant v = s.value(key);
    // An unquoted "a,b" in a hand-edited INI file reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void FileSettingsStore::setValue(const QString& name, const QString& value, const QString& subkey)
{
    checkReadable(m_path);
#ifndef Q_OS_WIN
    // Creates the INI file's folder, so the first write has somewhere to go.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
#endif
    QSettings s(m_path, kFormat);
    checkStatus(s, m_path, "leitura");
    s.beginGroup(groupFor(s, subkey));
    const QString existing = storedName(s, name);
    // Writing "aniv" over a stored "Aniv" replaces that value instead of adding a second key.
    s.setValue(existing.isEmpty() ? name : existing, value);
    s.endGroup();
    // The flush happens at once, so the status check after it sees write errors and the next
    // call's QSettings reads the new value.
    s.sync();
    checkStatus(s, m_path, "gravação");
}

void FileSettingsStore::remove(const QString& name, const QString& subkey)
{
    checkReadable(m_path);
    QSettings s(m_path, kFormat);
    s.beginGroup(groupFor(s, subkey));
    const QString existing = storedName(s, name);
    if (!existing.isEmpty())
        s.remove(existing);
    s.endGroup();
    s.sync();
    checkStatus(s, m_path, "gravação");
}

QStringList FileSettingsStore::names(const QString& subkey) const
{
    checkReadable(m_path);
    QSettings s(m_path, kFormat);
    checkStatus(s, m_path, "leitura");
    s.beginGroup(groupFor(s, subkey));
    // Returns the stored spellings of the group's value names, not its subgroups.
    return s.childKeys();
}

// ---------------------------------------------------------------------------

std::optional<QString> MemorySettingsStore::value(const QString& name, const QString& subkey) const
{
    if (failReads)
        throw SettingsError("Falha simulada de leitura das configurações");
    // Both map levels use lowercased names, so lookups ignore capitals. The top level uses the
    // empty subkey.
    const auto g = m_data.find(subkey.toLower());
    if (g == m_data.end())
        return std::nullopt;
    const auto e = g->second.find(name.toLower());
    if (e == g->second.end())
        return std::nullopt;
    return e->second.value;
}

void MemorySettingsStore::setValue(const QString& name, const QString& value, const QString& subkey)
{
    if (failWrites)
        throw SettingsError("Falha simulada de gravação das configurações");
    auto& entry = m_data[subkey.toLower()][name.toLower()];
    // The first spelling written is kept for names(): setValue("Aniv") then setValue("ANIV") still
    // lists "Aniv".
    if (entry.name.isEmpty())
        entry.name = name;
    entry.value = value;
}

void MemorySettingsStore::remove(const QString& name, const QString& subkey)
{
    if (failWrites)
        throw SettingsError("Falha simulada de gravação das configurações");
    // A missing group or name is ignored; an emptied group stays in the map.
    auto g = m_data.find(subkey.toLower());
    if (g != m_data.end())
        g->second.erase(name.toLower());
}

QStringList MemorySettingsStore::names(const QString& subkey) const
{
    if (failReads)
        throw SettingsError("Falha simulada de leitura das configurações");
    QStringList out;
    const auto g = m_data.find(subkey.toLower());
    if (g != m_data.end())
        for (const auto& [k, e] : g->second)
            out << e.name;
    return out;
}

} // namespace platform
