#pragma once

#include "agenda/core/data/Connection.h"

#include <QList>
#include <QString>

namespace agenda::backup {

// One backup folder (a row of BKP).
struct PastaBackup
{
    qint64 codigo = 0; // COD_BKP
    QString caminho; // CAMINHO, as typed
    QString status; // STATUS: "dd/mm/yy ÀS hh:mm:ss", "Falhou" or empty
};

// The only code that writes BKP. Every function throws data::DbError.
namespace BackupDb {

QList<PastaBackup> listar(data::Connection& con);
qint64 incluir(data::Connection& con, const QString& caminho);
void excluir(data::Connection& con, qint64 codigo);
void gravarStatus(data::Connection& con, qint64 codigo, const QString& status);

} // namespace BackupDb
} // namespace agenda::backup
