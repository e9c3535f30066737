/*
 * Holds the database-free rules behind an appointment row: stored forms of time, date and month,
 * parsing of typed times, the save checks and the time-conflict test. It also builds the list
 * filter strings and the column map used for inserts and for the editor's save. CompromissoDb
 * binds sqlCompromissosDoDia with parametrosCompromissosDoDia and builds rows from valoresDaLinha.
 * The filter functions instead splice quoted values into their text.
 */
#include "RegrasCompromisso.h"

#include <QHash>

#include "platform/BrFormat.h"

namespace appointments {

QStringList tiposDeCompromisso()
{
    return { QStringLiteral("LEMBRETE"), QStringLiteral("REUNIÃO"), QStringLiteral("PAGAMENTO"),
        QStringLiteral("EVENTO"), QStringLiteral("VISITA"), QStringLiteral("CONSULTA"), QStringLiteral("AUDIÊNCIA"),
        QStringLiteral("TELEFONAR"), QStringLiteral("OUTROS") };
}

QString chaveMes(const QDate& data)
{
    return br::monthKey(data);
}

QTime valorHoraMar(const QTime& hora)
{
    // An invalid time stays invalid, giving a null HORAMAR. A valid one drops seconds and
    // milliseconds, so 10:30:45 becomes 10:30.
    if (!hora.isValid())
        return {};
    return QTime(hora.hour(), hora.minute());
}

QDate valorDataMar(const QDateTime& momento)
{
    return momento.date();
}

bool textoDeMascaraVazio(const QString& texto)
{
    // An empty string counts as empty too.
    for (const QChar c : texto)
        if (c != u' ' && c != u'/' && c != u':' && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

std::optional<QTime> lerHoraDigitada(const QString& texto)
{
    const QString t = texto.trimmed();
    if (textoDeMascaraVazio(t))
        return std::nullopt;
    const QStringList partes = t.split(u':');
    // Requires exactly one colon, a non-empty hour and a two-digit minute: 9:05 passes, while 9:5
    // and 9:05:00 do not.
    if (partes.size() != 2 || partes.at(0).isEmpty() || partes.at(1).size() != 2)
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const int h = partes.at(0).toInt(&okH);
    const int m = partes.at(1).toInt(&okM);
    // Hours longer than two characters, such as 123, are refused. The range check is left to
    // QTime, so 24:00 or 9:75 gives nullopt.
    if (!okH || !okM || partes.at(0).size() > 2)
        return std::nullopt;
    const QTime hora(h, m);
    if (!hora.isValid())
        return std::nullopt;
    return hora;
}

std::optional<RecusaCompromisso> verificarCompromisso(
    const QString& titulo, const std::optional<QDate>& data, const std::optional<QTime>& hora, const QDateTime& agora)
{
    // The first failing check wins, so an empty title is reported even when date and time are
    // missing too. With now at 10:30:15, today at 10:30 is refused and 10:31 passes. Other days,
    // past ones included, are never compared to the clock.
    if (titulo.trimmed().isEmpty())
        return RecusaCompromisso { QStringLiteral("Preencha o campo Título do Compromisso"), CampoCompromisso::Titulo,
            false };
    if (!data || !data->isValid())
        return RecusaCompromisso { QStringLiteral("Preencha o campo Data do Compromisso"), CampoCompromisso::Data,
            false };
    if (!hora || !hora->isValid())
        return RecusaCompromisso { QStringLiteral("Preencha o campo Horário do Compromisso"), CampoCompromisso::Horario,
            false };
    // The minute being lived is already past for an alert, so it is refused too.
    if (*data == agora.date() && valorHoraMar(*hora) <= agora.time())
        return RecusaCompromisso { QStringLiteral(
                                       "Não é permitido informar compromisso para Data atual (Hoje) com horário "
                                       "igual ou inferior a Atual!"),
            CampoCompromisso::Nenhum, true };
    return std::nullopt;
}

std::optional<CompromissoMarcado> primeiroConflito(
    const QList<CompromissoMarcado>& doDia, const QTime& novaHora, std::optional<qint64> codigoEditado)
{
    if (!novaHora.isValid())
        return std::nullopt;
    // Times become minutes since midnight. A row at 14:00 lasting 01:30 covers 840 to 930, so
    // 15:30 conflicts and 15:31 does not.
    const int nova = novaHora.hour() * 60 + novaHora.minute();
    for (const CompromissoMarcado& c : doDia) {
        // Skips the appointment being edited so it cannot conflict with itself.
        if (codigoEditado && c.codigo == *codigoEditado)
            continue;
        // Rows without a time never conflict. An invalid duration counts as zero, so only the
        // exact start minute matches.
        if (!c.hora.isValid())
            continue;
        const int inicio = c.hora.hour() * 60 + c.hora.minute();
        const int duracao = c.duracao.isValid() ? c.duracao.hour() * 60 + c.duracao.minute() : 0;
        // An end past midnight stays on this day's scale, so the late evening conflicts.
        if (inicio <= nova && nova <= inicio + duracao)
            return c;
    }
    return std::nullopt;
}

QString textoConflito(const CompromissoMarcado& c)
{
    // Lines are separated by carriage returns, and an invalid duration prints as 00:00.
    return QStringLiteral("EXISTE UM COMPROMISSO QUE TERÁ DURAÇÃO PREVISTA PARA TERMINAR\r DENTRO DA MESMA DATA E HORA "
                          "QUE VOCÊ ESTÁ MARCANDO AGORA:\r\rTIPO: ")
        + c.tipo + QStringLiteral("\rCOMPROMISSOS: ") + c.titulo + QStringLiteral("\rDATA: ") + br::shortDate(c.data)
        + QStringLiteral("\rHORA: ") + br::shortTime(c.hora) + QStringLiteral(" --> PREVISÃO PARA DURAR POR [")
        + br::shortTime(c.duracao.isValid() ? c.duracao : QTime(0, 0))
        + QStringLiteral("]\r\rDESEJA CONTINUAR A MARCAÇÃO NESTA MESMA DATA E HORA?");
}

QString sqlCompromissosDoDia()
{
    return QStringLiteral("SELECT CODIGO_N, COD_USU, TITULO, DATAMAR, HORAMAR, DURACAO, TIPO FROM COMPROMISSO "
                          "WHERE COD_USU=:USUARIO AND DATAMAR=:DATA AND CUMPRIDO='N' ORDER BY HORAMAR, CODIGO_N");
}

QVariantMap parametrosCompromissosDoDia(int codUsu, const QDate& data)
{
    return { { QStringLiteral("USUARIO"), codUsu }, { QStringLiteral("DATA"), data } };
}

namespace {

QString textoDoFiltro(const QString& valor)
{
    QString v = valor;
    // Doubles single quotes before wrapping, so a'b becomes 'a''b'.
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString restoDoFiltro(int codUsu, const QString& tipo)
{
    // The user code is compared as a quoted string, and PEND rows are always left out.
    QString f = QStringLiteral(" AND COD_USU=") + textoDoFiltro(QString::number(codUsu))
        + QStringLiteral(" AND CUMPRIDO<>'PEND'");
    if (!tipo.isEmpty() && tipo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) != 0)
        f += QStringLiteral(" AND TIPO=") + textoDoFiltro(tipo);
    return f;
}

} // namespace

QString filtroCompromissosDoDia(const QDate& data, int codUsu, const QString& tipo)
{
    // The date goes between # delimiters as a date literal formatted by br::fullDate.
    return QStringLiteral("DATAMAR=#") + br::fullDate(data) + u'#' + restoDoFiltro(codUsu, tipo);
}

QString filtroCompromissosDoMes(const QDate& data, int codUsu, const QString& tipo)
{
    // The month view matches the MES text key rather than a DATAMAR range.
    return QStringLiteral("MES=") + textoDoFiltro(chaveMes(data)) + restoDoFiltro(codUsu, tipo);
}

QString tituloCompartilhado(const QString& titulo, const QString& nomeCriador)
{
    // Keeps at most ten characters of the name, with no space before the bracket: Reunião and
    // ABCDEFGHIJKL give Reunião(ABCDEFGHIJ).
    return titulo + u'(' + nomeCriador.left(10) + u')';
}

QVariantMap valoresDaLinha(const NovoCompromisso& c, int usuarioAtual, const QString& nomeUsuarioAtual)
{
    // Every call fills the same twelve keys. DURACAO falls back to 00:00, and MES follows DATAMAR.
    QVariantMap v;
    v.insert(
        QStringLiteral("TITULO"), c.dono == usuarioAtual ? c.titulo : tituloCompartilhado(c.titulo, nomeUsuarioAtual));
    v.insert(QStringLiteral("DETALHE"), c.detalhe);
    v.insert(QStringLiteral("HORAMAR"), valorHoraMar(c.hora));
    v.insert(QStringLiteral("DURACAO"), valorHoraMar(c.duracao.isValid() ? c.duracao : QTime(0, 0)));
    v.insert(QStringLiteral("TIPO"), c.tipo);
    v.insert(QStringLiteral("CUMPRIDO"), c.cumprido);
    v.insert(QStringLiteral("MES"), chaveMes(c.data));
    v.insert(QStringLiteral("DATAMAR"), c.data);
    v.insert(QStringLiteral("COD_USU"), c.dono);
    v.insert(QStringLiteral("REPLICA"), c.replica);
    v.insert(QStringLiteral("DESBLOQ"), c.desbloq);
    v.insert(QStringLiteral("ENVIO_EMAIL"), c.envioEmail ? 1 : 0);
    return v;
}

QString rotuloDaColuna(const QString& coluna)
{
    // DATAMAR and MES share the label Data, so a date change is named once in the message.
    static const QHash<QString, QString> rotulos {
        { QStringLiteral("TITULO"), QStringLiteral("Título") },
        { QStringLiteral("DETALHE"), QStringLiteral("Detalhes") },
        { QStringLiteral("DATAMAR"), QStringLiteral("Data") },
        { QStringLiteral("MES"), QStringLiteral("Data") },
        { QStringLiteral("HORAMAR"), QStringLiteral("Horário") },
        { QStringLiteral("DURACAO"), QStringLiteral("Previsão para Durar") },
        { QStringLiteral("TIPO"), QStringLiteral("Tipo") },
        { QStringLiteral("DESBLOQ"), QStringLiteral("Esse, não precisa bloquear c/senha") },
        { QStringLiteral("ENVIO_EMAIL"), QStringLiteral("Enviar por e-mail se não cumprido após 1 minuto") },
    };
    // A column without a label is shown by its own name.
    return rotulos.value(coluna, coluna);
}

QString mensagemAlteradoPorOutro(const QStringList& colunas)
{
    QStringList rotulos;
    // Keeps the labels in column order, without repeats.
    for (const QString& c : colunas) {
        const QString r = rotuloDaColuna(c);
        if (!rotulos.contains(r))
            rotulos << r;
    }
    return QStringLiteral("Outro usuário alterou este compromisso (%1) depois que você o abriu. Nada foi gravado: o "
                          "que você digitou continua na tela. Feche-o, abra-o de novo e refaça a alteração.")
        .arg(rotulos.join(QStringLiteral(", ")));
}

} // namespace appointments
