/*
 * Reads and writes iCalendar text through libical. ler() refuses text that is not UTF-8, lacks a
 * calendar header or is cut before its end. It then parses the text and hands each VCALENDAR to a
 * Leitor. Leitor first collects the changed occurrences (RECURRENCE-ID) and counts tasks and
 * journals as ignored. It then turns each event into one Evento, or one per occurrence for rules
 * and RDATEs, limited to the period and to maximoEventos. escrever() builds one VCALENDAR with a
 * VEVENT per Evento at floating local times. Componente owns each parsed or built tree and frees
 * it on every return path.
 */
#include "Icalendario.h"

#include <libical/ical.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <memory>

namespace appointments::ical {

namespace {

struct LiberaComponente
{
    // Freeing the root component frees everything added under it.
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Componente = std::unique_ptr<icalcomponent, LiberaComponente>;

QString texto(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

icaltimetype horaFlutuante(const QDate& d, const QTime& h)
{
    // No zone is set, so the time is written as floating local time. An invalid time makes the
    // value date-only, which is how all-day events are written.
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    if (h.isValid()) {
        t.hour = h.hour();
        t.minute = h.minute();
        t.second = h.second();
        t.is_date = 0;
    } else {
        t.is_date = 1;
    }
    return t;
}

icalproperty* propriedadeX(const char* nome, const QString& valor)
{
    // The value is set first and then the X- name it is written under.
    icalproperty* p = icalproperty_new_x(valor.toUtf8().constData());
    icalproperty_set_x_name(p, nome);
    return p;
}

// A calendar time in this computer's terms: zoned and UTC times are converted
// to local time; floating times and dates are taken as written.
void paraLocal(icaltimetype t, QDate& data, QTime& hora)
{
    // A date-only value returns an invalid time, which compromissoDoEvento treats as all-day.
    if (t.is_date) {
        data = QDate(t.year, t.month, t.day);
        hora = QTime();
        return;
    }
    if (t.zone || icaltime_is_utc(t)) {
        const icaltimezone* zona = t.zone ? t.zone : icaltimezone_get_utc_timezone();
        // The time goes through epoch seconds in its zone and comes back in this computer's zone.
        // For example, 12:00 UTC read on a computer at UTC-3 gives 09:00.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zona));
        data = local.date();
        hora = local.time();
        return;
    }
    data = QDate(t.year, t.month, t.day);
    hora = QTime(t.hour, t.minute, t.second);
}

QString chaveDeHora(const icaltimetype& t)
{
    // This builds a fixed-width key YYYYMMDDTHHMMSS without the zone. A date-only value gets
    // T000000, so it shares a key with midnight of the same day.
    return QStringLiteral("%1%2%3T%4%5%6")
        .arg(t.year, 4, 10, QLatin1Char('0'))
        .arg(t.month, 2, 10, QLatin1Char('0'))
        .arg(t.day, 2, 10, QLatin1Char('0'))
        .arg(t.is_date ? 0 : t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.is_date ? 0 : t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.is_date ? 0 : t.second, 2, 10, QLatin1Char('0'));
}

QString valorX(icalcomponent* c, const char* nome)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        // X- names are compared without regard to case, and the first match wins.
        if (qstricmp(icalproperty_get_x_name(p), nome) == 0)
            return texto(icalproperty_get_x(p)).trimmed();
    }
    return {};
}

// What an event says besides its times.
Evento descrever(icalcomponent* c)
{
    Evento e;
    e.uid = texto(icalcomponent_get_uid(c)).trimmed();
    e.titulo = texto(icalcomponent_get_summary(c)).trimmed();
    e.detalhe = texto(icalcomponent_get_description(c));
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY))
        e.tipo = texto(icalproperty_get_categories(p)).section(QLatin1Char(','), 0, 0).trimmed();
    const QString cumprido = valorX(c, "X-TARVO-CUMPRIDO").toUpper();
    // Any other value leaves cumprido empty, and import then stores N.
    if (cumprido == QLatin1String("S") || cumprido == QLatin1String("N") || cumprido == QLatin1String("PEND"))
        e.cumprido = cumprido;
    e.alerta = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT) != nullptr;
    return e;
}

