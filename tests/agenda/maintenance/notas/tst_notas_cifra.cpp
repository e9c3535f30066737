/*
 * Tests the notes cipher and the NOTAS table on their own. Criptografia applied twice with one key
 * must give back its input. cifrarNota and decifrarNota wrap it for whole notes and report the
 * characters they cannot encode. NotasDb::gravar and NotasDb::abrir store and read one note per
 * user and sequence number in a fresh AgendaFixture database.
 */
#include "agenda/maintenance/notas/Criptografia.h"
#include "agenda/maintenance/notas/NotasDb.h"

#include "support/AgendaFixture.h"

#include <QTest>

using namespace agenda::notas;

class TstNotasCifra : public QObject
{
    Q_OBJECT
private slots:
    void duasVezesDevolve_data();
    void duasVezesDevolve();
    void formula();
    void textoNoCodigo_data();
    void textoNoCodigo();
    void foraDoCodigo();
    void zeroNaoCorta();
    void linhaCriadaUmaVez();
};

void TstNotasCifra::duasVezesDevolve_data()
{
    QTest::addColumn<int>("chave");
    // Keys 0 and 255 are the two ends of the quint8 range. With key 0 every byte b becomes 255 -
    // b.
    for (int k : { 0, 1, 130, 255 })
        QTest::newRow(qPrintable(QStringLiteral("chave %1").arg(k))) << k;
}

void TstNotasCifra::duasVezesDevolve()
{
    QFETCH(int, chave);
    QByteArray todos;
    // All 256 byte values followed by CR LF text, so every possible input byte, zero included,
    // goes through the cipher.
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    todos += "\r\nfim\r\n";
    const QByteArray cifrado = Criptografia(todos, static_cast<quint8>(chave));
    QCOMPARE(cifrado.size(), todos.size());
    QVERIFY(cifrado != todos);
    QCOMPARE(Criptografia(cifrado, static_cast<quint8>(chave)), todos);
}

void TstNotasCifra::formula()
{
    // (K - 1 - b) mod 256, the complement of (b - K) mod 256.
    QCOMPARE(Criptografia(QByteArray("A"), 130), QByteArray(1, static_cast<char>(129 - 65)));
    // K = 10, b = 200: 9 - 200 = -191, which wraps to 65.
    QCOMPARE(Criptografia(QByteArray(1, static_cast<char>(200)), 10), QByteArray(1, static_cast<char>(65)));
    // For K = 7 and 'x' (120): ~113 is 142, the same as (6 - 120) mod 256.
    QCOMPARE(static_cast<quint8>(Criptografia(QByteArray(1, 'x'), 7).at(0)), static_cast<quint8>(~('x' - 7)));
}

void TstNotasCifra::textoNoCodigo_data()
{
    QTest::addColumn<QString>("texto");
    // These rows hold characters outside Latin-1 (euro sign, curved quotes, dash, ellipsis) that
    // cifrarNota must still accept and give back intact.
    QTest::newRow("euro") << QStringLiteral("Custo: 10 €");
    QTest::newRow("cedilha e til") << QStringLiteral("Ação, coração, irmã, Conceição");
    QTest::newRow("aspas curvas") << QStringLiteral("“Reunião” às 10h ‘amanhã’ — ok…");
    QTest::newRow("várias linhas") << QStringLiteral("primeira\nsegunda\n\nquarta");
}

void TstNotasCifra::textoNoCodigo()
{
    QFETCH(QString, texto);
    // cifrarNota yields an empty optional when the text cannot be encoded. 130 is only a sample
    // key.
    const auto cifrado = cifrarNota(texto, 130);
    QVERIFY(cifrado.has_value());
    QVERIFY(*cifrado != texto);
    QCOMPARE(decifrarNota(*cifrado, 130), texto);
    // Lines are stored as CR LF.
    if (texto.contains(QLatin1Char('\n')))
        QVERIFY(Criptografia(cifrado->toLatin1(), 130).contains("\r\n"));
}

void TstNotasCifra::foraDoCodigo()
{
    QString fora;
    // The third argument collects the characters that could not be encoded, here only the smiley.
    QVERIFY(!cifrarNota(QStringLiteral("bom dia ☺"), 130, &fora).has_value());
    QCOMPARE(fora, QStringLiteral("☺"));
    QVERIFY(textoForaDoCodigo(fora).contains(QStringLiteral("☺")));
}

void TstNotasCifra::zeroNaoCorta()
{
    testkit::AgendaFixture fx;
    // The byte K - 1 enciphers to zero: the rest of the note must survive it.
    const QString anota = QString::fromLatin1(Criptografia(QByteArray("antes\x81"
                                                                      "depois"),
        130));
    // With K = 130 the byte 0x81 (129) gives 130 - 1 - 129 = 0, so the string has a NUL in the
    // middle that storage must not cut.
    QVERIFY(anota.contains(QChar(0)));
    // Stored for user 1 as note 2 and flagged as enciphered.
    NotasDb::gravar(*fx.connection, 1, { 2, anota, true });
    const Nota lida = NotasDb::abrir(*fx.connection, 1, 2);
    QCOMPARE(lida.anota, anota);
    QVERIFY(lida.cifrada);
}

void TstNotasCifra::linhaCriadaUmaVez()
{
    testkit::AgendaFixture fx;
    // abrir on a note with no row returns an empty text and inserts the row. The second call must
    // find that row and not add another.
    QCOMPARE(NotasDb::abrir(*fx.connection, 1, 1).anota, QString());
    NotasDb::abrir(*fx.connection, 1, 1);
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toInt(), 1);
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE SEQ=1 AND COD_USU=1")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TstNotasCifra)
#include "tst_notas_cifra.moc"
