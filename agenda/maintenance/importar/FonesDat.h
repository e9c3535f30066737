#pragma once

#include "agenda/core/data/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace agenda::importar {

// One contact of the free edition's "fones.dat": fixed records of 521 bytes,
// each text a length byte followed by its Windows-1252 characters, filling the
// field's whole width.
struct ContatoFree
{
    QString nome, fone, endereco, obs, email, nascimento, cidade, bairro, cep;
};

constexpr int kTamanhoRegistroFree = 521;

// The record's contact, or nothing with the reason when a length byte runs
// past its field or the record is shorter than 521 bytes.
std::optional<ContatoFree> lerRegistroFree(const QByteArray& registro, QString* motivo = nullptr);

// The file to import: "fones.dat" of the program folder (any capitals); on
// Windows "C:\Tarvoagenda\fones.dat" first. Empty when there is none.
QString arquivoFonesDat();

struct ResultadoFree
{
    int lidos = 0; // records read, failed ones included
    int incluidos = 0;
};

// Adds one contact of the user per record ("Pessoal", the telephone as the
// second phone). A record that cannot be read or written adds nothing and is
// reported through falhou(record number from 1, reason); the loop goes on. A
// partial last record counts as a failed record.
ResultadoFree importarFree(data::Connection& con, int usuario, const QByteArray& conteudo,
    const std::function<void(int registro, const QString& motivo)>& falhou);

QString perguntaFree();
QString textoFalhaRegistroFree();
QString textoConcluidoFree(int lidos);
inline QString tituloFree()
{
    return QStringLiteral("Tarvo Agenda 3.5 Devo");
}

} // namespace agenda::importar
