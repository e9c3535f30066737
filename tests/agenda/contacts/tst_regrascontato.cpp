#include "agenda/contacts/RegrasContato.h"

#include <QTest>

using namespace contacts;

// Table-driven checks of the contact form's rules, which run with no database: the day and month
// boxes, e-mail and site text, the checks made before saving, and how the three birthday boxes
// turn into stored values and back. The checks return a message, or nothing when the text is
// accepted, and the save check also names the field to focus. gravacaoAniversario and
// camposAniversario are the two directions of one mapping between the boxes and the stored day,
// month and full date. The metatypes let QTest data columns carry the enum values.
Q_DECLARE_METATYPE(contacts::CampoContato)
Q_DECLARE_METATYPE(contacts::GravacaoAniversario::Acao)

class TstRegrasContato : public QObject
{
    Q_OBJECT
private slots:
    void diaMes_data();
    void diaMes();
    void emailESite_data();
    void emailESite();
    void salvar_data();
    void salvar();
    void aniversarioGravado_data();
    void aniversarioGravado();
    void aniversarioLido_data();
    void aniversarioLido();
};

void TstRegrasContato::diaMes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("diaAceito");
    QTest::addColumn<bool>("mesAceito");
    // An empty box passes both checks; whether a day is needed is judged when saving.
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("12") << "12" << true << true;
    // 13 to 31 pass as a day but not as a month.
    QTest::newRow("13") << "13" << true << false;
    QTest::newRow("31") << "31" << true << false;
    QTest::newRow("32") << "32" << false << false;
    // Zero is refused even with two digits.
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("00") << "00" << false << false;
    // The trailing comma makes the text non-numeric, so it is refused rather than read as 1.
    QTest::newRow("comma") << "1," << false << false;
}

void TstRegrasContato::diaMes()
{
    QFETCH(QString, texto);
    QFETCH(bool, diaAceito);
    QFETCH(bool, mesAceito);
    // Each check gives no value when the text is accepted and the message to show when it is not.
    const auto d = verificarDia(texto);
    const auto m = verificarMes(texto);
    QCOMPARE(!d.has_value(), diaAceito);
    QCOMPARE(!m.has_value(), mesAceito);
    if (d)
        QCOMPARE(*d, QStringLiteral("Dia inválido. Informe o dia entre 1 e 31"));
    if (m)
        QCOMPARE(*m, QStringLiteral("Mês inválido. Informe um mês entre 1 e 12"));
}

void TstRegrasContato::emailESite_data()
{
    QTest::addColumn<bool>("site");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // The returned text is always in small letters, even when refused.
    QTest::newRow("e-mail in capitals") << false << "Ana@Exemplo.COM.br"
                                        << "ana@exemplo.com.br"
                                        << "";
    // An address needs both an @ and a dot; either missing gives the same message.
    QTest::newRow("e-mail without @") << false << "ana.exemplo.com"
                                      << "ana.exemplo.com"
                                      << "E-mail inválido!";
    QTest::newRow("e-mail without dot") << false << "ANA@exemplo"
                                        << "ana@exemplo"
                                        << "E-mail inválido!";
    // An empty box is accepted without a message.
    QTest::newRow("e-mail empty") << false << ""
                                  << ""
                                  << "";
    QTest::newRow("site") << true << "WWW.Exemplo.com.br"
                          << "www.exemplo.com.br"
                          << "";
    // A domain with dots is not enough for a site; "www" alone is refused too, for lacking a dot.
    QTest::newRow("site without ww") << true << "exemplo.com.br"
                                     << "exemplo.com.br"
                                     << "Site inválido!";
    QTest::newRow("site without dot") << true << "www"
                                      << "www"
                                      << "Site inválido!";
    QTest::newRow("site empty") << true << ""
                                << ""
                                << "";
}

void TstRegrasContato::emailESite()
{
    QFETCH(bool, site);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    const CampoTexto r = site ? verificarSite(digitado) : verificarEmail(digitado);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.mensagem, mensagem);
}

