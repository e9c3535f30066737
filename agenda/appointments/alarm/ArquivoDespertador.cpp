/*
 * Converts the alarm record to and from its fixed 22-byte layout and keeps it in one file: ler
 * reads the first record, creating an empty file when there is none, and gravar replaces the whole
 * file. Each text sits in an 11-byte slot, a length byte and then up to 10 Latin-1 bytes, with the
 * date at offset 0 and the time at offset 11. Failures of the folder, the file or the layout all
 * surface as ErroArquivo.
 */
#include "ArquivoDespertador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace despertador {

namespace {

void gravarTexto(QByteArray& destino, int inicio, const QString& texto)
{
    // Characters outside Latin-1 are lost in the conversion, and the slot bytes past the text's
    // length keep the zero bytes the record was created with.
    const QByteArray bytes = texto.toLatin1().left(kTamanhoTexto);
    destino[inicio] = char(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        destino[inicio + 1 + i] = bytes[i];
}

QString lerTexto(const QByteArray& origem, int inicio)
{
    // Read as unsigned, so a byte above 127 counts as a large length and is refused instead of
    // turning negative.
    const int tamanho = quint8(origem[inicio]);
    if (tamanho > kTamanhoTexto)
        throw ErroArquivo(QStringLiteral("registro inválido"));
    return QString::fromLatin1(origem.constData() + inicio + 1, tamanho);
}

} // namespace

QByteArray gravarRegistro(const Registro& registro)
{
    QByteArray bytes(kTamanhoRegistro, '\0');
    gravarTexto(bytes, 0, registro.data);
    gravarTexto(bytes, 1 + kTamanhoTexto, registro.hora);
    return bytes;
}

Registro lerRegistro(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (bytes.size() < kTamanhoRegistro)
        throw ErroArquivo(QStringLiteral("registro incompleto"));
    Registro r;
    r.data = lerTexto(bytes, 0);
    r.hora = lerTexto(bytes, 1 + kTamanhoTexto);
    return r;
}

QString caminhoPadrao()
{
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dados).filePath(QStringLiteral("TarvoAgenda/tvgdesp.dat"));
}

ArquivoDespertador::ArquivoDespertador(QString caminho)
    : m_caminho(std::move(caminho))
{
}

Registro ArquivoDespertador::ler() const
{
    if (!QFileInfo::exists(m_caminho)) {
        esvaziar();
        return {};
    }
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(f.errorString());
    // Only the first 22 bytes are read; an empty file gives an empty record, and 1 to 21 bytes
    // throw.
    return lerRegistro(f.read(kTamanhoRegistro));
}

void ArquivoDespertador::gravar(const Registro& registro) const
{
    const QFileInfo info(m_caminho);
    if (!QDir().mkpath(info.absolutePath()))
        throw ErroArquivo(QStringLiteral("a pasta %1 não pôde ser criada").arg(info.absolutePath()));
    // Written aside and renamed: an interrupted write never leaves half a record.
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(f.errorString());
    const QByteArray bytes = gravarRegistro(registro);
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw ErroArquivo(f.errorString());
}

} // namespace despertador
