/*
 * Turns the user's appointments into calendar events and calendar events into appointments. For
 * export, the rows of a DataSet are read one by one and each becomes an Evento, which Icalendario
 * writes. For import, ler() parses and expands the file. Each Evento is then mapped to a
 * NovoCompromisso within the table's limits and written in one transaction, skipping UIDs already
 * stored for the user. Importacao carries the counts and the error, and resumo() turns them into
 * the message shown at the end.
 */
#include "CalendarioAgenda.h"

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

#include <QRegularExpression>

namespace appointments::ical {

namespace {

Evento eventoDaLinha(const data::DataSet& ds, const QString& banco)
{
    Evento e;
    const QString uid = ds.asString(QStringLiteral("UID_ICS"));
    // A row imported from a calendar keeps its stored UID. Other rows get one built from CODIGO_N
    // and the database's file path, so a row gets the same UID on every export from the same
    // database.
    e.uid = uid.isEmpty() ? uidDoCompromisso(ds.value(QStringLiteral("CODIGO_N")).toLongLong(), banco) : uid;
    e.titulo = ds.asString(QStringLiteral("TITULO"));
    e.detalhe = ds.asString(QStringLiteral("DETALHE"));
    e.data = ds.asDate(QStringLiteral("DATAMAR"));
    e.hora = ds.asTime(QStringLiteral("HORAMAR"));
    // A row without a time is exported at midnight, so it is always written as a timed event,
    // never a date-only one.
    if (!e.hora.isValid())
        e.hora = QTime(0, 0);
    const QTime duracao = ds.asTime(QStringLiteral("DURACAO"));
    // The duration is stored as a time of day: 01:30 gives 90 minutes.
    e.duracaoMinutos = duracao.isValid() ? duracao.hour() * 60 + duracao.minute() : 0;
    e.tipo = ds.asString(QStringLiteral("TIPO")).trimmed();
    e.cumprido = ds.asString(QStringLiteral("CUMPRIDO")).trimmed();
    if (e.cumprido.isEmpty())
        e.cumprido = QStringLiteral("N");
    return e;
}

QString semAcentos(const QString& s)
{
    // NFD splits accented letters into a base letter plus combining marks, and \p{Mn} removes the
    // marks: "Reunião" becomes "REUNIAO".
    QString d = s.normalized(QString::NormalizationForm_D);
    d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return d.toUpper().trimmed();
}

// The agenda's nine types; a category of another calendar names one of them
// (in Portuguese or English, with or without accents) or becomes "OUTROS".
QString tipoDaCategoria(const QString& categoria)
{
    static const QList<QPair<QString, QStringList>> tipos = {
        { QStringLiteral("LEMBRETE"), { QStringLiteral("LEMBRETE"), QStringLiteral("REMINDER") } },
        { QStringLiteral("REUNIÃO"), { QStringLiteral("REUNIAO"), QStringLiteral("MEETING") } },
        { QStringLiteral("PAGAMENTO"), { QStringLiteral("PAGAMENTO"), QStringLiteral("PAYMENT") } },
        { QStringLiteral("EVENTO"), { QStringLiteral("EVENTO"), QStringLiteral("EVENT"), QStringLiteral("HOLIDAY") } },
        { QStringLiteral("VISITA"), { QStringLiteral("VISITA"), QStringLiteral("VISIT") } },
        { QStringLiteral("CONSULTA"), { QStringLiteral("CONSULTA"), QStringLiteral("APPOINTMENT") } },
        { QStringLiteral("AUDIÊNCIA"), { QStringLiteral("AUDIENCIA"), QStringLiteral("HEARING") } },
        { QStringLiteral("TELEFONAR"),
            { QStringLiteral("TELEFONAR"), QStringLiteral("LIGACAO"), QStringLiteral("PHONE CALL"),
                QStringLiteral("CALL") } },
        { QStringLiteral("OUTROS"), { QStringLiteral("OUTROS") } },
    };
    // The match is on the whole key: "Phone call" becomes "PHONE CALL" and maps to TELEFONAR, but
    // "Call me" matches nothing and gives an empty string.
    const QString chave = semAcentos(categoria);
    for (const auto& t : tipos)
        if (t.second.contains(chave))
            return t.first;
    return {};
}

// The appointment an event becomes, within the table's sizes.
NovoCompromisso compromissoDoEvento(const Evento& e, int codUsu)
{
    NovoCompromisso c;
    // An empty title gets a placeholder, and every title is cut to 150 characters.
    c.titulo = (e.titulo.isEmpty() ? QStringLiteral("(sem título)") : e.titulo).left(150);
    c.detalhe = e.detalhe;
    c.data = e.data;
    if (e.hora.isValid()) {
        c.hora = QTime(e.hora.hour(), e.hora.minute());
    } else {
        // A date-only event (invalid time) is reminded at horaDoDiaInteiro() and its text is
        // marked as all-day.
        c.hora = horaDoDiaInteiro();
        c.detalhe
            = c.detalhe.isEmpty() ? QStringLiteral("(dia inteiro)") : QStringLiteral("(dia inteiro)\n") + c.detalhe;
    }
    // Minutes become a time of day: 90 gives 01:30. Durations from ler() stay under a day, so the
    // time does not wrap.
    c.duracao = QTime(0, 0).addSecs(qint64(e.duracaoMinutos) * 60);
    // An event with no category becomes a LEMBRETE.
    if (e.tipo.isEmpty()) {
        c.tipo = QStringLiteral("LEMBRETE");
    } else {
        c.tipo = tipoDaCategoria(e.tipo);
        if (c.tipo.isEmpty()) {
            // Kept in the text, so the other calendar's category is not lost.
            c.tipo = QStringLiteral("OUTROS");
            // For example, the category "Birthday" gives OUTROS, with "(Categoria: Birthday)"
            // added after the detail.
            c.detalhe += (c.detalhe.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("(Categoria: ")
                + e.tipo + QLatin1Char(')');
        }
    }
    c.cumprido = e.cumprido.isEmpty() ? QStringLiteral("N") : e.cumprido;
    c.dono = codUsu;
    return c;
}

QString plural(int n, const char* um, const char* varios)
{
    // Only n == 1 takes the singular, so 0 reads as plural.
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? um : varios);
}

} // namespace

QTime horaDoDiaInteiro()
{
    return QTime(8, 0);
}

QList<Evento> eventosDoPeriodo(data::Connection& conexao, int codUsu, const QDate& de, const QDate& ate)
{
    data::DataSet ds(conexao);
    // abrirDoPeriodo() selects the rows. The connection's file path feeds the UIDs of rows that
    // have none stored.
    abrirDoPeriodo(ds, codUsu, de, ate);
    QList<Evento> eventos;
    for (ds.first(); !ds.eof(); ds.next())
        eventos << eventoDaLinha(ds, conexao.filePath());
    return eventos;
}

QList<Evento> eventoDoCompromisso(data::Connection& conexao, int codUsu, qint64 codigo)
{
    data::DataSet ds(conexao);
    const ConsultaLista q = consultaCompromissoDoUsuario(codUsu, codigo);
    ds.setSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QList<Evento> eventos;
    for (ds.first(); !ds.eof(); ds.next())
        eventos << eventoDaLinha(ds, conexao.filePath());
    return eventos;
}

Importacao importar(data::Connection& conexao, int codUsu, const QString& nomeUsuario, const QByteArray& ics,
    const QDate& de, const QDate& ate, const std::function<void(int, int)>& progresso)
{
    Importacao r;
    const Leitura lida = ler(ics, de, ate);
    // A file that cannot be read stops the import before the database is touched.
    if (!lida.erro.isEmpty()) {
        r.erro = lida.erro + QStringLiteral("\r\rNada foi importado.");
        return r;
    }
    r.ignorados = lida.ignorados;
    r.motivos = lida.motivos;
    try {
        data::Transaction t(conexao);
        // vistos starts with the UIDs already stored for the user and grows with each write. A UID
        // repeated inside the same file is therefore counted as already imported, not written
        // twice.
        QSet<QString> vistos = uidsImportados(conexao, codUsu);
        int feitos = 0;
        for (const Evento& e : lida.eventos) {
            if (vistos.contains(e.uid)) {
                ++r.jaImportados;
            } else {
                incluirDoCalendario(conexao, compromissoDoEvento(e, codUsu), e.uid, codUsu, nomeUsuario);
                vistos.insert(e.uid);
                ++r.incluidos;
            }
            // Progress advances for every event, skipped or written, so it reaches the total.
            if (progresso)
                progresso(++feitos, int(lida.eventos.size()));
        }
        t.commit();
    } catch (const data::DbError& e) {
        // On a database failure the counts gathered so far are dropped, and only the error is
        // returned.
        Importacao falha;
        falha.erro
            = QStringLiteral("Houve falha na gravação dos compromissos importados. Nada foi importado.\r\r") + e.text();
        return falha;
    }
    return r;
}

QString Importacao::resumo() const
{
    // Incluidos always shows. The other lines appear only when their counts are above zero, and
    // the reasons follow the ignored count.
    QString s = QStringLiteral("Importação do calendário concluída.\r\r")
        + plural(incluidos, "compromisso incluído.", "compromissos incluídos.");
    if (jaImportados > 0)
        s += QStringLiteral("\r")
            + plural(jaImportados, "já tinha sido importado antes e não foi repetido.",
                "já tinham sido importados antes e não foram repetidos.");
    if (ignorados > 0)
        s += QStringLiteral("\r")
            + plural(ignorados, "item não pôde ser convertido em compromisso",
                "itens não puderam ser convertidos em compromissos")
            + QStringLiteral(" (") + motivos.join(QStringLiteral("; ")) + QStringLiteral(").");
    return s;
}

} // namespace appointments::ical
