/*
 * Reads a file the user chooses, or writes a given one, always whole. Each failure is reported in
 * a warning under the caller's title, with the native path and the device's error string, so
 * callers only need to test for an empty optional or false.
 */
#include "ArquivosTroca.h"

#include "UiKit.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace agenda {

std::optional<QByteArray> lerArquivoEscolhido(const QString& pergunta, const QString& filtro, const QString& titulo)
{
    const QString caminho = platform::fileDialogs().openFile(pergunta, pastaDocumentos(), filtro);
    // An empty path means the user cancelled; nothing is shown.
    if (caminho.isEmpty())
        return std::nullopt;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::messages().warning(QStringLiteral("Não foi possível ler o arquivo\r%1\r\r%2")
                                         .arg(QDir::toNativeSeparators(caminho), f.errorString()),
            titulo);
        return std::nullopt;
    }
    return f.readAll();
}

bool gravarArquivoInteiro(const QString& caminho, const QByteArray& conteudo, const QString& titulo)
{
    QSaveFile f(caminho);
    // The checks short-circuit: a failed open skips the write, and a short write skips commit, so
    // QSaveFile discards its temporary file and the target is left as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        platform::messages().warning(QStringLiteral("Não foi possível gravar o arquivo\r%1\r\r%2")
                                         .arg(QDir::toNativeSeparators(caminho), f.errorString()),
            titulo);
        return false;
    }
    return true;
}

} // namespace agenda
