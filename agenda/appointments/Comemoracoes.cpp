/*
 * Supplies the built-in commemorative dates as day, month and description rows, turns a row into
 * the date stored for it, and matches rows against a calendar day for the list under the date.
 * Matching uses only day and month, so the year of the stored value and of the asked date never
 * matters. descricoesDoDia feeds linhasDaListaDoDia, which pads a single description with a blank
 * line. mensagemFalhaDatasComemorativas is the text placed before a failed read's message.
 */
#include "Comemoracoes.h"

namespace appointments {

// Builds a fresh list on each call. Each brace triple fills dia, mes and descricao in that order,
// and 12 October holds two rows.
QList<DataComemorativa> datasComemorativas()
{
    // National holidays by law, then the observances most calendars print.
    return {
        { 1, 1, QStringLiteral("Confraternização Universal") },
        { 6, 1, QStringLiteral("Dia de Reis") },
        { 8, 3, QStringLiteral("Dia Internacional da Mulher") },
        { 15, 3, QStringLiteral("Dia Mundial dos Direitos do Consumidor") },
        { 19, 3, QStringLiteral("Dia de São José") },
        { 22, 3, QStringLiteral("Dia Mundial da Água") },
        { 1, 4, QStringLiteral("Dia da Mentira") },
        { 7, 4, QStringLiteral("Dia Mundial da Saúde") },
        { 18, 4, QStringLiteral("Dia Nacional do Livro Infantil") },
        { 19, 4, QStringLiteral("Dia dos Povos Indígenas") },
        { 21, 4, QStringLiteral("Tiradentes") },
        { 22, 4, QStringLiteral("Descobrimento do Brasil") },
        { 1, 5, QStringLiteral("Dia do Trabalho") },
        { 13, 5, QStringLiteral("Abolição da Escravatura") },
        { 5, 6, QStringLiteral("Dia Mundial do Meio Ambiente") },
        { 12, 6, QStringLiteral("Dia dos Namorados") },
        { 13, 6, QStringLiteral("Dia de Santo Antônio") },
        { 24, 6, QStringLiteral("Dia de São João") },
        { 29, 6, QStringLiteral("Dia de São Pedro") },
        { 20, 7, QStringLiteral("Dia do Amigo") },
        { 25, 7, QStringLiteral("Dia do Motorista") },
        { 26, 7, QStringLiteral("Dia dos Avós") },
        { 11, 8, QStringLiteral("Dia do Estudante") },
        { 22, 8, QStringLiteral("Dia do Folclore") },
        { 25, 8, QStringLiteral("Dia do Soldado") },
        { 7, 9, QStringLiteral("Independência do Brasil") },
        { 15, 9, QStringLiteral("Dia do Cliente") },
        { 21, 9, QStringLiteral("Dia da Árvore") },
        { 1, 10, QStringLiteral("Dia Nacional da Pessoa Idosa") },
        { 4, 10, QStringLiteral("Dia Mundial dos Animais") },
        { 12, 10, QStringLiteral("Nossa Senhora Aparecida") },
        { 12, 10, QStringLiteral("Dia das Crianças") },
        { 15, 10, QStringLiteral("Dia do Professor") },
        { 16, 10, QStringLiteral("Dia Mundial da Alimentação") },
        { 18, 10, QStringLiteral("Dia do Médico") },
        { 28, 10, QStringLiteral("Dia do Servidor Público") },
        { 2, 11, QStringLiteral("Finados") },
        { 5, 11, QStringLiteral("Dia Nacional da Cultura") },
        { 15, 11, QStringLiteral("Proclamação da República") },
        { 19, 11, QStringLiteral("Dia da Bandeira") },
        { 20, 11, QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra") },
        { 1, 12, QStringLiteral("Dia Mundial de Luta contra a AIDS") },
        { 10, 12, QStringLiteral("Dia Internacional dos Direitos Humanos") },
        { 24, 12, QStringLiteral("Véspera de Natal") },
        { 25, 12, QStringLiteral("Natal") },
        { 31, 12, QStringLiteral("Véspera de Ano-Novo") },
    };
}

QDate dataParaGravar(const DataComemorativa& d)
{
    // Year 2000 is a leap year, so any real day and month, 29 February included, gives a valid
    // QDate.
    return QDate(2000, d.mes, d.dia);
}

QStringList descricoesDoDia(const QList<DataComemorativa>& linhas, const QDate& data)
{
    QStringList textos;
    // A linear scan over every row that ignores the year of data. For 12/10/2026 it returns Nossa
    // Senhora Aparecida then Dia das Crianças; a day with no row returns an empty list.
    for (const DataComemorativa& l : linhas)
        if (l.dia == data.day() && l.mes == data.month())
            textos.append(l.descricao);
    return textos;
}

QStringList linhasDaListaDoDia(const QStringList& descricoes)
{
    // Two or more descriptions pass unchanged, and none stays empty. A single one, as on 25/12,
    // becomes Natal followed by an empty string.
    QStringList linhas = descricoes;
    // A lone description is followed by an empty line in the list under the date.
    if (linhas.size() == 1)
        linhas.append(QString());
    return linhas;
}

QString mensagemFalhaDatasComemorativas()
{
    return QStringLiteral("Falha na abertura da tabela de Datas Comemorativas. Falha:");
}

} // namespace appointments
