/*
 * Reads contacts from the free edition's fixed-record file and writes them into the database in
 * use. lerRegistroFree decodes one record from the kCampos offsets and widths. importarFree slices
 * the file into records, maps each contact to column names, checks the birth date and hands the
 * row to contacts::db::importarContato. arquivoFonesDat finds the file, and the remaining
 * functions return the message texts shown around the import.
 */
#include "FonesDat.h"

#include "agenda/contacts/ContatosDb.h"
#include "agenda/maintenance/notas/Criptografia.h"
#include "platform/ProgramFolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace agenda::importar {

namespace {

// One text field: the byte at inicio holds the length, the characters follow it, and largura
// counts the length byte too.
struct Campo
{
    int inicio;
    int largura;
    // Member pointer to the ContatoFree string that receives the decoded text.
    QString ContatoFree::*destino;
};

// Offsets and widths of the record (the first 11 bytes are not read).
const Campo kCampos[] = {
    { 11, 41, &ContatoFree::nome },
    { 52, 36, &ContatoFree::fone },
    { 88, 51, &ContatoFree::endereco },
    { 139, 256, &ContatoFree::obs },
    { 395, 41, &ContatoFree::email },
    { 436, 11, &ContatoFree::nascimento },
    { 447, 31, &ContatoFree::cidade },
    { 478, 31, &ContatoFree::bairro },
    { 509, 12, &ContatoFree::cep },
};

} // namespace

std::optional<ContatoFree> lerRegistroFree(const QByteArray& registro, QString* motivo)
{
    if (registro.size() != kTamanhoRegistroFree) {
        if (motivo)
            *motivo
                = QStringLiteral("registro incompleto (%1 de %2 bytes)").arg(registro.size()).arg(kTamanhoRegistroFree);
        return std::nullopt;
    }
    ContatoFree c;
    for (const Campo& campo : kCampos) {
        // The length must fit in largura - 1. For nome (inicio 11, largura 41) that is up to 40
        // characters at bytes 12 to 51, ending where fone starts at 52. The last field, cep at 509
        // with 12 bytes, ends at 521, the record size.
        const int tamanho = static_cast<quint8>(registro.at(campo.inicio));
        if (tamanho > campo.largura - 1) {
            if (motivo)
                *motivo = QStringLiteral("tamanho de texto inválido na posição %1").arg(campo.inicio);
            return std::nullopt;
        }
        // A length byte of zero gives an empty string.
        c.*campo.destino = notas::deCp1252(registro.mid(campo.inicio + 1, tamanho));
    }
    return c;
}

QString arquivoFonesDat()
{
#ifdef Q_OS_WIN
    // This fixed path is checked only on Windows, and before the program folder.
    const QString antigo = QStringLiteral("C:/Tarvoagenda/fones.dat");
    if (QFileInfo::exists(antigo))
        return antigo;
#endif
    const QDir pasta(platform::programFolder());
    // Names are compared without case, so "FONES.DAT" is found too; the first match in the
    // directory listing wins.
    for (const QString& nome : pasta.entryList(QDir::Files)) {
        if (nome.compare(QStringLiteral("fones.dat"), Qt::CaseInsensitive) == 0)
            return pasta.filePath(nome);
    }
    return {};
}

ResultadoFree importarFree(data::Connection& con, int usuario, const QByteArray& conteudo,
    const std::function<void(int registro, const QString& motivo)>& falhou)
{
    ResultadoFree r;
    // Steps through 521-byte records. A trailing piece shorter than that is passed to
    // lerRegistroFree as it is and reported as incomplete. lidos is raised first, so failures are
    // numbered from 1.
    for (qsizetype inicio = 0; inicio < conteudo.size(); inicio += kTamanhoRegistroFree) {
        ++r.lidos;
        QString motivo;
        const auto c = lerRegistroFree(conteudo.mid(inicio, kTamanhoRegistroFree), &motivo);
        if (!c) {
            falhou(r.lidos, motivo);
            continue;
        }
        // TIPO is fixed, and the free edition's single phone goes into FONE2.
        QVariantMap p { { QStringLiteral("NOMEAG"), c->nome }, { QStringLiteral("ENDERECO"), c->endereco },
            { QStringLiteral("CIDADE"), c->cidade }, { QStringLiteral("BAIRRO"), c->bairro },
            { QStringLiteral("CEP"), c->cep }, { QStringLiteral("FONE2"), c->fone },
            { QStringLiteral("EMAIL"), c->email }, { QStringLiteral("TIPO"), QStringLiteral("Pessoal") },
            { QStringLiteral("OBS"), c->obs } };
        const QString nasc = c->nascimento.trimmed();
        // An empty date writes null into all three birth columns.
        if (nasc.isEmpty()) {
            p.insert(QStringLiteral("DIANASC"), QVariant());
            p.insert(QStringLiteral("MESNASC"), QVariant());
            p.insert(QStringLiteral("DATANASC"), QVariant());
        } else {
            // The format is strictly dd/MM/yyyy, so day and month are always two digits and the
            // slices below line up: "07/03/1980" gives DIANASC "07" and MESNASC "03". A date that
            // does not parse skips the whole record.
            const QDate data = QDate::fromString(nasc, QStringLiteral("dd/MM/yyyy"));
            if (!data.isValid()) {
                falhou(r.lidos, QStringLiteral("data de nascimento inválida: ") + nasc);
                continue;
            }
            p.insert(QStringLiteral("DIANASC"), nasc.mid(0, 2));
            p.insert(QStringLiteral("MESNASC"), nasc.mid(3, 2));
            p.insert(QStringLiteral("DATANASC"), data);
        }
        // Each record is written on its own with no enclosing transaction. A database error is
        // reported and the loop goes on, so contacts already written stay.
        try {
            contacts::db::importarContato(con, usuario, p);
            ++r.incluidos;
        } catch (const data::DbError& e) {
            falhou(r.lidos, e.text());
        }
    }
    return r;
}

QString perguntaFree()
{
    // \r separates the lines of the message.
    return QStringLiteral("Deseja realmente importa os dados dos Contatos da Versão Free para a Devo do Usuário "
                          "Atual?\r\r- Todos os contatos serão lançados na categoria PESSOAL\r- Todos os números "
                          "telefônicos dos contatos irão para Fones Pessoais e se houver mais de 1 número, você terá "
                          "que depois alterá-lo");
}

QString textoFalhaRegistroFree()
{
    return QStringLiteral("Houve Falha na importação dos Dados. Possa que os dados da Free estejam Corrupidos.");
}

QString textoConcluidoFree(int lidos)
{
    return QStringLiteral("Importação de %1 contatos concluída com sucesso!\r\rPor favor, confirme se tudo ocorreu "
                          "bem e em seguida destrua o arquivo FONES.DAT de dentro da pasta da Agenda Free ou onde ele "
                          "estiver.")
        .arg(lidos);
}

} // namespace agenda::importar
