#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// LibreOffice run headless as an independent reader and writer of documents.
// Each instance has its own profile in a temporary folder, so a run never
// meets the user's LibreOffice or another test's; tests that use it hold the
// CTest resource lock "libreoffice", so two never run at once.
namespace rtftest {

class LibreOffice
{
public:
    LibreOffice()
        : m_programa(QStandardPaths::findExecutable(QStringLiteral("soffice")))
    {
    }

    bool disponivel() const { return !m_programa.isEmpty() && m_pasta.isValid(); }
    QString pasta() const { return m_pasta.path(); }

    // Converts the file into the folder "saida" of the temporary folder, with
    // the output filter (e.g. "html", "rtf", "txt:Text (encoded):UTF8") and an
    // optional import filter. Returns the path of the result, empty on failure
    // (with the reason in erro).
    QString converter(const QString& entrada, const QString& filtroSaida, const QString& filtroEntrada,
        const QString& extensao, QString* erro)
    {
        const QString saida = m_pasta.filePath(QStringLiteral("saida"));
        QDir().mkpath(saida);
        QStringList args { QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(m_pasta.filePath(QStringLiteral("perfil"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--norestore") };
        if (!filtroEntrada.isEmpty())
            args << QStringLiteral("--infilter=") + filtroEntrada;
        args << QStringLiteral("--convert-to") << filtroSaida << QStringLiteral("--outdir") << saida << entrada;
        const QString resultado
            = saida + QLatin1Char('/') + QFileInfo(entrada).completeBaseName() + QLatin1Char('.') + extensao;
        QFile::remove(resultado);
        QProcess p;
        p.start(m_programa, args);
        // A limit only against a hung converter; a normal run takes seconds.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            *erro = QStringLiteral("LibreOffice não terminou");
            return {};
        }
        if (!QFileInfo::exists(resultado)) {
            *erro = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
            return {};
        }
        return resultado;
    }

private:
    QString m_programa;
    QTemporaryDir m_pasta;
};

} // namespace rtftest
