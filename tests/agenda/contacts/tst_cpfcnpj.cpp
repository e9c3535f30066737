/*
 * Table-driven checks of the CPF/CNPJ rules. validaCpfCnpj decides whether a number is valid, and
 * verificarCampoCpfCnpj turns the typed text into the value to store, the text to show and the
 * message for the user. Eleven characters are read as a CPF and fourteen as a CNPJ, whose base may
 * hold letters typed in either case while its two check digits stay numeric.
 */
#include "agenda/contacts/CpfCnpj.h"

#include <QTest>

using namespace contacts;

class TstCpfCnpj : public QObject
{
    Q_OBJECT
private slots:
    void valida_data();
    void valida();
    void campo_data();
    void campo();
};

void TstCpfCnpj::valida_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("valido");
    // CPF
    QTest::newRow("cpf bare") << "52998224725" << true;
    // Dots and the hyphen are dropped before checking; the comma row shows other separators are
    // not.
    QTest::newRow("cpf formatted") << "529.982.247-25" << true;
    QTest::newRow("cpf 123456789-09") << "123.456.789-09" << true;
    QTest::newRow("cpf 111.444.777-35") << "11144477735" << true;
    QTest::newRow("cpf second digit 0") << "98765432100" << true;
    // Leading zeros count as digits; the number is not read as an integer.
    QTest::newRow("cpf with leading zeros") << "000.000.001-91" << true;
    QTest::newRow("cpf last digit changed") << "52998224724" << false;
    QTest::newRow("cpf first digit changed") << "52998224735" << false;
    // Swapping the two check digits fails even though both digits are there.
    QTest::newRow("cpf check digits swapped") << "52998224752" << false;
    QTest::newRow("cpf base digit changed") << "52998224625" << false;
    QTest::newRow("cpf all zeros") << "000.000.000-00" << false;
    // Repeated digits pass the check-digit arithmetic (all ones: weights 10..2 sum to 54, 54 mod
    // 11 is 10, 11−10 gives 1, and likewise for the second digit), so these rows need a rule of
    // their own to be refused.
    QTest::newRow("cpf all ones") << "11111111111" << false;
    QTest::newRow("cpf all nines") << "99999999999" << false;
    QTest::newRow("cpf with a letter") << "5299822A725" << false;
    // A comma is not removed, so this is not read as eleven digits.
    QTest::newRow("cpf other punctuation") << "529,982,247-25" << false;
    // CNPJ, numeric
    QTest::newRow("cnpj bare") << "11222333000181" << true;
    QTest::newRow("cnpj formatted") << "11.222.333/0001-81" << true;
    QTest::newRow("cnpj 11.444.777/0001-61") << "11444777000161" << true;
    QTest::newRow("cnpj last digit changed") << "11222333000182" << false;
    QTest::newRow("cnpj first digit changed") << "11222333000191" << false;
    QTest::newRow("cnpj all zeros") << "00000000000000" << false;
    QTest::newRow("cnpj all sevens") << "77777777777777" << false;
    // CNPJ, alphanumeric
    QTest::newRow("alnum cnpj 12.ABC.345/01DE-35") << "12.ABC.345/01DE-35" << true;
    QTest::newRow("alnum cnpj bare") << "12ABC34501DE35" << true;
    // Small letters are accepted as their capitals.
    QTest::newRow("alnum cnpj typed in small letters") << "12abc34501de35" << true;
    QTest::newRow("alnum cnpj letters only base") << "AB.CDE.FGH/IJKL-80" << true;
    QTest::newRow("alnum cnpj mixed") << "1Z.2Y3.X4W/0001-88" << true;
    QTest::newRow("alnum cnpj wrong digit") << "12ABC34501DE36" << false;
    QTest::newRow("alnum cnpj letter changed") << "12ABD34501DE35" << false;
    // A letter is allowed in the base but not among the check digits.
    QTest::newRow("alnum cnpj letter in check digits") << "12ABC34501DE3A" << false;
    QTest::newRow("alnum cnpj symbol in base") << "12AB#34501DE35" << false;
    // Only unaccented letters count; Á makes the number invalid.
    QTest::newRow("alnum cnpj accented letter") << "12ÁBC34501DE35" << false;
    // Lengths
    QTest::newRow("empty") << "" << false;
    QTest::newRow("10 digits") << "5299822472" << false;
    QTest::newRow("12 digits") << "529982247250" << false;
    QTest::newRow("13 digits") << "1122233300018" << false;
    QTest::newRow("15 digits") << "112223330001810" << false;
}

void TstCpfCnpj::valida()
{
    QFETCH(QString, numero);
    QFETCH(bool, valido);
    QCOMPARE(validaCpfCnpj(numero), valido);
}

void TstCpfCnpj::campo_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empty box") << ""
                               << ""
                               << ""
                               << "";
    QTest::newRow("valid cpf") << "52998224725"
                               << "52998224725"
                               << "529.982.247-25"
                               << "";
    QTest::newRow("valid cpf typed with mask") << "529.982.247-25"
                                               << "52998224725"
                                               << "529.982.247-25"
                                               << "";
    // An invalid number is kept as typed, both stored and shown, next to the message.
    QTest::newRow("cpf last digit changed") << "52998224724"
                                            << "52998224724"
                                            << "52998224724"
                                            << "CPF inválido";
    // Length chooses the message: below twelve characters it speaks of a CPF, from twelve on of a
    // CNPJ.
    QTest::newRow("short text is a cpf") << "123"
                                         << "123"
                                         << "123"
                                         << "CPF inválido";
    QTest::newRow("12 characters is a cnpj") << "529982247250"
                                             << "529982247250"
                                             << "529982247250"
                                             << "CNPJ inválido";
    QTest::newRow("13 characters") << "1122233300018"
                                   << "1122233300018"
                                   << "1122233300018"
                                   << "CNPJ inválido";
    QTest::newRow("valid cnpj") << "11222333000181"
                                << "11222333000181"
                                << "11.222.333/0001-81"
                                << "";
    // A valid alphanumeric CNPJ is stored unmasked in capitals and shown with the CNPJ mask.
    QTest::newRow("valid alnum cnpj") << "12abc34501de35"
                                      << "12ABC34501DE35"
                                      << "12.ABC.345/01DE-35"
                                      << "";
}

void TstCpfCnpj::campo()
{
    QFETCH(QString, digitado);
    QFETCH(QString, armazenado);
    QFETCH(QString, exibido);
    QFETCH(QString, mensagem);
    const CampoCpfCnpj r = verificarCampoCpfCnpj(digitado);
    // A field is valid exactly when it carries no message.
    QCOMPARE(r.valido, mensagem.isEmpty());
    QCOMPARE(r.armazenado, armazenado);
    QCOMPARE(r.exibido, exibido);
    QCOMPARE(r.mensagem, mensagem);
}

QTEST_GUILESS_MAIN(TstCpfCnpj)
#include "tst_cpfcnpj.moc"