int minutosDeDuracao(icalcomponent* c, const icaltimetype& inicio)
{
    // Date-only events and events without DTEND or DURATION get no duration.
    if (inicio.is_date)
        return 0;
    const bool temFim = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)
        || icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    if (!temFim)
        return 0;
    const int segundos = icaldurationtype_as_int(icalcomponent_get_duration(c));
    // The agenda keeps a duration as a time of day: a day or more is not kept.
    if (segundos <= 0 || segundos >= 24 * 3600)
        return 0;
    // For example, 5400 seconds gives 90 minutes. Leftover seconds are dropped.
    return segundos / 60;
}

// A UID for an event that has none (the format requires one, some programs
// forget it): the same event imported twice gets the same UID.
QString uidDerivado(const Evento& e, const icaltimetype& inicio)
{
    // The title and the start key are hashed, and the first 24 hex characters are kept. Changing
    // either gives a different UID.
    const QByteArray base = (e.titulo + QLatin1Char('|') + chaveDeHora(inicio)).toUtf8();
    return QStringLiteral("sem-uid-")
        + QString::fromLatin1(QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex().left(24));
}

// Leitor gathers events, ignored counts and the first error into resultado. m_de and m_ate bound
// the occurrences, and m_maximo caps the events kept.
class Leitor
{
public:
    Leitor(const QDate& de, const QDate& ate, int maximo)
        : m_de(de)
        , m_ate(ate)
        , m_maximo(maximo)
    {
    }

    Leitura resultado;

    void lerCalendario(icalcomponent* cal)
    {
        // Occurrences moved or changed by their own component (RECURRENCE-ID)
        // replace the rule's occurrence at that time.
        QHash<QString, QSet<QString>> substituidas;
        // The changed occurrences are gathered before any event is read, so the series expanded
        // later can skip the times they replace, whatever their order in the file.
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            if (icalproperty* r = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                substituidas[texto(icalcomponent_get_uid(c)).trimmed()].insert(
                    chaveDeHora(icalproperty_get_recurrenceid(r)));
        }
        for (const icalcomponent_kind outro : { ICAL_VTODO_COMPONENT, ICAL_VJOURNAL_COMPONENT }) {
            for (icalcomponent* c = icalcomponent_get_first_component(cal, outro); c;
                 c = icalcomponent_get_next_component(cal, outro))
                ignorar(QStringLiteral("tarefas e diários de outros programas não são compromissos"));
        }
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            // Once an error is set (the cap was reached), the remaining events are not read.
            if (!resultado.erro.isEmpty())
                return;
            lerEvento(c, substituidas);
        }
    }

