#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

// Codes without a case, Success (33) among them, fall to the default and give an empty string,
// which callers take as nothing to show.
QString Shell::errorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("Arquivo Especificado não foi encontrado!");
    case 3:
        return QStringLiteral("Arquivo Especificado não foi encontrado no Caminho Descrito!");
    case 5:
        return QStringLiteral("Windows 98/2000/XP only: The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("Windows 98/2000/XP only: There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given filename extension.");
    case 32:
        return QStringLiteral("Windows 98/2000/XP only: The specified dynamic-link library was not found.");
    default:
        return {};
    }
}

namespace {

// A one-letter scheme, such as the drive letter in "C:/dir/file", is rejected so that Windows
// paths take the file route.
bool looksLikeUrl(const QString& target)
{
    const QUrl u(target);
    return u.isValid() && u.scheme().size() > 1 && !QFileInfo(target).isAbsolute();
}

} // namespace

int SystemShell::open(const QString& target)
{
    // Surrounding blanks are dropped before classifying; an empty target reports 2, file not
    // found.
    const QString t = target.trimmed();
    if (t.isEmpty())
        return 2;
    QUrl url;
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        url = QUrl(QStringLiteral("http://") + t);
    } else if (looksLikeUrl(t)) {
        url = QUrl(t);
    } else {
        // Native separators are converted so both "C:\dir\f.doc" and "/dir/f.doc" resolve; a
        // missing "/tmp/a.txt" gives 2 when /tmp exists, while a missing "/none/a.txt" gives 3.
        const QFileInfo fi(QDir::fromNativeSeparators(t));
        if (!fi.exists())
            return fi.absoluteDir().exists() ? 2 : 3;
        if (!fi.isReadable())
            return 5;
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    }
    // A refusal from the launcher on any route, the file route included, is reported as 31.
    return QDesktopServices::openUrl(url) ? Success : 31;
}

// Arguments go over as a list, so blanks inside one argument are kept; the result only says
// whether the process started.
bool SystemShell::startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

} // namespace platform
