/*
 * Converts between vCard cards and contact table columns, and imports or exports whole card files.
 * colunasDoCartao maps one card to a column map, cutting texts to the column sizes and collecting
 * each warning once; cartaoDaLinha does the reverse for one data set row. importar parses the
 * bytes with ler and inserts every card inside one data::Transaction that is committed only after
 * the last insert; Importacao::resumo then turns the counts and warnings into the closing message.
 * exportar builds cards from the chosen rows, or from every row, and writes them with escrever.
 */
#include "ContatosVCard.h"

#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/CpfCnpj.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

#include <QRegularExpression>

namespace contacts::vcard {

namespace {

// The text a box keeps: cut to its size, and the cut said once per kind.
QString caber(const QString& texto, int tamanho, const QString& campo, QStringList* avisos)
{
    // The text is trimmed before it is measured. For example, an 82-character name with a limit of
    // 80 returns its first 80 characters and records a warning for "NOME".
    const QString t = texto.trimmed();
    if (t.size() <= tamanho)
        return t;
    if (avisos) {
        const QString aviso = QStringLiteral("textos encurtados ao tamanho do campo: ") + campo;
        // Each field's warning is listed once, however many cards are cut.
        if (!avisos->contains(aviso))
            *avisos << aviso;
    }
    return t.left(tamanho);
}

void avisar(QStringList* avisos, const QString& aviso)
{
    // A null list turns warnings off; caber checks for null in the same way.
    if (avisos && !avisos->contains(aviso))
        *avisos << aviso;
}

bool temTipo(const Telefone& t, std::initializer_list<const char*> tipos)
{
    // True when the phone carries any one of the given types.
    for (const char* tipo : tipos)
        if (t.tipos.contains(QLatin1String(tipo)))
            return true;
    return false;
}

QString doisDigitos(int n)
{
    // Pads to two digits, so 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QVariantMap colunasDoCartao(const Cartao& c, QStringList* avisos)
{
    QVariantMap v;
    v.insert(QStringLiteral("NOMEAG"), caber(c.nome, 80, QStringLiteral("NOME"), avisos));
    // The address columns are written only for a non-empty address. BAIRRO takes the card's
    // complemento.
    if (!c.endereco.vazio()) {
        v.insert(QStringLiteral("ENDERECO"), caber(c.endereco.rua, 80, QStringLiteral("ENDEREÇO"), avisos));
        v.insert(QStringLiteral("BAIRRO"), caber(c.endereco.complemento, 50, QStringLiteral("BAIRRO"), avisos));
        v.insert(QStringLiteral("CIDADE"), caber(c.endereco.cidade, 50, QStringLiteral("CIDADE"), avisos));
        v.insert(QStringLiteral("UF"), caber(c.endereco.uf, 50, QStringLiteral("UF"), avisos));
        QString cep = c.endereco.cep;
        // Only the digits of the CEP are kept. "01310-100" has 8 digits, so "01310100" is stored;
        // any other count stores the original text, cut to 50.
        cep.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        v.insert(
            QStringLiteral("CEP"), cep.size() == 8 ? cep : caber(c.endereco.cep, 50, QStringLiteral("CEP"), avisos));
    }
    if (c.nascimento.isValid())
        v.insert(QStringLiteral("DATANASC"), c.nascimento);
    // DIANASC and MESNASC are written only when both the day and the month are positive.
    if (c.diaNascimento > 0 && c.mesNascimento > 0) {
        v.insert(QStringLiteral("DIANASC"), doisDigitos(c.diaNascimento));
        v.insert(QStringLiteral("MESNASC"), doisDigitos(c.mesNascimento));
    }

    // Fone 1 is the commercial telephone, Fone 2 the personal one.
    QString fones[4];
    QList<Telefone> resto;
    for (const Telefone& t : c.telefones) {
        // In the first pass, the first "work" phone takes slot 0 and the first home, cell or
        // mobile phone takes slot 1. All other phones wait for the second pass.
        if (fones[0].isEmpty() && temTipo(t, { "work" }))
            fones[0] = t.numero;
        else if (fones[1].isEmpty() && temTipo(t, { "home", "cell", "mobile" }))
            fones[1] = t.numero;
        else
            resto << t;
    }
    for (const Telefone& t : std::as_const(resto)) {
        bool posto = false;
        // Leftover phones fill FONE3 and FONE4 first, then FONE1 or FONE2 if still empty. With two
        // cell phones and nothing else, the first goes to FONE2 and the second to FONE3. A phone
        // that finds every slot full is dropped with a warning.
        for (int i : { 2, 3, 0, 1 })
            if (fones[i].isEmpty()) {
                fones[i] = t.numero;
                posto = true;
                break;
            }
        if (!posto)
            avisar(avisos, QStringLiteral("telefones além do quarto"));
    }
    // Only filled slots are written, and slot i becomes FONE(i+1).
    for (int i = 0; i < 4; ++i)
        if (!fones[i].isEmpty())
            v.insert(
                QStringLiteral("FONE%1").arg(i + 1), caber(fones[i], 50, QStringLiteral("FONE %1").arg(i + 1), avisos));

    // Emails are lowercased. The first is cut to 50 characters and the second to 70; any further
    // emails are dropped with a warning.
    if (!c.emails.isEmpty())
        v.insert(QStringLiteral("EMAIL"), caber(c.emails.at(0).toLower(), 50, QStringLiteral("1º E-MAIL"), avisos));
    if (c.emails.size() > 1)
        v.insert(QStringLiteral("EMAIL2"), caber(c.emails.at(1).toLower(), 70, QStringLiteral("2º E-MAIL"), avisos));
    if (c.emails.size() > 2)
        avisar(avisos, QStringLiteral("e-mails além do segundo"));
    if (!c.site.isEmpty())
        v.insert(QStringLiteral("SITE"), caber(c.site.toLower(), 70, QStringLiteral("SITE"), avisos));
    if (!c.organizacao.isEmpty())
        v.insert(QStringLiteral("TRABALHO"), caber(c.organizacao, 50, QStringLiteral("ONDE TRABALHA"), avisos));
    if (!c.cargo.isEmpty())
        v.insert(QStringLiteral("CARGO"), caber(c.cargo, 50, QStringLiteral("CARGO/FUNÇÃO"), avisos));
    if (!c.notas.isEmpty())
        v.insert(QStringLiteral("OBS"), c.notas);
    if (!c.cpfCnpj.isEmpty()) {
        // An invalid CPF/CNPJ is left out and noted; a valid one is stored in normalized form.
        if (validaCpfCnpj(c.cpfCnpj))
            v.insert(QStringLiteral("CPF_CNPJ"), normalizarCpfCnpj(c.cpfCnpj));
        else
            avisar(avisos, QStringLiteral("CPF/CNPJ inválidos"));
    }
    // Every imported contact starts as not shared.
    v.insert(QStringLiteral("COMPART"), QStringLiteral("N"));
    return v;
}

Cartao cartaoDaLinha(const data::DataSet& ds, int linha)
{
    // Every column read through texto is trimmed. OBS is read directly, so it keeps its spacing.
    const auto texto = [&](const QString& campo) { return ds.valueAt(linha, campo).toString().trimmed(); };
    Cartao c;
    c.nome = texto(QStringLiteral("NOMEAG"));
    // The types for each slot match the import mapping: FONE1 is "work", FONE2 is "home", and
    // FONE3/FONE4 are plain voice. A round trip therefore puts FONE1 and FONE2 back in their own
    // slots.
    static const char* const tipos[4][2]
        = { { "work", "voice" }, { "home", "voice" }, { "voice", nullptr }, { "voice", nullptr } };
    for (int i = 0; i < 4; ++i) {
        const QString numero = texto(QStringLiteral("FONE%1").arg(i + 1));
        if (numero.isEmpty())
            continue;
        Telefone t { numero, {} };
        for (const char* tipo : tipos[i])
            if (tipo)
                t.tipos << QLatin1String(tipo);
        c.telefones << t;
    }
    for (const char* campo : { "EMAIL", "EMAIL2" }) {
        const QString e = texto(QLatin1String(campo));
        if (!e.isEmpty())
            c.emails << e;
    }
    c.endereco.rua = texto(QStringLiteral("ENDERECO"));
    c.endereco.complemento = texto(QStringLiteral("BAIRRO"));
    c.endereco.cidade = texto(QStringLiteral("CIDADE"));
    c.endereco.uf = texto(QStringLiteral("UF"));
    c.endereco.cep = texto(QStringLiteral("CEP"));
    c.nascimento = ds.valueAt(linha, QStringLiteral("DATANASC")).toDate();
    c.diaNascimento = texto(QStringLiteral("DIANASC")).toInt();
    c.mesNascimento = texto(QStringLiteral("MESNASC")).toInt();
    // A valid DATANASC overrides the DIANASC and MESNASC columns.
    if (c.nascimento.isValid()) {
        c.diaNascimento = c.nascimento.day();
        c.mesNascimento = c.nascimento.month();
    }
    c.organizacao = texto(QStringLiteral("TRABALHO"));
    c.cargo = texto(QStringLiteral("CARGO"));
    c.site = texto(QStringLiteral("SITE"));
    c.notas = ds.valueAt(linha, QStringLiteral("OBS")).toString();
    c.cpfCnpj = texto(QStringLiteral("CPF_CNPJ"));
    return c;
}

Importacao importar(
    data::Connection& conexao, int codUsu, const QByteArray& vcf, const std::function<void(int, int)>& progresso)
{
    Importacao r;
    const Leitura lida = ler(vcf);
    // When parsing fails, only erro is set and the database is not touched.
    if (!lida.erro.isEmpty()) {
        r.erro = lida.erro + QStringLiteral("\r\rNenhum contato foi importado.");
        return r;
    }
    r.ignorados = lida.ignorados;
    r.motivos = lida.motivos;
    try {
        // The commit is reached only after every card has been inserted.
        data::Transaction t(conexao);
        int feitos = 0;
        for (const Cartao& c : lida.cartoes) {
            db::importarContato(conexao, codUsu, colunasDoCartao(c, &r.avisos));
            ++r.incluidos;
            // The callback receives the number done and the total after each insert, for example 3
            // and 10.
            if (progresso)
                progresso(++feitos, int(lida.cartoes.size()));
        }
        t.commit();
    } catch (const data::DbError& e) {
        // A fresh result is returned, so the counts and warnings gathered before the failure are
        // not reported.
        Importacao falha;
        falha.erro = QStringLiteral("Houve falha na gravação dos contatos importados. Nenhum contato foi "
                                    "importado.\r\r")
            + e.text();
        return falha;
    }
    return r;
}

QString Importacao::resumo() const
{
    // The singular or plural wording is chosen by the count: 1 gives "contato incluído.".
    QString s = QStringLiteral("Importação dos contatos concluída.\r\r%1 %2")
                    .arg(incluidos)
                    .arg(incluidos == 1 ? QStringLiteral("contato incluído.") : QStringLiteral("contatos incluídos."));
    // The line about skipped cards appears only when some were skipped, with their reasons joined
    // by "; ".
    if (ignorados > 0)
        s += QStringLiteral("\r%1 %2 (%3).")
                 .arg(ignorados)
                 .arg(ignorados == 1 ? QStringLiteral("contato não foi importado")
                                     : QStringLiteral("contatos não foram importados"),
                     motivos.join(QStringLiteral("; ")));
    if (!avisos.isEmpty())
        s += QStringLiteral("\r\rDeixados de fora ou encurtados: ") + avisos.join(QStringLiteral("; "))
            + QLatin1Char('.');
    return s;
}

QByteArray exportar(const data::DataSet& contatos, const QList<int>& linhas, Versao versao)
{
    QList<Cartao> cartoes;
    // An empty row list exports every record. Otherwise the given rows are exported in their given
    // order, and a repeated row is exported again.
    if (linhas.isEmpty()) {
        for (int i = 0; i < contatos.recordCount(); ++i)
            cartoes << cartaoDaLinha(contatos, i);
    } else {
        for (int i : linhas)
            cartoes << cartaoDaLinha(contatos, i);
    }
    return escrever(cartoes, versao);
}

} // namespace contacts::vcard