private:
    void ignorar(const QString& motivo)
    {
        ++resultado.ignorados;
        if (!resultado.motivos.contains(motivo))
            resultado.motivos << motivo;
    }

    bool acrescentar(Evento e)
    {
        // At the cap the error is set and the event is refused. ler() then returns only the error,
        // so nothing is imported.
        if (resultado.eventos.size() >= m_maximo) {
            resultado.erro = QStringLiteral("O calendário gera mais de %1 compromissos (uma repetição sem fim ou "
                                            "grande demais). Escolha um período menor.")
                                 .arg(m_maximo);
            return false;
        }
        resultado.eventos << std::move(e);
        return true;
    }

    void lerEvento(icalcomponent* c, const QHash<QString, QSet<QString>>& substituidas)
    {
        // These are libical's parse errors inside the event.
        if (icalcomponent_count_errors(c) > 0) {
            ignorar(QStringLiteral("eventos com dados inválidos"));
            return;
        }
        if (icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED) {
            ignorar(QStringLiteral("eventos cancelados"));
            return;
        }
        if (!icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)) {
            ignorar(QStringLiteral("eventos sem data de início"));
            return;
        }
        const icaltimetype inicio = icalcomponent_get_dtstart(c);
        if (icaltime_is_null_time(inicio) || !icaltime_is_valid_time(inicio)) {
            ignorar(QStringLiteral("eventos sem data de início"));
            return;
        }
        Evento base = descrever(c);
        if (base.uid.isEmpty())
            base.uid = uidDerivado(base, inicio);
        base.duracaoMinutos = minutosDeDuracao(c, inicio);

        icalproperty* regra = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        icalproperty* recorrencia = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (recorrencia) {
            // One occurrence of a series, changed: an event of its own.
            base.uid += QLatin1Char('/') + chaveDeHora(icalproperty_get_recurrenceid(recorrencia));
            regra = nullptr;
        }
        // An event with neither a rule nor RDATEs is kept once, at its start.
        if (!regra && !icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY)) {
            Evento e = base;
            paraLocal(inicio, e.data, e.hora);
            if (!e.data.isValid()) {
                ignorar(QStringLiteral("eventos sem data de início"));
                return;
            }
            acrescentar(std::move(e));
            return;
        }
        // The series gets the times replaced by its own overrides, looked up by UID.
        expandir(c, base, inicio, regra, substituidas.value(texto(icalcomponent_get_uid(c)).trimmed()));
    }

    void expandir(icalcomponent* c, const Evento& base, const icaltimetype& inicio, icalproperty* regra,
        const QSet<QString>& substituidas)
    {
        QSet<QString> excluidas = substituidas;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
            excluidas.insert(chaveDeHora(icalproperty_get_exdate(p)));

        QList<icaltimetype> ocorrencias;
        // DTSTART is always an occurrence. When the iterator returns it again, the vistas check
        // removes the repeat.
        ocorrencias << inicio;
        if (regra) {
            const icalrecurrencetype r = icalproperty_get_rrule(regra);
            icalrecur_iterator* it = icalrecur_iterator_new(r, inicio);
            if (!it) {
                ignorar(QStringLiteral("repetições que não puderam ser lidas"));
                return;
            }
            // Rules without a count may start at the period: a daily rule of
            // 1990 is not walked day by day to reach this year.
            if (r.count == 0 && m_de.isValid()) {
                icaltimetype desde = inicio;
                desde.year = m_de.year();
                desde.month = m_de.month();
                desde.day = m_de.day();
                if (icaltime_compare(desde, inicio) > 0)
                    icalrecur_iterator_set_start(it, desde);
            }
            // Every step counts, whether its occurrence is in the period or
            // not: a rule of every second is refused, not walked for hours.
            qint64 passos = 0;
            // The step limit is ten times the event cap, counted over every step.
            const qint64 maximoPassos = qint64(m_maximo) * 10;
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                if (++passos > maximoPassos) {
                    icalrecur_iterator_free(it);
                    resultado.erro = QStringLiteral("O calendário tem uma repetição grande demais para ser "
                                                    "importada (por exemplo, a cada segundo ou minuto).");
                    return;
                }
                // Each occurrence takes the start's zone, so paraLocal converts it as it does the
                // start.
                t.zone = inicio.zone;
                QDate d;
                QTime h;
                paraLocal(t, d, h);
                // Occurrences come in time order, so the first one after ate ends the walk.
                if (m_ate.isValid() && d > m_ate)
                    break;
                ocorrencias << t;
            }
            icalrecur_iterator_free(it);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_rdate(p).time;
            // RDATEs are added without a period check; the loop below filters them with the rest.
            if (!icaltime_is_null_time(t))
                ocorrencias << t;
        }
        QSet<QString> vistas;
        for (const icaltimetype& t : std::as_const(ocorrencias)) {
            const QString chave = chaveDeHora(t);
            // Keys drop the excluded times (EXDATE and overrides) and repeats, whatever their
            // source.
            if (excluidas.contains(chave) || vistas.contains(chave))
                continue;
            vistas.insert(chave);
            Evento e = base;
            paraLocal(t, e.data, e.hora);
            // The period is checked on the local date, after conversion.
            if (!e.data.isValid() || (m_de.isValid() && e.data < m_de) || (m_ate.isValid() && e.data > m_ate))
                continue;
            // Each occurrence gets the series UID plus its time, so importing the same series
            // again finds the same UIDs.
            e.uid = base.uid + QLatin1Char('/') + chave;
            if (!acrescentar(std::move(e)))
                return;
        }
    }

    QDate m_de;
    QDate m_ate;
    int m_maximo;
};

bool terminaComoCalendario(const QString& texto)
{
    // Only the last 20 characters of the trimmed text are checked, so trailing whitespace is
    // allowed but anything else after END:VCALENDAR is not.
    const QString fim = texto.trimmed().right(20).toUpper();
    return fim.endsWith(QLatin1String("END:VCALENDAR"));
}

} // namespace