void TstRegrasContato::salvar_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<CampoContato>("campo");
    using C = CampoContato;
    const QString diaMesInvalido = QStringLiteral("Informe um Dia e Mês válidos para Data de Aniversário!");
    const QString dataInvalida = QStringLiteral("Informe uma Data válida de Aniversário ou Nascimento!");
    // Checks stop at the first failure: a name of spaces counts as empty and is reported before
    // the missing type.
    QTest::newRow("blank name first") << "  "
                                      << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "Favor, informe o nome do contato!" << C::Nome;
    QTest::newRow("no type") << "ANA"
                             << ""
                             << ""
                             << ""
                             << ""
                             << "Informe o tipo de contato..." << C::Tipo;
    // A day without a month is refused even when a year is given, and focus goes to the day box.
    QTest::newRow("day without month") << "ANA"
                                       << "Pessoal"
                                       << "5"
                                       << ""
                                       << "1980"
                                       << "Informe um mês para a data de aniversário!" << C::Dia;
    // Without a year 29/02 passes, since some years have that day; 31/04 exists in no year and is
    // refused with diaMesInvalido.
    QTest::newRow("29/02 without year") << "ANA"
                                        << "Pessoal"
                                        << "29"
                                        << "02"
                                        << ""
                                        << "" << C::Nenhum;
    QTest::newRow("31/04 without year") << "ANA"
                                        << "Pessoal"
                                        << "31"
                                        << "04"
                                        << "" << diaMesInvalido << C::Dia;
    // With a year the whole date must exist: 1981 has no 29 February, while 1980 does.
    QTest::newRow("29/02/1981") << "ANA"
                                << "Pessoal"
                                << "29"
                                << "02"
                                << "1981" << dataInvalida << C::Dia;
    QTest::newRow("29/02/1980") << "ANA"
                                << "Pessoal"
                                << "29"
                                << "02"
                                << "1980"
                                << "" << C::Nenhum;
    // A month alone, or nothing at all, raises no message.
    QTest::newRow("month alone passes") << "ANA"
                                        << "Pessoal"
                                        << ""
                                        << "07"
                                        << ""
                                        << "" << C::Nenhum;
    QTest::newRow("nothing typed") << "ANA"
                                   << "Pessoal"
                                   << ""
                                   << ""
                                   << ""
                                   << "" << C::Nenhum;
}

void TstRegrasContato::salvar()
{
    QFETCH(QString, nome);
    QFETCH(QString, tipo);
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QString, ano);
    QFETCH(QString, mensagem);
    QFETCH(CampoContato, campo);
    const auto r = verificarContato(nome, tipo, dia, mes, ano);
    // verificarContato gives no value when the contact may be saved; both comparisons map that
    // case to an empty message and CampoContato::Nenhum.
    QCOMPARE(r ? r->texto : QString(), mensagem);
    QCOMPARE(r ? r->campo : CampoContato::Nenhum, campo);
}

void TstRegrasContato::aniversarioGravado_data()
{
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("ano");
    QTest::addColumn<GravacaoAniversario::Acao>("acao");
    QTest::addColumn<QString>("diaNasc");
    QTest::addColumn<QString>("mesNasc");
    QTest::addColumn<QDate>("dataNasc");
    using A = GravacaoAniversario::Acao;
    // Day and month are stored padded to two digits ("5" becomes "05") and, with a year, also as a
    // full date.
    QTest::newRow("full date") << "5"
                               << "3"
                               << "1980" << A::Gravar << "05"
                               << "03" << QDate(1980, 3, 5);
    // Without a year the day and month are still written and the full date stays null.
    QTest::newRow("day and month only") << "29"
                                        << "02"
                                        << "" << A::Gravar << "29"
                                        << "02" << QDate();
    // All three boxes empty clears the stored birthday.
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << A::Limpar << ""
                               << "" << QDate();
    // A month or a year without a day is neither written nor cleared: the stored values stay as
    // they were.
    QTest::newRow("month alone") << ""
                                 << "07"
                                 << "" << A::Manter << ""
                                 << "" << QDate();
    QTest::newRow("year alone") << ""
                                << ""
                                << "1980" << A::Manter << ""
                                << "" << QDate();
}

void TstRegrasContato::aniversarioGravado()
{
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(QString, ano);
    QFETCH(GravacaoAniversario::Acao, acao);
    QFETCH(QString, diaNasc);
    QFETCH(QString, mesNasc);
    QFETCH(QDate, dataNasc);
    const GravacaoAniversario g = gravacaoAniversario(dia, mes, ano);
    QCOMPARE(g.acao, acao);
    QCOMPARE(g.diaNasc, diaNasc);
    QCOMPARE(g.mesNasc, mesNasc);
    QCOMPARE(g.dataNasc, dataNasc);
}

void TstRegrasContato::aniversarioLido_data()
{
    QTest::addColumn<QDate>("dataNasc");
    QTest::addColumn<QString>("diaNasc");
    QTest::addColumn<QString>("mesNasc");
    QTest::addColumn<QString>("boxes"); // day|month|year
    // A stored full date fills all three boxes, and the separate day and month (07/08 here) are
    // ignored.
    QTest::newRow("date of birth wins") << QDate(1980, 3, 5) << "07"
                                        << "08"
                                        << "05|03|1980";
    // With only day and month stored, the year box stays empty.
    QTest::newRow("day and month only") << QDate() << "29"
                                        << "02"
                                        << "29|02|";
    QTest::newRow("nothing") << QDate() << ""
                             << ""
                             << "||";
    // A stored month without a day is not shown at all.
    QTest::newRow("a month alone is not shown") << QDate() << ""
                                                << "07"
                                                << "||";
}

void TstRegrasContato::aniversarioLido()
{
    QFETCH(QDate, dataNasc);
    QFETCH(QString, diaNasc);
    QFETCH(QString, mesNasc);
    QFETCH(QString, boxes);
    const CamposAniversario c = camposAniversario(dataNasc, diaNasc, mesNasc);
    // The boxes are joined with '|' so one comparison covers all three, in the order of the boxes
    // column.
    QCOMPARE(c.dia + u'|' + c.mes + u'|' + c.ano, boxes);
}

QTEST_GUILESS_MAIN(TstRegrasContato)
#include "tst_regrascontato.moc"
