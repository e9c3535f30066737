#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// The file that keeps an alarm that is on across restarts: fixed records of
// 22 bytes, of which only the first is used. A record holds two short texts
// of at most 10 characters, each stored as one length byte followed by 10
// character bytes: the alarm date ("dd/mm/yy") and time ("hh:mm:ss"). An
// empty file, or a first record whose date is empty, means no alarm is on.
namespace despertador {

// A file that cannot be read, written or understood.
class ErroArquivo : public std::runtime_error
{
public:
    explicit ErroArquivo(const QString& detalhe)
        : std::runtime_error(detalhe.toStdString())
        , m_detalhe(detalhe)
    {
    }
    QString detalhe() const { return m_detalhe; }

private:
    QString m_detalhe;
};

struct Registro
{
    QString data; // "dd/mm/yy"; empty: no alarm
    QString hora; // "hh:mm:ss"
};

constexpr int kTamanhoRegistro = 22;
constexpr int kTamanhoTexto = 10;

// The record's bytes. Texts longer than 10 characters are cut, as the format allows no more.
QByteArray gravarRegistro(const Registro& registro);
// The first record of the file's bytes; an empty file is an empty record.
// Throws ErroArquivo for a short record or a length above 10.
Registro lerRegistro(const QByteArray& bytes);

// The alarm file of the user: "tvgdesp.dat" in the agenda's folder of the
// user's data folder (on Linux $XDG_DATA_HOME, usually ~/.local/share).
QString caminhoPadrao();

class ArquivoDespertador
{
public:
    explicit ArquivoDespertador(QString caminho = caminhoPadrao());
    QString caminho() const { return m_caminho; }

    // The first record; a missing file is created with one empty record.
    // Throws ErroArquivo.
    Registro ler() const;
    // Replaces the file with one record. Throws ErroArquivo.
    void gravar(const Registro& registro) const;
    // One empty record: no alarm. Throws ErroArquivo.
    void esvaziar() const { gravar(Registro {}); }

private:
    QString m_caminho;
};

} // namespace despertador