QString uidDoCompromisso(qint64 codigo, const QString& banco)
{
    // The database path is hashed to 12 hex characters. The same CODIGO_N in two databases then
    // gives two UIDs, while one database gives the same UID on every export.
    const QByteArray marca = QCryptographicHash::hash(banco.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("compromisso-%1-%2@tarvo-agenda").arg(codigo).arg(QString::fromLatin1(marca));
}

QByteArray escrever(const QList<Evento>& eventos)
{
    Componente cal(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid("-//Tarvo Agenda//Tarvo Agenda 3.5//PT-BR"), icalproperty_new_calscale("GREGORIAN"),
        nullptr));
    // Every event gets the same DTSTAMP, taken once in UTC.
    const icaltimetype agora = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (const Evento& e : eventos) {
        icalcomponent* ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(ev, icalproperty_new_uid(e.uid.toUtf8().constData()));
        icalcomponent_add_property(ev, icalproperty_new_dtstamp(agora));
        icalcomponent_add_property(ev, icalproperty_new_summary(e.titulo.toUtf8().constData()));
        if (!e.detalhe.isEmpty())
            icalcomponent_add_property(ev, icalproperty_new_description(e.detalhe.toUtf8().constData()));
        icalcomponent_add_property(ev, icalproperty_new_dtstart(horaFlutuante(e.data, e.hora)));
        // A duration is written only for timed events with a positive length.
        if (e.hora.isValid() && e.duracaoMinutos > 0)
            icalcomponent_add_property(ev, icalproperty_new_duration(icaldurationtype_from_int(e.duracaoMinutos * 60)));
        if (!e.tipo.isEmpty()) {
            // A comma would split the type into two categories.
            QString tipo = e.tipo;
            tipo.replace(QLatin1Char(','), QLatin1Char(' '));
            icalcomponent_add_property(ev, icalproperty_new_categories(tipo.toUtf8().constData()));
        }
        if (!e.cumprido.isEmpty())
            icalcomponent_add_property(ev, propriedadeX("X-TARVO-CUMPRIDO", e.cumprido));
        if (e.alerta) {
            icaltriggertype gatilho;
            gatilho.time = icaltime_null_time();
            // A zero trigger duration fires the display alarm at the event's start.
            gatilho.duration = icaldurationtype_null_duration();
            icalcomponent* alarme = icalcomponent_vanew(ICAL_VALARM_COMPONENT,
                icalproperty_new_action(ICAL_ACTION_DISPLAY), icalproperty_new_trigger(gatilho),
                icalproperty_new_description(e.titulo.toUtf8().constData()), nullptr);
            icalcomponent_add_component(ev, alarme);
        }
        icalcomponent_add_component(cal.get(), ev);
    }
    // The _r form returns a buffer the caller owns. It is copied into a QByteArray before being
    // freed.
    char* s = icalcomponent_as_ical_string_r(cal.get());
    const QByteArray out(s);
    icalmemory_free_buffer(s);
    return out;
}

Leitura ler(const QByteArray& ics, const QDate& de, const QDate& ate, int maximoEventos)
{
    Leitura falha;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(ics);
    // Any byte sequence that is not valid UTF-8 refuses the whole file.
    if (utf8.hasError()) {
        falha.erro = QStringLiteral("O arquivo não está na codificação UTF-8 que o formato iCalendar exige.");
        return falha;
    }
    if (!texto.contains(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive)) {
        falha.erro = QStringLiteral("O arquivo não é um calendário iCalendar (.ics).");
        return falha;
    }
    if (!terminaComoCalendario(texto)) {
        falha.erro = QStringLiteral("O arquivo está incompleto (cortado antes do fim do calendário).");
        return falha;
    }
    const QByteArray bytes = texto.toUtf8();
    Componente raiz(icalparser_parse_string(bytes.constData()));
    // libical's error state is cleared after parsing, so it does not carry over to later calls.
    icalerror_clear_errno();
    if (!raiz) {
        falha.erro = QStringLiteral("O arquivo está danificado e não pôde ser lido como calendário.");
        return falha;
    }
    Leitor leitor(de, ate, maximoEventos);
    // The root is either one VCALENDAR or a container whose VCALENDARs are each read. A container
    // with none is refused.
    if (icalcomponent_isa(raiz.get()) == ICAL_VCALENDAR_COMPONENT) {
        leitor.lerCalendario(raiz.get());
    } else {
        bool algum = false;
        for (icalcomponent* c = icalcomponent_get_first_component(raiz.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(raiz.get(), ICAL_VCALENDAR_COMPONENT)) {
            algum = true;
            leitor.lerCalendario(c);
        }
        if (!algum) {
            falha.erro = QStringLiteral("O arquivo não é um calendário iCalendar (.ics).");
            return falha;
        }
    }
    // An error from the reader discards every event gathered, so the caller gets only the error.
    if (!leitor.resultado.erro.isEmpty()) {
        falha.erro = leitor.resultado.erro;
        return falha;
    }
    return leitor.resultado;
}

} // namespace appointments::ical
