#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The MIME form of one message: UTF-8 text in quoted-printable, headers in
// RFC 2047 encoded words, an optional attachment in base64. Window-free.
namespace email {

struct Mensagem
{
    QString remetente; // address
    QString nomeRemetente;
    QString destinatario;
    QString assunto;
    QStringList linhas; // the body
    QString anexo; // path of the file to attach; empty for none
};

// The message as sent. `agora` gives the Date header (with its offset from UTC).
// Returns false with the reason in `erro` when the attachment cannot be read.
bool montarMime(const Mensagem& m, const QDateTime& agora, QByteArray& saida, QString& erro);

// A header value as one or more encoded words when it is not plain ASCII.
QByteArray palavraCodificada(const QString& texto);
// Quoted-printable of UTF-8 text, lines ending in CRLF, none longer than 76.
QByteArray quotedPrintable(const QString& texto);

} // namespace email
