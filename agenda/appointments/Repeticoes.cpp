#include "Repeticoes.h"

namespace appointments {

namespace {

constexpr int kSabado = 6; // QDate::dayOfWeek(): Monday 1 .. Sunday 7
constexpr int kDomingo = 7;

struct Opcao
{
    TipoReplica tipo;
    const char* codigo;
    const char* texto;
};

const Opcao kOpcoes[] = {
    { TipoReplica::Nenhuma, "", "Sem Replicar." },
    { TipoReplica::RB1, "RB1", "P/ Todos os Meses, Sempre neste dia - Úteis." },
    { TipoReplica::RB2, "RB2", "P/ Todos os Meses, sempre neste dia." },
    { TipoReplica::RB3, "RB3", "P/ Os Dias Úteis do Mês atual" },
    { TipoReplica::RB3_1, "RB3_1", "P/ Todos os Dias do Mês atual." },
    { TipoReplica::RB4, "RB4", "P/ Os Dias Úteis da Semana atual" },
    { TipoReplica::RB5, "RB5", "P/ Todos os Dias da Semana atual" },
};

const Opcao& opcao(TipoReplica tipo)
{
    for (const Opcao& o : kOpcoes)
        if (o.tipo == tipo)
            return o;
    return kOpcoes[0];
}

// The same day in each later month of d's year; a day lowered to fit a short
// month stays lowered for the months after it.
QList<QDate> mesesSeguintes(const QDate& d)
{
    QList<QDate> datas;
    QDate base = d;
    for (int mes = d.month() + 1; mes <= 12; ++mes) {
        base = MenorDataValida(base.day(), mes, d.year());
        datas.append(base);
    }
    return datas;
}

} // namespace

QString codigoReplica(TipoReplica tipo)
{
    return QString::fromLatin1(opcao(tipo).codigo);
}

std::optional<TipoReplica> replicaDoCodigo(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    for (const Opcao& o : kOpcoes)
        if (c == QLatin1String(o.codigo))
            return o.tipo;
    return std::nullopt;
}

QString textoDaOpcao(TipoReplica tipo)
{
    return QString::fromUtf8(opcao(tipo).texto);
}

QList<TipoReplica> opcoesDeReplica()
{
    QList<TipoReplica> tipos;
    for (const Opcao& o : kOpcoes)
        tipos.append(o.tipo);
    return tipos;
}

const QList<DiaMes>& feriadosFixos()
{
    static const QList<DiaMes> feriados = {
        { 1, 1 },
        { 21, 4 },
        { 1, 5 },
        { 10, 6 },
        { 7, 9 },
        { 12, 10 },
        { 2, 11 },
        { 15, 11 },
        { 25, 12 },
    };
    return feriados;
}

bool ehFeriadoFixo(const QDate& data)
{
    for (const DiaMes& f : feriadosFixos())
        if (f.dia == data.day() && f.mes == data.month())
            return true;
    return false;
}

bool ehDiaUtil(const QDate& data)
{
    return data.isValid() && data.dayOfWeek() < kSabado && !ehFeriadoFixo(data);
}

QDate MenorDataValida(int dia, int mes, int ano)
{
    if (mes < 1 || mes > 12 || dia < 1)
        return {};
    for (int d = dia; d >= 1; --d) {
        const QDate data(ano, mes, d);
        if (data.isValid())
            return data;
    }
    return {};
}

QDate DiasUteis(const QDate& data)
{
    return ehFeriadoFixo(data) ? data.addDays(1) : data;
}

QDate moverFimDeSemana(const QDate& data)
{
    if (data.dayOfWeek() == kSabado)
        return data.addDays(2);
    if (data.dayOfWeek() == kDomingo)
        return data.addDays(1);
    return data;
}

QDate proximoDiaUtil(const QDate& data)
{
    // One holiday move and one weekend move can still land on a holiday
    // (a Saturday before a Monday holiday), so repeat until the day works.
    QDate d = data;
    while (d.isValid() && !ehDiaUtil(d))
        d = moverFimDeSemana(DiasUteis(d));
    return d;
}

QString mensagemReplicaSabado()
{
    return QStringLiteral("Não foi possível criar réplica para o restante dos dias da semana, pois você já está no "
                          "Sábado, e o sistema considera sábado o último dia da semana.");
}

ResultadoReplica datasDaReplica(const QDate& d, TipoReplica tipo)
{
    ResultadoReplica r;
    if (!d.isValid())
        return r;
    const QDate fimDoMes(d.year(), d.month(), d.daysInMonth());
    switch (tipo) {
    case TipoReplica::Nenhuma:
        break;
    case TipoReplica::RB1:
        // The unmoved date is the basis of the next month, so a move never drifts.
        for (const QDate& base : mesesSeguintes(d))
            r.datas.append(proximoDiaUtil(base));
        break;
    case TipoReplica::RB2:
        r.datas = mesesSeguintes(d);
        break;
    case TipoReplica::RB3:
        // Working days of the rest of the month only: a move past the month
        // end would put a copy into the next month.
        for (QDate x = d.addDays(1); x <= fimDoMes; x = x.addDays(1))
            if (ehDiaUtil(x))
                r.datas.append(x);
        break;
    case TipoReplica::RB3_1:
        for (QDate x = d.addDays(1); x <= fimDoMes; x = x.addDays(1))
            r.datas.append(x);
        break;
    case TipoReplica::RB4: {
        // The week ends on Saturday; from a Friday or a Saturday the first
        // working day is in the next week, so that week is taken.
        const QDate inicio = DiasUteis(moverFimDeSemana(d.addDays(1)));
        for (QDate x = inicio; x.dayOfWeek() != kSabado; x = x.addDays(1))
            if (ehDiaUtil(x))
                r.datas.append(x);
        break;
    }
    case TipoReplica::RB5:
        if (d.addDays(1).dayOfWeek() == kSabado) {
            r.recusa = mensagemReplicaSabado();
            break;
        }
        for (QDate x = d.addDays(1); x.dayOfWeek() != kSabado; x = x.addDays(1))
            r.datas.append(x);
        break;
    }
    return r;
}

} // namespace appointments
