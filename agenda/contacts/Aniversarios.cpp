/*
 * Turns the stored day and month texts into numbers and matches them against dates, both in memory
 * and as SQL with bound parameters over FONES. The login notice picks a target day from today and
 * the lead days, then collects the positions of the contacts born on it. The query builders all
 * start from the user's own or shared rows. They add day and month conditions that accept both the
 * padded and the unpadded spelling, narrow to a group only when one is given, and end with the
 * same ordering. An empty group, or the all-groups value in any case, means no group filter
 * everywhere.
 */
#include "Aniversarios.h"

#include "platform/BrFormat.h"

#include <QStringList>

namespace contacts {

namespace {

// Blanks around the text are ignored; an empty text or any non-digit makes toInt fail and gives
// nullopt, so " 5 " is 5 but "5a" is nothing.
std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// A text made only of spaces, slashes and underscores counts as blank, so "__/__" and "" are both
// empty boxes.
bool textoVazio(const QString& texto)
{
    for (const QChar c : texto)
        if (c != u' ' && c != u'/' && c != u'_')
            return false;
    return true;
}

// "dd/mm" of a box; parts that are not numbers give nullopt.
std::optional<std::pair<int, int>> diaMes(const QString& texto)
{
    // Exactly one slash is required: "5/3" passes, while "5/3/1" and "53" give nullopt.
    const QStringList partes = texto.trimmed().split(u'/');
    if (partes.size() != 2)
        return std::nullopt;
    const auto d = numero(partes.at(0));
    const auto m = numero(partes.at(1));
    if (!d || !m)
        return std::nullopt;
    return std::make_pair(*d, *m);
}

// Both spellings a day or month may have been stored with ("05" and "5").
void condicaoDiaMes(QString& sql, QVariantMap& params, const QString& coluna, const QString& nome, int valor)
{
    // For valor 5 and nome DIA this appends AND (DIANASC=:DIA OR DIANASC=:DIA_CURTO), binding "05"
    // and "5"; for 12 both names bind "12".
    sql += QStringLiteral(" AND (%1=:%2 OR %1=:%2_CURTO)").arg(coluna, nome);
    params.insert(nome, doisDigitos(valor));
    params.insert(nome + QStringLiteral("_CURTO"), QString::number(valor));
}

QString inicioConsulta()
{
    // The user-or-shared test is parenthesised, so every condition ANDed after it narrows both
    // kinds of row.
    return QStringLiteral("SELECT * FROM FONES WHERE (COD_USU=:USUARIO OR COMPART='S')");
}

void condicaoGrupo(QString& sql, QVariantMap& params, const QString& grupo)
{
    if (grupo.isEmpty() || grupo.compare(grupoTodos.toString(), Qt::CaseInsensitive) == 0)
        return;
    sql += QStringLiteral(" AND TIPO=:TIPO");
    params.insert(QStringLiteral("TIPO"), grupo);
}

} // namespace

QString textoEstadoAviso(EstadoAviso estado)
{
    switch (estado) {
    case EstadoAviso::Vazio:
        return QString();
    case EstadoAviso::Sim:
        return QStringLiteral("SIM");
    case EstadoAviso::Nao:
        return QStringLiteral("NÃO");
    case EstadoAviso::Visto:
        return QStringLiteral("VISTO");
    }
    // Reached only by a value outside the four enumerators.
    return QString();
}

QString doisDigitos(int n)
{
    // Zero-padded to width two: 5 gives "05" and 12 stays "12"; three digits are kept as they are.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString normalizarDiaMes(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return t;
    const auto n = numero(t);
    // A number is padded again (" 7 " gives "07"); any other text comes back only trimmed.
    return n ? doisDigitos(*n) : t;
}

bool aniversariaEm(const QString& diaNasc, const QString& mesNasc, const QDate& data)
{
    const auto d = numero(diaNasc);
    const auto m = numero(mesNasc);
    return d && m && data.isValid() && *d == data.day() && *m == data.month();
}

QDate dataAlvoDoAviso(const QDate& hoje, int diasAntes)
{
    // A negative lead is clamped, so -3 and 0 both aim at today.
    return hoje.addDays(qMax(0, diasAntes));
}

QString textoDoAviso(int diasAntes, const QDate& alvo)
{
    // Keyed on the lead, not on alvo; a negative lead reads "hoje", which agrees with the clamp of
    // the target day.
    if (diasAntes <= 0)
        return QStringLiteral("Tem Aniversariante hoje");
    if (diasAntes == 1)
        return QStringLiteral("Tem Aniversariante Amanhã");
    return QStringLiteral("Tem Aniversariante em:") + br::shortDate(alvo);
}

ResultadoAviso verificarAvisoAniversario(
    bool avisarAniv, int diasAntes, const QDate& hoje, const QList<Aniversariante>& contatos)
{
    ResultadoAviso r;
    // Notices off: estado stays Vazio, alvo stays invalid and no rows are given.
    if (!avisarAniv)
        return r;
    r.alvo = dataAlvoDoAviso(hoje, diasAntes);
    // linhas holds positions in contatos, so the caller maps them back through the same list in
    // the same order.
    for (qsizetype i = 0; i < contatos.size(); ++i)
        if (aniversariaEm(contatos.at(i).diaNasc, contatos.at(i).mesNasc, r.alvo))
            r.linhas.append(int(i));
    // Notices on but nobody born on alvo: Nao with an empty texto.
    if (r.linhas.isEmpty()) {
        r.estado = EstadoAviso::Nao;
        return r;
    }
    r.estado = EstadoAviso::Sim;
    r.texto = textoDoAviso(diasAntes, r.alvo);
    return r;
}

bool pertenceAoGrupo(const Aniversariante& c, const QString& grupo)
{
    if (grupo.isEmpty() || grupo.compare(grupoTodos.toString(), Qt::CaseInsensitive) == 0)
        return true;
    // The database compares texts without regard to case; so does this filter.
    return c.tipo.trimmed().compare(grupo.trimmed(), Qt::CaseInsensitive) == 0;
}

QString ordemAniversariantes()
{
    return QStringLiteral("MESNASC, DIANASC, NOMEAG");
}

ConsultaSql consultaAniversariantesDoDia(const QDate& data, const QString& grupo, int codUsu)
{
    ConsultaSql c;
    c.sql = inicioConsulta();
    c.parametros.insert(QStringLiteral("USUARIO"), codUsu);
    // For a 5 March target: DIA binds "05" and "5", MES binds "03" and "3".
    condicaoDiaMes(c.sql, c.parametros, QStringLiteral("DIANASC"), QStringLiteral("DIA"), data.day());
    condicaoDiaMes(c.sql, c.parametros, QStringLiteral("MESNASC"), QStringLiteral("MES"), data.month());
    condicaoGrupo(c.sql, c.parametros, grupo);
    c.sql += QStringLiteral(" ORDER BY ") + ordemAniversariantes();
    return c;
}

QString filtroAniversariantesDoDia(const QDate& data, const QString& grupo)
{
    const QString dia = doisDigitos(data.day());
    const QString mes = doisDigitos(data.month());
    // Values are written into the text for a data-set filter; digits need no escaping, only the
    // group's single quotes are doubled below.
    QString f = QStringLiteral("(DIANASC='%1' OR DIANASC='%2') AND (MESNASC='%3' OR MESNASC='%4')")
                    .arg(dia, QString::number(data.day()), mes, QString::number(data.month()));
    if (!grupo.isEmpty() && grupo.compare(grupoTodos.toString(), Qt::CaseInsensitive) != 0) {
        QString g = grupo;
        g.replace(u'\'', QStringLiteral("''"));
        f += QStringLiteral(" AND TIPO='") + g + u'\'';
    }
    return f;
}

bool aniversariaNoDia(const Aniversariante& c, const QDate& data, const QString& grupo)
{
    return aniversariaEm(c.diaNasc, c.mesNasc, data) && pertenceAoGrupo(c, grupo);
}

VerificacaoPeriodo verificarPeriodo(const QString& de, const QString& ate, int ano)
{
    VerificacaoPeriodo r;
    if (textoVazio(de) || textoVazio(ate)) {
        r.mensagem = QStringLiteral("Informe o período...");
        return r;
    }
    const auto a = diaMes(de);
    const auto b = diaMes(ate);
    // The month mismatch is reported only when both boxes parse; a box that does not parse falls
    // to the general failure.
    if (a && b && a->second != b->second) {
        r.mensagem
            = QStringLiteral("MESES DIFERENTES...\r\rNão é permitido fazer pesquisas de meses diferentes, mas, a "
                             "pesquisa pode ser feita em qualquer mês, desde que os dias da pesquisa sejam do "
                             "mesmo mês.");
        return r;
    }
    // Validity is checked in the given year, so 29/02 is refused in a non-leap year and 31/04
    // always.
    if (!a || !b || !QDate(ano, a->second, a->first).isValid() || !QDate(ano, b->second, b->first).isValid()) {
        r.mensagem = QStringLiteral("Falha na pesquisa, confira os dados informados.");
        return r;
    }
    // The month is taken from ate, equal to de's by now; a first day after the last is kept and
    // finds nothing.
    r.periodo = PeriodoAniversario { a->first, b->first, b->second };
    return r;
}

ConsultaSql consultaAniversariantesDoPeriodo(const PeriodoAniversario& p, const QString& grupo, int codUsu)
{
    ConsultaSql c;
    c.sql = inicioConsulta();
    c.parametros.insert(QStringLiteral("USUARIO"), codUsu);
    // The days are listed rather than compared as texts, which would put "5" after "10".
    QStringList nomes;
    // For days 8 to 11 this binds D8 "08", D8_CURTO "8", D9 "09", D9_CURTO "9", D10 "10", D11
    // "11"; two-digit days need no short form.
    for (int d = p.diaInicial; d <= p.diaFinal; ++d) {
        const QString n2 = QStringLiteral("D%1").arg(d);
        nomes << u':' + n2;
        c.parametros.insert(n2, doisDigitos(d));
        if (d < 10) {
            const QString n1 = QStringLiteral("D%1_CURTO").arg(d);
            nomes << u':' + n1;
            c.parametros.insert(n1, QString::number(d));
        }
    }
    // Empty only when diaInicial > diaFinal; an empty IN list is not valid SQL, so a condition no
    // row meets is used.
    if (nomes.isEmpty())
        c.sql += QStringLiteral(" AND AUTOCOD IS NULL"); // the key is never empty: no row
    else
        c.sql += QStringLiteral(" AND DIANASC IN (") + nomes.join(QStringLiteral(", ")) + u')';
    condicaoDiaMes(c.sql, c.parametros, QStringLiteral("MESNASC"), QStringLiteral("MES"), p.mes);
    condicaoGrupo(c.sql, c.parametros, grupo);
    c.sql += QStringLiteral(" ORDER BY ") + ordemAniversariantes();
    return c;
}

bool aniversariaNoPeriodo(const Aniversariante& c, const PeriodoAniversario& p, const QString& grupo)
{
    const auto d = numero(c.diaNasc);
    const auto m = numero(c.mesNasc);
    return d && m && *m == p.mes && *d >= p.diaInicial && *d <= p.diaFinal && pertenceAoGrupo(c, grupo);
}

} // namespace contacts
