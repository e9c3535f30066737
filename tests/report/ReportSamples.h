/*
 * Builds in-memory tables and report layouts that tests and fuzz seeds lay out and render without
 * any database. Each builder fills a TableDataSource, creates a Report, links the report to the
 * table and adds bands, groups and items with fixed positions. The report keeps only a raw pointer
 * to its table, so the two travel together in a Sample. Every builder except labels() also points
 * its report at one shared clock, so output that depends on the date is the same on every run.
 */
#pragma once

#include "report/DataSource.h"
#include "report/Report.h"

#include "platform/Clock.h"

#include <QImage>
#include <QPainter>

#include <memory>

// Report definitions shaped like the program's own reports, used by several
// tests: appointments grouped by day and time, contacts grouped by type,
// finance with group sums, address labels in two columns, and a page of
// every kind of item.
namespace samples {

// Function-local static, created on the first call and shared by every sample. The reference is
// not const, so a test that moves this clock changes what every report built from it prints
// afterwards.
inline platform::ManualClock& clock()
{
    static platform::ManualClock c(QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    return c;
}

// Owns a table and the report that reads it. Members are destroyed in reverse order, so the report
// goes before the table its raw pointer refers to. items() leaves data empty.
struct Sample
{
    std::unique_ptr<report::TableDataSource> data;
    std::unique_ptr<report::Report> report;
};

// Yields days * perDay rows (12 by default) ordered by day and then by time. Every day repeats the
// same set of times, so each time value is distinct within one day.
inline Sample appointments(int days = 3, int perDay = 4)
{
    Sample s;
    s.data = std::make_unique<report::TableDataSource>(QStringLiteral("ADO_REL_COMP"),
        QStringList { QStringLiteral("DATAMAR"), QStringLiteral("HORAMAR"), QStringLiteral("TITULO"),
            QStringLiteral("DETALHE") });
    for (int d = 0; d < days; ++d) {
        for (int k = 0; k < perDay; ++k) {
            // Only the second row of each day (k == 1) gets a detail far longer than the memo can
            // hold, so clipping is exercised once per day.
            const QString detail = k == 1
                ? QStringLiteral("Um detalhe muito longo que não cabe na faixa de altura fixa e por isso é cortado ao "
                                 "imprimir, como o programa original fazia com os detalhes extensos dos compromissos.")
                : QStringLiteral("Detalhe %1").arg(k + 1);
            // Width 2 with a '0' fill pads the day: d = 0 gives "05" and d = 5 gives "10". Times
            // sit on one fixed base date so that only the clock part differs. For k = 3 the hour
            // is 8 + 3 = 11 and the minute is 3 * 15 % 60 = 45, giving "11:45". For k = 4 the
            // minute wraps to "00".
            s.data->addRow({ QStringLiteral("2026-03-%1 00:00:00").arg(5 + d, 2, 10, QLatin1Char('0')),
                QStringLiteral("1899-12-30 %1:%2:00")
                    .arg(8 + k, 2, 10, QLatin1Char('0'))
                    .arg(k * 15 % 60, 2, 10, QLatin1Char('0')),
                QStringLiteral("Compromisso %1.%2").arg(d + 1).arg(k + 1), detail });
        }
    }
    s.report = std::make_unique<report::Report>();
    report::Report& r = *s.report;
    r.setName(QStringLiteral("QR_COMPROMISSO"));
    r.setTitle(QStringLiteral("Compromissos - Tarvo Agenda 2.7 Devo"));
    // Only the pointer is passed, so the table must stay alive in the Sample for as long as the
    // report is used.
    r.setDataSource(s.data.get());
    r.setClock(&clock());

    QFont bold(QStringLiteral("Arial"), 12);
    bold.setBold(true);
    auto* header = r.addBand(report::BandType::PageHeader, 22);
    auto* title = header->addLabel(QStringLiteral("RELATÓRIO DE COMPROMISSOS"), { 0, 2, 190, 7 });
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    header->addLabel(QStringLiteral("MOVIMENTO DO DIA:"), { 0, 11, 45, 5 })->setName(QStringLiteral("QRLabel19"));
    header->addLabel(QStringLiteral("quinta-feira 05 março/2026"), { 46, 11, 80, 5 })
        ->setName(QStringLiteral("QRLbl_comp_mes"));
    header->addLabel(QStringLiteral("Usuário:"), { 130, 11, 18, 5 });
    header->addLabel(QStringLiteral("ADMIN"), { 149, 11, 40, 5 })->setName(QStringLiteral("QRLBL_USUARIO_COMP"));
    header->addShape(report::Shape::Kind::HorizontalLine, { 0, 18, 190, 2 });

    auto* columns = r.addBand(report::BandType::ColumnHeader, 8);
    auto* columnsTitle = columns->addLabel(QStringLiteral("COMPROMISSOS"), { 0, 1, 60, 6 });
    columnsTitle->setFont(bold);

    // Groups are added outer first: by date, then by time. Group expressions take the form
    // "table.field", the same table name given to the data source above.
    auto* day = r.addGroup(QStringLiteral("ADO_REL_COMP.DATAMAR"), 12);
    day->addShape(report::Shape::Kind::Rectangle, { 0, 0, 190, 12 })->setBrush(QColor(230, 230, 230));
    // The same date field is printed twice with different masks, once as a full date and once with
    // the "DDD" mask.
    day->addDataText(
        QStringLiteral("ADO_REL_COMP"), QStringLiteral("DATAMAR"), { 0, 1, 30, 5 }, QStringLiteral("dd/mm/yyyy"));
    day->addDataText(
        QStringLiteral("ADO_REL_COMP"), QStringLiteral("DATAMAR"), { 32, 1, 20, 5 }, QStringLiteral("DDD"));
    day->addLabel(QStringLiteral("HORÁRIO"), { 10, 6.5, 25, 5 });
    day->addLabel(QStringLiteral("TÍTULO"), { 40, 6.5, 25, 5 });

    auto* time = r.addGroup(QStringLiteral("ADO_REL_COMP.HORAMAR"), 6);
    time->addDataText(
        QStringLiteral("ADO_REL_COMP"), QStringLiteral("HORAMAR"), { 10, 0.5, 20, 5 }, QStringLiteral("HH:MM"));
    time->addDataText(QStringLiteral("ADO_REL_COMP"), QStringLiteral("TITULO"), { 40, 0.5, 120, 5 });

    // The band height equals the memo's height, so the long detail row cannot grow the band and is
    // cut off.
    auto* detail = r.addBand(report::BandType::Detail, 9);
    auto* memo = detail->addMemo(QString(), { 40, 0, 100, 9 });
    memo->setDataField(QStringLiteral("ADO_REL_COMP"), QStringLiteral("DETALHE"));
    memo->setFont(QFont(QStringLiteral("Times New Roman"), 10));

    auto* summary = r.addBand(report::BandType::Summary, 10);
    summary->addLabel(QStringLiteral("Total de Compromissos.................:"), { 0, 2, 80, 5 });
    // COUNT in the summary band. With the defaults, 3 days of 4 rows give 12 records to count.
    summary->addExpression(QStringLiteral("COUNT"), { 82, 2, 20, 5 })->setName(QStringLiteral("QRExprTotal"));

    auto* footer = r.addBand(report::BandType::PageFooter, 8);
    footer->addLabel(QStringLiteral("Página:"), { 160, 2, 15, 5 });
    footer->addExpression(QStringLiteral("PAGENUMBER"), { 176, 2, 14, 5 });
    // DATE is printed through a mask, and the report's clock was fixed above, so the text stays
    // the same from run to run.
    footer->addExpression(QStringLiteral("DATE"), { 0, 2, 40, 5 }, QStringLiteral("dd/mm/yyyy"));
    return s;
}

// Yields 2 * perType rows, all "Cliente" rows first and then all "Fornecedor" rows, so the type
// field changes value exactly once. Names are padded to two digits: i = 0 gives "Cliente Nome 01".
// At perType above 99 the number widens to three digits. Phone suffixes run from 1000 + i.
inline Sample contacts(int perType = 30)
{
    Sample s;
    s.data = std::make_unique<report::TableDataSource>(QStringLiteral("ADO_REL_FONE"),
        QStringList {
            QStringLiteral("TIPO"), QStringLiteral("NomeAg"), QStringLiteral("fone1"), QStringLiteral("cidade") });
    const QStringList types { QStringLiteral("Cliente"), QStringLiteral("Fornecedor") };
    for (const QString& type : types) {
        for (int i = 0; i < perType; ++i)
            s.data->addRow({ type, QStringLiteral("%1 Nome %2").arg(type).arg(i + 1, 2, 10, QLatin1Char('0')),
                QStringLiteral("(11) 5555-%1").arg(1000 + i), QStringLiteral("São Paulo") });
    }
    s.report = std::make_unique<report::Report>();
    report::Report& r = *s.report;
    r.setName(QStringLiteral("QR_Contatos"));
    r.setDataSource(s.data.get());
    r.setClock(&clock());
    auto* header = r.addBand(report::BandType::PageHeader, 12);
    header->addLabel(QStringLiteral("RELATÓRIO DE CONTATOS (Mod. I )"), { 0, 2, 190, 6 })
        ->setAlignment(Qt::AlignHCenter);
    auto* columns = r.addBand(report::BandType::ColumnHeader, 6);
    columns->addLabel(QStringLiteral("NOME"), { 3, 0.5, 60, 5 });
    columns->addLabel(QStringLiteral("FONE 1"), { 90, 0.5, 30, 5 });
    // The group breaks on TIPO. It is the only one of the samples' addGroup calls that passes a
    // third argument.
    auto* group = r.addGroup(QStringLiteral("ADO_REL_FONE.TIPO"), 7, true);
    group->addLabel(QStringLiteral("Grupo"), { 0, 1, 15, 5 });
    group->addDataText(QStringLiteral("ADO_REL_FONE"), QStringLiteral("TIPO"), { 16, 1, 60, 5 });
    auto* detail = r.addBand(report::BandType::Detail, 6);
    detail->addLabel(QStringLiteral("-"), { 0, 0.5, 2, 5 });
    detail->addDataText(QStringLiteral("ADO_REL_FONE"), QStringLiteral("NomeAg"), { 3, 0.5, 80, 5 });
    detail->addDataText(QStringLiteral("ADO_REL_FONE"), QStringLiteral("fone1"), { 90, 0.5, 30, 5 });
    detail->addDataText(QStringLiteral("ADO_REL_FONE"), QStringLiteral("cidade"), { 125, 0.5, 50, 5 });
    auto* summary = r.addBand(report::BandType::Summary, 8);
    summary->addLabel(QStringLiteral("Total de Contatos.................:"), { 0, 2, 80, 5 });
    summary->addExpression(QStringLiteral("COUNT"), { 82, 2, 20, 5 })->setName(QStringLiteral("Total"));
    auto* footer = r.addBand(report::BandType::PageFooter, 8);
    // The page number is joined into text with STR and string +, unlike the bare PAGENUMBER
    // expression in appointments().
    footer->addExpression(QStringLiteral("'Página ' + STR(PAGENUMBER)"), { 150, 2, 40, 5 })
        ->setAlignment(Qt::AlignRight);
    return s;
}

inline Sample finance()
{
    Sample s;
    s.data = std::make_unique<report::TableDataSource>(QStringLiteral("ADO_FINANCE"),
        QStringList { QStringLiteral("CATEGORIA"), QStringLiteral("DESCRICAO"), QStringLiteral("DESPESAS"),
            QStringLiteral("RECEITAS"), QStringLiteral("DATA"), QStringLiteral("ST") });
    // Cells hold doubles and QDate values rather than text, so the masks format real numbers and
    // dates.
    s.data->addRow(
        { QStringLiteral("Casa"), QStringLiteral("Aluguel"), 1500.0, 0.0, QDate(2026, 3, 1), QStringLiteral("S") });
    s.data->addRow(
        { QStringLiteral("Casa"), QStringLiteral("Luz"), 180.35, 0.0, QDate(2026, 3, 8), QStringLiteral("N") });
    s.data->addRow(
        { QStringLiteral("Salário"), QStringLiteral("Empresa"), 0.0, 5230.1, QDate(2026, 3, 5), QStringLiteral("S") });
    s.data->addRow(
        { QStringLiteral("Salário"), QStringLiteral("Extra"), 0.0, 0.1, QDate(2026, 3, 6), QStringLiteral("S") });
    s.data->addRow(
        { QStringLiteral("Salário"), QStringLiteral("Extra 2"), 0.0, 0.2, QDate(2026, 3, 7), QStringLiteral("N") });
    s.report = std::make_unique<report::Report>();
    report::Report& r = *s.report;
    r.setName(QStringLiteral("QR_Financeiro"));
    r.setDataSource(s.data.get());
    r.setClock(&clock());
    auto* columns = r.addBand(report::BandType::ColumnHeader, 8);
    columns->addLabel(QStringLiteral("DESCRIÇÃO"), { 0, 1, 60, 5 });
    columns->addLabel(QStringLiteral("DESPESAS"), { 70, 1, 30, 5 })->setAlignment(Qt::AlignRight);
    columns->addLabel(QStringLiteral("RECEITAS"), { 105, 1, 30, 5 })->setAlignment(Qt::AlignRight);
    columns->addLabel(QStringLiteral("DATA"), { 140, 1, 25, 5 });
    columns->addLabel(QStringLiteral("ST"), { 170, 1, 10, 5 });
    auto* group = r.addGroup(QStringLiteral("ADO_FINANCE.CATEGORIA"), 7);
    group->addDataText(QStringLiteral("ADO_FINANCE"), QStringLiteral("CATEGORIA"), { 0, 1, 60, 5 });
    auto* detail = r.addBand(report::BandType::Detail, 6);
    detail->addDataText(QStringLiteral("ADO_FINANCE"), QStringLiteral("DESCRICAO"), { 0, 0.5, 60, 5 });
    auto* d = detail->addDataText(
        QStringLiteral("ADO_FINANCE"), QStringLiteral("DESPESAS"), { 70, 0.5, 30, 5 }, QStringLiteral("#,##0.00"));
    d->setAlignment(Qt::AlignRight);
    auto* c = detail->addDataText(
        QStringLiteral("ADO_FINANCE"), QStringLiteral("RECEITAS"), { 105, 0.5, 30, 5 }, QStringLiteral("#,##0.00"));
    c->setAlignment(Qt::AlignRight);
    detail->addDataText(
        QStringLiteral("ADO_FINANCE"), QStringLiteral("DATA"), { 140, 0.5, 25, 5 }, QStringLiteral("DD/MM/YY"));
    detail->addDataText(QStringLiteral("ADO_FINANCE"), QStringLiteral("ST"), { 170, 0.5, 10, 5 });
    // The group already owns a footer band. Only its height is set here before the subtotals are
    // placed in it.
    auto* footer = group->footer();
    footer->setHeight(8);
    auto* sumD = footer->addExpression(
        QStringLiteral("SUM(ADO_FINANCE.DESPESAS)"), { 70, 1, 30, 5 }, QStringLiteral("R$ #,##0.00"));
    // Reset after print is set on both group subtotals, and on none of the summary sums below.
    sumD->setResetAfterPrint(true);
    sumD->setAlignment(Qt::AlignRight);
    sumD->setName(QStringLiteral("SubDespesas"));
    auto* sumR = footer->addExpression(
        QStringLiteral("SUM(ADO_FINANCE.RECEITAS)"), { 105, 1, 30, 5 }, QStringLiteral("R$ #,##0.00"));
    sumR->setResetAfterPrint(true);
    sumR->setAlignment(Qt::AlignRight);
    sumR->setName(QStringLiteral("SubReceitas"));
    // The top-and-bottom lines enclose both subtotal columns: 70 to 135 across, which is the 65
    // width given.
    footer->addShape(report::Shape::Kind::TopAndBottom, { 70, 0.5, 65, 6.5 });
    auto* summary = r.addBand(report::BandType::Summary, 24);
    summary->addLabel(QStringLiteral("SOMA GERAL DAS CONTAS"), { 0, 2, 60, 5 });
    summary->addExpression(QStringLiteral("SUM(ADO_FINANCE.DESPESAS)"), { 70, 2, 30, 5 }, QStringLiteral("R$ #,##.00"))
        ->setAlignment(Qt::AlignRight);
    summary->addExpression(QStringLiteral("SUM(ADO_FINANCE.RECEITAS)"), { 105, 2, 30, 5 }, QStringLiteral("R$ #,##.00"))
        ->setAlignment(Qt::AlignRight);
    // With these rows the balance is 5230.4 - 1680.35 = 3550.05.
    auto* balance = summary->addExpression(QStringLiteral("SUM(ADO_FINANCE.RECEITAS) - SUM(ADO_FINANCE.DESPESAS)"),
        { 105, 8, 30, 5 }, QStringLiteral("R$ #,##.00"));
    balance->setAlignment(Qt::AlignRight);
    balance->setName(QStringLiteral("Saldo"));
    // With these rows income exceeds expenses (5230.4 > 1680.35), so this expression yields
    // 'Positivo'.
    summary
        ->addExpression(
            QStringLiteral("IF(SUM(ADO_FINANCE.RECEITAS) > SUM(ADO_FINANCE.DESPESAS), 'Positivo', 'Negativo')"),
            { 140, 8, 30, 5 })
        ->setName(QStringLiteral("Situacao"));
    summary->addLabel(QStringLiteral("S -> Lançamento Já ocorrido"), { 0, 14, 80, 5 });
    summary->addLabel(QStringLiteral("N -> Lançamento Não Ocorrido ou Previsto"), { 0, 19, 100, 5 });
    return s;
}

// Yields count address rows that differ only in name and house number (100 + i). The report is
// laid out in two columns and has no clock set.
inline Sample labels(int count = 20)
{
    Sample s;
    s.data = std::make_unique<report::TableDataSource>(QStringLiteral("ADO_CARTAS"),
        QStringList { QStringLiteral("NomeAg"), QStringLiteral("endereco"), QStringLiteral("Bairro"),
            QStringLiteral("cep"), QStringLiteral("cidade"), QStringLiteral("uf") });
    for (int i = 0; i < count; ++i)
        s.data->addRow({ QStringLiteral("Destinatário %1").arg(i + 1),
            QStringLiteral("Rua das Flores, %1").arg(100 + i), QStringLiteral("Centro"), QStringLiteral("12.345-678"),
            QStringLiteral("Campinas"), QStringLiteral("SP") });
    s.report = std::make_unique<report::Report>();
    report::Report& r = *s.report;
    r.setName(QStringLiteral("QR_ETIQUETA"));
    r.setDataSource(s.data.get());
    r.setColumns(2);
    r.setMargins(QMarginsF(6, 12, 6, 8));
    r.setColumnSpace(4);
    // Every field row and the frame fit inside the 33.9 band. The frame runs from 0.5 to 0.5 +
    // 32.9 = 33.4, and the field rows start about 7.7 apart, at 2.9, 10.3, 18.0 and 25.7.
    auto* detail = r.addBand(report::BandType::Detail, 33.9);
    const auto src = QStringLiteral("ADO_CARTAS");
    detail->addDataText(src, QStringLiteral("NomeAg"), { 3.5, 2.9, 93.5, 5 });
    detail->addDataText(src, QStringLiteral("endereco"), { 3.5, 10.3, 93.5, 5 });
    detail->addDataText(src, QStringLiteral("Bairro"), { 3.5, 18.0, 93.5, 5 });
    detail->addDataText(src, QStringLiteral("cep"), { 4, 25.7, 20, 5 });
    auto* dash = detail->addLabel(QStringLiteral(" - "), { 26.5, 25.7, 4, 5 });
    QFont bold(QStringLiteral("Arial"), 10);
    bold.setBold(true);
    dash->setFont(bold);
    auto* city = detail->addDataText(src, QStringLiteral("cidade"), { 30.5, 25.7, 57, 5 });
    city->setAlignment(Qt::AlignRight);
    // The city box ends at 30.5 + 57 = 87.5, just before the state field at 88.5. Turning
    // auto-size off keeps right-aligned text inside that box.
    city->setAutoSize(false);
    detail->addDataText(src, QStringLiteral("uf"), { 88.5, 25.7, 8, 5 });
    detail->addShape(report::Shape::Kind::RoundedRectangle, { 0.5, 0.5, 98, 32.9 })
        ->setPen(QPen(Qt::gray, 0.2, Qt::DashLine));
    return s;
}

// Draws a 120 by 60 picture, a blue circle on the left and an orange block on the right, over a
// transparent background, so the image items have content with transparency.
inline QImage logo()
{
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(5, 5, 50, 50));
    p.setBrush(QColor(230, 120, 20));
    p.drawRect(QRectF(60, 10, 55, 40));
    // Painting is ended before the image is returned as a value.
    p.end();
    return image;
}

// One report with no data source, holding every kind of item in a title band and a detail band:
// text, images, shapes, frames, memo, rich text and expressions.
inline Sample items()
{
    Sample s;
    s.report = std::make_unique<report::Report>();
    report::Report& r = *s.report;
    r.setName(QStringLiteral("QRP_ITENS"));
    r.setTitle(QStringLiteral("Todos os itens"));
    r.setClock(&clock());
    auto* title = r.addBand(report::BandType::Title, 60);
    QFont big(QStringLiteral("Times New Roman"), 20);
    big.setBold(true);
    title->addLabel(QStringLiteral("R E C I B O"), { 0, 0, 190, 10 })->setFont(big);
    // The same logo is added three times, with the third argument true, then false, then true
    // again.
    title->addImage(logo(), { 0, 12, 35, 20 }, true);
    title->addImage(logo(), { 40, 12, 35, 20 }, false);
    auto* aspect = title->addImage(logo(), { 80, 12, 35, 30 }, true);
    // If the aspect is kept, the 2:1 logo fits the 35 by 30 box at 35 by 17.5. Centering then
    // leaves (30 - 17.5) / 2 = 6.25 above and below.
    aspect->setKeepAspect(true);
    aspect->setCenter(true);
    title->addShape(report::Shape::Kind::Ellipse, { 120, 12, 30, 20 })->setBrush(QColor(255, 240, 160));
    auto* box = title->addShape(report::Shape::Kind::Rectangle, { 155, 12, 35, 20 });
    box->setPen(QPen(Qt::darkGreen, 0.8));
    title->addShape(report::Shape::Kind::VerticalLine, { 150, 35, 10, 20 });
    title->addShape(report::Shape::Kind::LeftAndRight, { 165, 35, 20, 20 });
    auto* framed = title->addLabel(QStringLiteral("Moldura e fundo"), { 0, 45, 60, 8 });
    // All four edges are framed with a blue pen, over a light background set next.
    framed->setFrame(Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge, QPen(Qt::blue, 0.3));
    framed->setBackground(QColor(220, 235, 255));
    auto* italic = title->addLabel(QStringLiteral("Courier sublinhado"), { 70, 45, 60, 8 });
    QFont mono(QStringLiteral("Courier New"), 11);
    mono.setUnderline(true);
    italic->setFont(mono);

    auto* detail = r.addBand(report::BandType::Detail, 80);
    detail
        ->addMemo(QStringLiteral("Memo com várias linhas de texto que quebram na largura do item. A segunda frase "
                                 "continua e a terceira também, até passar da altura e ser cortada pelo limite do "
                                 "item no fim da caixa, o que o leitor não vê."),
            { 0, 0, 90, 20 })
        ->setFrame(Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    // Rich text with bold, italic, underline, colour, a list and a right-aligned paragraph,
    // spanning 0 to 40 down the band.
    detail->addRichText(
        QStringLiteral("<p><b>Texto rico</b> com <i>itálico</i>, <u>sublinhado</u> e "
                       "<span style='color:#c00000'>cor</span>.</p><ul><li>primeiro</li><li>segundo</li></ul>"
                       "<p align='right'>À direita</p>"),
        { 100, 0, 90, 40 });
    // This box covers 30 to 45, overlapping the lower part of the rich text above. Being opaque,
    // it hides that part.
    auto* white = detail->addRichText(
        QStringLiteral("Cópia sobre fundo branco que cobre o que está atrás."), { 100, 30, 90, 15 });
    white->setTransparent(false);
    // The expression evaluates to 1234.5 * 2 = 2469, which the mask prints with a currency prefix,
    // grouping and two decimals.
    auto* value = detail->addExpression(QStringLiteral("1234.5 * 2"), { 0, 50, 60, 5 }, QStringLiteral("R$ #,##0.00"));
    value->setName(QStringLiteral("Dobro"));
    // Adds 30 days to the clock's date and prints it with a long mask that includes quoted literal
    // text.
    detail->addExpression(
        QStringLiteral("DATE + 30"), { 70, 50, 60, 5 }, QStringLiteral("dddd, dd 'de' mmmm 'de' yyyy"));
    auto* rotated = detail->addLabel(QStringLiteral("Texto à direita"), { 0, 60, 190, 5 });
    rotated->setAlignment(Qt::AlignRight);
    auto* centered = detail->addLabel(QStringLiteral("Texto centralizado"), { 0, 66, 190, 5 });
    centered->setAlignment(Qt::AlignHCenter);
    // The text is far longer than the 30 width, and auto-size is off, so the label is cut at its
    // width.
    auto* cut = detail->addLabel(QStringLiteral("Rótulo sem auto-tamanho é cortado na largura"), { 0, 72, 30, 5 });
    cut->setAutoSize(false);
    return s;
}

} // namespace samples
