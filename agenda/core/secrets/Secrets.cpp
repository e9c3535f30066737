/*
 * Encrypts protected database values with libsodium secretbox under an office key and decrypts
 * them back. The office master key is either random, made on first use and kept only on this
 * computer, or derived from the office phrase with Argon2id. The CHAVE_SEGREDOS row holds its
 * salt, a check value and the cost, and each computer caches the master in memory and in a file
 * named after the salt. Stored values carry a tag for either the office key or a former
 * per-computer key read from segredos.key. The process-wide Estado, guarded by its mutex, holds
 * the folder, cached keys, declined salts and the phrase prompt.
 */
#include "Secrets.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

#include <sodium.h>

#include <mutex>

namespace agenda::secrets {

namespace {

// Both tags are four characters long; caixa strips exactly four characters before the base64.
const QLatin1String kTagEscritorio("$E1$");
const QLatin1String kTagAntiga("$S1$");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr int kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr int kMacBytes = crypto_secretbox_MACBYTES;
// Plaintext is padded to a multiple of 16 bytes, so stored lengths change only in 16-byte steps.
constexpr int kBlock = 16;
constexpr int kSaltBytes = crypto_pwhash_SALTBYTES;
// kSubCifra and kSubVerifica select two different subkeys of the same master, one to encrypt with
// and one whose base64 is stored as the check value.
const char kContexto[crypto_kdf_CONTEXTBYTES + 1] = "TarvoSeg";
constexpr quint64 kSubCifra = 1;
constexpr quint64 kSubVerifica = 2;

// A master serves as a KDF master key and its subkeys as secretbox keys, so both sizes must be 32.
static_assert(kKeyBytes == 32 && crypto_kdf_KEYBYTES == 32);

const QString kTabela = QStringLiteral("CHAVE_SEGREDOS");

// The columns that hold protected values: table, its key, the column, what
// names the row to the user, and what the value is.
struct Protegida
{
    const char* tabela;
    const char* chave;
    const char* coluna;
    const char* nome;
    const char* oQue;
};
const Protegida kProtegidas[] = {
    { "SITES", "AUTOCOD_S", "LOGIN", "SITE", "login do site" },
    { "SITES", "AUTOCOD_S", "SENHA", "SITE", "senha do site" },
    { "REG_EMAIL", "rowid", "SENHA_ID", "NOME_EMAIL", "senha da conta de e-mail" },
};

// Every access takes the mutex. chaveDoEscritorio copies pedido out under the lock and calls it
// afterwards, so the lock is not held while the prompt runs.
struct Estado
{
    std::mutex mutex;
    QString pasta; // empty: the default
    QHash<QByteArray, QByteArray> chaves; // salt -> office key held in memory
    QSet<QByteArray> recusadas; // salts whose phrase the user declined in this run
    bool antigaLida = false;
    QByteArray antiga; // the former per-computer key; empty when there is none
    PedidoFrase pedido;
    // When set, definirFrase uses libsodium's minimum Argon2 cost instead of the moderate one.
    bool custoMinimo = false;
};

Estado& estado()
{
    static Estado s;
    return s;
}

[[noreturn]] void fail(const QString& text)
{
    throw SecretError(text.toStdString());
}

// sodium_init runs once per process; a failure is remembered, and every later call throws again.
void iniciar()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        fail(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

QString danificado()
{
    return QStringLiteral("Um dado protegido está danificado ou foi gravado com outra chave e não pode ser lido.");
}

QString chaveEmOutroComputador()
{
    return QStringLiteral(
        "As senhas protegidas deste banco de dados foram gravadas em outro computador, que ainda guarda sozinho a "
        "chave delas. Para usá-las aqui, um administrador deve definir a frase do escritório naquele computador "
        "(menu Opções, \"Frase do Escritório (Senhas Protegidas)...\"); depois, este computador pede a frase uma vez.");
}

QString fraseNaoInformada()
{
    return QStringLiteral(
        "Este computador ainda não recebeu a frase do escritório, que protege as senhas de e-mail e de sites "
        "gravadas no banco de dados. Informe a frase quando ela for pedida (peça-a ao administrador).");
}

QString pastaLocked(const Estado& s)
{
    return s.pasta.isEmpty() ? pastaPadrao() : s.pasta;
}

// Derives the 32-byte subkey numbered id; the same master and id always give the same subkey.
QByteArray sub(const QByteArray& mestra, quint64 id)
{
    QByteArray out(kKeyBytes, '\0');
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()), id, kContexto,
        reinterpret_cast<const unsigned char*>(mestra.constData()));
    return out;
}

// The check value is base64 of subkey 2, so a candidate master can be compared with the record
// without opening any value. The raw subkey is wiped after encoding.
QString verificacao(const QByteArray& mestra)
{
    QByteArray v = sub(mestra, kSubVerifica);
    const QString texto = QString::fromLatin1(v.toBase64());
    sodium_memzero(v.data(), size_t(v.size()));
    return texto;
}

// The key's record in the database.
struct Registro
{
    bool existe = false;
    QByteArray sal;
    QString verifica;
    qint64 ops = 0;
    qint64 mem = 0;
    bool frase = false;
};

// Reads the single row with ID 1. A missing table or row gives existe false and empty fields.
// FRASE false means the key is random and was recorded without a phrase.
Registro lerRegistro(data::Connection& con)
{
    Registro r;
    if (!con.hasTable(kTabela))
        return r;
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT SAL, VERIFICA, CUSTO_OPS, CUSTO_MEM, FRASE FROM CHAVE_SEGREDOS WHERE ID=1"));
    ds.open();
    if (ds.isEmpty())
        return r;
    r.existe = true;
    r.sal = QByteArray::fromBase64(ds.asString(QStringLiteral("SAL")).toLatin1());
    r.verifica = ds.asString(QStringLiteral("VERIFICA"));
    r.ops = ds.value(QStringLiteral("CUSTO_OPS")).toLongLong();
    r.mem = ds.value(QStringLiteral("CUSTO_MEM")).toLongLong();
    r.frase = ds.asBoolean(QStringLiteral("FRASE"));
    return r;
}

// ---- Keys kept on this computer ----

QString arquivoDaChave(const QString& pasta, const QByteArray& sal)
{
    // The file name is a 16-byte hash of the salt in hex, so each salt, and therefore each key,
    // has its own file under escritorio/.
    QByteArray id(16, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), size_t(id.size()),
        reinterpret_cast<const unsigned char*>(sal.constData()), size_t(sal.size()), nullptr, 0);
    return pasta + QStringLiteral("/escritorio/") + QString::fromLatin1(id.toHex()) + QStringLiteral(".key");
}

QByteArray lerArquivo(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads one byte more than a key so that a longer file is rejected; only a file of exactly 32
    // bytes counts as a key.
    const QByteArray bytes = f.read(kKeyBytes + 1);
    return bytes.size() == kKeyBytes ? bytes : QByteArray();
}

// Writes the key next to its final place, owner-only, and moves it there.
void gravarArquivo(const QString& path, const QByteArray& chave)
{
    const QFileInfo info(path);
    const QString pastaChaves = info.absolutePath();
    if (!QDir().mkpath(pastaChaves))
        fail(QStringLiteral("Não foi possível criar a pasta das chaves (%1).")
                 .arg(QDir::toNativeSeparators(pastaChaves)));
    QFile::setPermissions(pastaChaves, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The temporary file is in the same folder as the key and its name starts with '.'.
    const QString temp = pastaChaves + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".tmp");
    QFile f(temp);
    // NewOnly refuses an existing file, and the temporary file is created with owner read and
    // write permission only.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(chave) != chave.size() || !f.flush()) {
        const QString why = f.errorString();
        f.remove();
        fail(QStringLiteral("Não foi possível guardar a chave do escritório neste computador (%1): %2")
                 .arg(QDir::toNativeSeparators(path), why));
    }
    f.close();
    // QFile::rename does not replace an existing file, so the old key file is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        fail(QStringLiteral("Não foi possível guardar a chave do escritório neste computador (%1).")
                 .arg(QDir::toNativeSeparators(path)));
    }
}

// The key of the record when this computer holds it (memory, then its file).
std::optional<QByteArray> chaveGuardada(const Registro& r)
{
    // Checks the memory cache first. A file is accepted only when its check value matches the
    // record; otherwise it is ignored and not cached.
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    const auto it = s.chaves.constFind(r.sal);
    if (it != s.chaves.constEnd())
        return *it;
    const QByteArray k = lerArquivo(arquivoDaChave(pastaLocked(s), r.sal));
    if (k.isEmpty() || verificacao(k) != r.verifica)
        return std::nullopt;
    s.chaves.insert(r.sal, k);
    return k;
}

// The file is written outside the lock. Only after the write succeeds does the key enter the cache
// and the salt leave the declined set, so a failed write leaves memory as it was.
void guardarChave(const QByteArray& sal, const QByteArray& chave)
{
    Estado& s = estado();
    QString path;
    {
        std::lock_guard lock(s.mutex);
        path = arquivoDaChave(pastaLocked(s), sal);
    }
    gravarArquivo(path, chave);
    std::lock_guard lock(s.mutex);
    s.chaves.insert(sal, chave);
    s.recusadas.remove(sal);
}

void esquecerArquivo(const QByteArray& sal)
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    QFile::remove(arquivoDaChave(pastaLocked(s), sal));
}

// Reads segredos.key once until usarPasta resets it; an absent or wrongly sized file is remembered
// as empty.
QByteArray chaveAntiga()
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    if (!s.antigaLida) {
        s.antiga = lerArquivo(pastaLocked(s) + QStringLiteral("/segredos.key"));
        s.antigaLida = true;
    }
    return s.antiga;
}

// Argon2id with the record's cost, so the same phrase, salt, ops and mem always give the same
// master. The UTF-8 copy of the phrase is wiped before returning or failing.
QByteArray derivar(const QString& frase, const QByteArray& sal, qint64 ops, qint64 mem)
{
    iniciar();
    QByteArray utf8 = frase.toUtf8();
    QByteArray k(kKeyBytes, '\0');
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char*>(k.data()), size_t(k.size()), utf8.constData(),
        size_t(utf8.size()), reinterpret_cast<const unsigned char*>(sal.constData()), quint64(ops), size_t(mem),
        crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        fail(QStringLiteral("Não há memória para derivar a chave da frase do escritório."));
    return k;
}

// ---- The boxes ----

QString fechar(const QLatin1String& tag, const QByteArray& chave, const QString& clear)
{
    // sodium_pad always adds at least one byte, so 15 bytes pad to 16 and 16 bytes to 32. The
    // stored form is the tag, then base64 of the nonce, the MAC and the ciphertext.
    QByteArray plain = clear.toUtf8();
    const size_t used = size_t(plain.size());
    plain.resize(qsizetype((used / kBlock + 1) * kBlock));
    size_t padded = 0;
    if (sodium_pad(&padded, reinterpret_cast<unsigned char*>(plain.data()), used, kBlock, size_t(plain.size())) != 0)
        fail(danificado());
    plain.resize(qsizetype(padded));

    QByteArray box(kNonceBytes + kMacBytes + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // Each value gets a fresh random nonce, so encrypting the same text twice gives different
    // stored strings.
    randombytes_buf(nonce, kNonceBytes);
    crypto_secretbox_easy(nonce + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
        size_t(plain.size()), nonce, reinterpret_cast<const unsigned char*>(chave.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return tag + QString::fromLatin1(box.toBase64());
}

// The box of a tagged value, or fails as damaged.
QByteArray caixa(const QString& stored)
{
    // Strips the tag and rejects bad base64, or a length that is not nonce plus MAC plus whole
    // padded blocks. Example: a 75-byte box is 24 + 16 + 35 bytes, and 35 is not a multiple of 16.
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.mid(4).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    if (!decoded || box.size() < kNonceBytes + kMacBytes + kBlock || (box.size() - kNonceBytes - kMacBytes) % kBlock)
        fail(danificado());
    return box;
}

// Returns nullopt for a wrong key or an altered box, bad padding or invalid UTF-8. Once decoded,
// the plaintext is wiped.
std::optional<QString> abrir(const QByteArray& box, const QByteArray& chave)
{
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - kNonceBytes - kMacBytes, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + kNonceBytes,
            size_t(box.size() - kNonceBytes), nonce, reinterpret_cast<const unsigned char*>(chave.constData()))
        != 0)
        return std::nullopt;
    size_t used = 0;
    if (sodium_unpad(&used, reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()), kBlock)
        != 0)
        return std::nullopt;
    plain.truncate(qsizetype(used));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// A value under the former per-computer key, when this computer has that key.
std::optional<QString> abrirAntigo(const QString& stored)
{
    const QByteArray k = chaveAntiga();
    if (k.isEmpty())
        return std::nullopt;
    return abrir(caixa(stored), k);
}

enum class Pedir { Sim, Nao };

// The office key of the record, asking for the phrase when allowed.
QByteArray chaveDoEscritorio(data::Connection& con, const Registro& r, Pedir pedir)
{
    if (const auto k = chaveGuardada(r))
        return sub(*k, kSubCifra);
    if (!r.frase)
        fail(chaveEmOutroComputador());
    PedidoFrase pedido;
    {
        Estado& s = estado();
        std::lock_guard lock(s.mutex);
        if (pedir == Pedir::Nao || s.recusadas.contains(r.sal) || !s.pedido || con.inTransaction())
            fail(fraseNaoInformada());
        pedido = s.pedido;
    }
    QString aviso;
    for (;;) {
        const std::optional<QString> frase = pedido(aviso);
        if (!frase) {
            Estado& s = estado();
            std::lock_guard lock(s.mutex);
            s.recusadas.insert(r.sal);
            fail(fraseNaoInformada());
        }
        const QByteArray k = derivar(*frase, r.sal, r.ops, r.mem);
        if (verificacao(k) == r.verifica) {
            guardarChave(r.sal, k);
            try {
                moverChaveAntiga(con);
            } catch (const std::exception&) {
                // The values stay under the former key, still read here; the next phrase change moves them.
            }
            return sub(k, kSubCifra);
        }
        aviso = QStringLiteral("Frase incorreta. Digite a frase do escritório definida pelo administrador.");
    }
}

// Each protected value of the database, for a rewrite inside a transaction.
struct Valor
{
    const Protegida* coluna;
    QVariant chave;
    QString nome;
    QString guardado;
};

// Skips tables or columns that this database lacks; NULL and empty values are not returned. The
// aliases K, N and V let one loop read every entry.
QList<Valor> valoresProtegidos(data::Connection& con)
{
    QList<Valor> out;
    for (const Protegida& p : kProtegidas) {
        if (!con.hasTable(QLatin1String(p.tabela)) || !con.hasColumn(QLatin1String(p.tabela), QLatin1String(p.coluna)))
            continue;
        data::DataSet ds(con);
        ds.setSql(
            QStringLiteral("SELECT %1 AS K, %2 AS N, %3 AS V FROM %4 WHERE %3 IS NOT NULL")
                .arg(QLatin1String(p.chave), QLatin1String(p.nome), QLatin1String(p.coluna), QLatin1String(p.tabela)));
        ds.open();
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString v = ds.asString(QStringLiteral("V"));
            if (!v.isEmpty())
                out.append({ &p, ds.value(QStringLiteral("K")), ds.asString(QStringLiteral("N")), v });
        }
    }
    return out;
}

QString descrever(const Valor& v)
{
    return QStringLiteral("%1 de %2")
        .arg(QLatin1String(v.coluna->oQue), v.nome.isEmpty() ? QStringLiteral("(sem nome)") : v.nome);
}

// The declared size of the column, matched by name without case; 0 means unknown and turns the
// length check off.
int tamanhoColuna(data::Connection& con, const Protegida& p)
{
    const data::TableInfo* t = con.tableInfo(QLatin1String(p.tabela));
    if (t)
        for (const data::ColumnInfo& c : t->columns)
            if (c.name.compare(QLatin1String(p.coluna), Qt::CaseInsensitive) == 0 && c.size > 0)
                return c.size;
    return 0;
}

// Writes each value again under `nova`, reading it with `ler` (nullopt: cannot
// be read, or is to stay). Runs inside the caller's transaction.
Troca reescrever(data::Connection& con, const QByteArray& nova,
    const std::function<std::optional<QString>(const QString&, bool& ilegivel)>& ler)
{
    // A read that throws SecretError counts as unreadable. Unreadable values are listed and left
    // as they are; nullopt without ilegivel leaves the value without a report.
    Troca t;
    for (const Valor& v : valoresProtegidos(con)) {
        bool ilegivel = false;
        std::optional<QString> clear;
        try {
            clear = ler(v.guardado, ilegivel);
        } catch (const SecretError&) {
            ilegivel = true;
        }
        if (ilegivel) {
            t.ilegiveis << descrever(v);
            continue;
        }
        if (!clear)
            continue;
        const int tamanho = tamanhoColuna(con, *v.coluna);
        // Example: 40 clear bytes need a box of 24 + 16 + 48 = 88 bytes, stored as 4 + 120 = 124
        // characters, so a 100-character column keeps the value as it was.
        if (tamanho > 0 && tamanhoCifrado(int(clear->toUtf8().size())) > tamanho) {
            t.ilegiveis << descrever(v) + QStringLiteral(" (longo demais para ser protegido; ficou como estava)");
            continue;
        }
        // Matching the old value makes the update touch no row when another copy changed that row
        // after it was read; the throw then ends the whole rewrite.
        const int n = con.execute(
            QStringLiteral("UPDATE %1 SET %2=:NOVO WHERE %3=:K AND %2=:VELHO")
                .arg(QLatin1String(v.coluna->tabela), QLatin1String(v.coluna->coluna), QLatin1String(v.coluna->chave)),
            { { QStringLiteral("NOVO"), fechar(kTagEscritorio, nova, *clear) }, { QStringLiteral("K"), v.chave },
                { QStringLiteral("VELHO"), v.guardado } });
        if (n != 1)
            throw data::DbError(
                QStringLiteral("Um valor protegido mudou durante a troca da chave; nada foi alterado."));
        ++t.recifrados;
    }
    return t;
}

// Makes the database's first key: random, recorded without a phrase, held
// only here until the phrase is set. Refused while the database holds a
// protected value this computer cannot read: that value's key is elsewhere.
void criarPrimeiraChave(data::Connection& con)
{
    // Only former-key values that this computer can open are allowed. Any office-key value means
    // the database's key was made elsewhere.
    for (const Valor& v : valoresProtegidos(con)) {
        if (!cifrado(v.guardado))
            continue;
        bool legivel = false;
        try {
            legivel = v.guardado.startsWith(kTagAntiga) && abrirAntigo(v.guardado).has_value();
        } catch (const SecretError&) {
        }
        if (!legivel)
            fail(chaveEmOutroComputador());
    }
    QByteArray mestra(kKeyBytes, '\0');
    randombytes_buf(mestra.data(), size_t(mestra.size()));
    QByteArray sal(kSaltBytes, '\0');
    randombytes_buf(sal.data(), size_t(sal.size()));
    // The key is kept here before the record exists: a record whose key was never kept would lock every secret out.
    guardarChave(sal, mestra);
    try {
        data::Transaction t(con);
        con.execute(QStringLiteral("INSERT INTO CHAVE_SEGREDOS (ID, SAL, VERIFICA, CUSTO_OPS, CUSTO_MEM, FRASE, "
                                   "ALTERADA) VALUES (1, :SAL, :VER, 0, 0, FALSE, :AGORA)"),
            { { QStringLiteral("SAL"), QString::fromLatin1(sal.toBase64()) },
                { QStringLiteral("VER"), verificacao(mestra) },
                { QStringLiteral("AGORA"), QDateTime::currentDateTime() } });
        t.commit();
    } catch (const data::DbError&) {
        esquecerArquivo(sal);
        // Another copy recorded its key first: that one is the database's key.
        if (!lerRegistro(con).existe)
            throw;
    }
}

} // namespace

QString pastaPadrao()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/TarvoAgenda");
}

// Wipes and drops every cached key and declined salt, and makes segredos.key be read again from
// the new folder.
void usarPasta(const QString& folder)
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    s.pasta = folder;
    for (QByteArray& k : s.chaves)
        sodium_memzero(k.data(), size_t(k.size()));
    s.chaves.clear();
    s.recusadas.clear();
    sodium_memzero(s.antiga.data(), size_t(s.antiga.size()));
    s.antiga.clear();
    s.antigaLida = false;
}

QString pasta()
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    return pastaLocked(s);
}

QString arquivoChaveAntiga()
{
    return pasta() + QStringLiteral("/segredos.key");
}

void usarCustoMinimo(bool minimo)
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    s.custoMinimo = minimo;
}

void definirPedidoFrase(PedidoFrase pedido)
{
    Estado& s = estado();
    std::lock_guard lock(s.mutex);
    s.pedido = std::move(pedido);
}

bool cifrado(const QString& stored)
{
    return stored.startsWith(kTagEscritorio) || stored.startsWith(kTagAntiga);
}

// Empty text stays empty and is not encrypted. When the table exists but has no row, the first
// random key is created here.
QString cifrar(data::Connection& con, const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    iniciar();
    Registro r = lerRegistro(con);
    if (!r.existe) {
        if (!con.hasTable(kTabela))
            fail(QStringLiteral("O banco de dados precisa ser atualizado para guardar senhas protegidas."));
        criarPrimeiraChave(con);
        r = lerRegistro(con);
    }
    QByteArray k = chaveDoEscritorio(con, r, Pedir::Sim);
    // Under the write lock the record cannot change before this value is committed.
    if (con.inTransaction()
        && con.execute(QStringLiteral("UPDATE CHAVE_SEGREDOS SET ID=ID WHERE ID=1 AND SAL=:SAL"),
               { { QStringLiteral("SAL"), QString::fromLatin1(r.sal.toBase64()) } })
            != 1) {
        sodium_memzero(k.data(), size_t(k.size()));
        fail(QStringLiteral("A frase do escritório acabou de ser trocada em outro computador. Grave novamente."));
    }
    const QString out = fechar(kTagEscritorio, k, clear);
    sodium_memzero(k.data(), size_t(k.size()));
    return out;
}

namespace {

// Untagged text is returned unchanged, so values written before protection still read. A
// former-key value needs this computer's segredos.key; an office value needs the record and the
// office key.
QString decifrarCom(data::Connection& con, const QString& stored, Pedir pedir)
{
    if (!cifrado(stored))
        return stored;
    iniciar();
    const QByteArray box = caixa(stored);
    if (stored.startsWith(kTagAntiga)) {
        if (chaveAntiga().isEmpty())
            fail(QStringLiteral(
                "Esta senha foi protegida pela versão anterior com a chave de outro computador. Ela passa para a "
                "chave do escritório quando a frase do escritório é definida ou informada naquele computador."));
        if (const auto t = abrir(box, chaveAntiga()))
            return *t;
        fail(danificado());
    }
    const Registro r = lerRegistro(con);
    if (!r.existe)
        fail(danificado());
    QByteArray k = chaveDoEscritorio(con, r, pedir);
    const auto t = abrir(box, k);
    sodium_memzero(k.data(), size_t(k.size()));
    if (!t)
        fail(danificado());
    return *t;
}

} // namespace

QString decifrar(data::Connection& con, const QString& stored)
{
    return decifrarCom(con, stored, Pedir::Sim);
}

QString decifrarSemPedir(data::Connection& con, const QString& stored)
{
    return decifrarCom(con, stored, Pedir::Nao);
}

// Uses the per-computer key and makes a random one on first use. The key file is written before
// the key enters memory.
QString cifrarLocal(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    iniciar();
    QByteArray k = chaveAntiga();
    if (k.isEmpty()) {
        k = QByteArray(kKeyBytes, '\0');
        randombytes_buf(k.data(), size_t(k.size()));
        gravarArquivo(arquivoChaveAntiga(), k);
        Estado& s = estado();
        std::lock_guard lock(s.mutex);
        s.antiga = k;
        s.antigaLida = true;
    }
    return fechar(kTagAntiga, k, clear);
}

// Opens only former-key values; anything else, office values included, is returned as stored.
QString decifrarLocal(const QString& stored)
{
    if (!stored.startsWith(kTagAntiga))
        return stored;
    iniciar();
    if (const auto t = abrirAntigo(stored))
        return *t;
    fail(danificado());
}

// presente tells whether this computer holds the record's key, without asking for the phrase.
Situacao situacao(data::Connection& con)
{
    Situacao s;
    const Registro r = lerRegistro(con);
    s.registrada = r.existe;
    s.frase = r.frase;
    s.presente = r.existe && chaveGuardada(r).has_value();
    return s;
}

// Clears an earlier refusal so that the prompt appears again, then obtains the key and discards
// the result, leaving the master cached.
void prepararChave(data::Connection& con)
{
    const Registro r = lerRegistro(con);
    if (!r.existe)
        return;
    {
        Estado& s = estado();
        std::lock_guard lock(s.mutex);
        s.recusadas.remove(r.sal);
    }
    QByteArray k = chaveDoEscritorio(con, r, Pedir::Sim);
    sodium_memzero(k.data(), size_t(k.size()));
}

// Needs the current cipher key unless it is declared lost: from the current phrase when the record
// has one, otherwise from the random key held here. A new salt and master are kept locally first,
// then the record and every value are rewritten in one transaction. On any failure the new file
// and cache entry are dropped; on success the old salt's file is removed.
Troca definirFrase(data::Connection& con, const QString& atual, const QString& nova, bool perdida)
{
    iniciar();
    if (!con.hasTable(kTabela))
        fail(QStringLiteral("O banco de dados precisa ser atualizado para guardar senhas protegidas."));
    const Registro r = lerRegistro(con);
    QByteArray velha; // the current cipher key; empty when there is none or it is lost
    if (r.existe && !perdida) {
        if (r.frase) {
            const QByteArray m = derivar(atual, r.sal, r.ops, r.mem);
            if (verificacao(m) != r.verifica)
                fail(QStringLiteral("A frase atual não confere. Nada foi alterado."));
            velha = sub(m, kSubCifra);
        } else if (const auto m = chaveGuardada(r)) {
            velha = sub(*m, kSubCifra);
        } else {
            fail(chaveEmOutroComputador());
        }
    }

    qint64 ops = crypto_pwhash_OPSLIMIT_MODERATE;
    qint64 mem = qint64(crypto_pwhash_MEMLIMIT_MODERATE);
    {
        Estado& s = estado();
        std::lock_guard lock(s.mutex);
        if (s.custoMinimo) {
            ops = crypto_pwhash_OPSLIMIT_MIN;
            mem = qint64(crypto_pwhash_MEMLIMIT_MIN);
        }
    }
    QByteArray sal(kSaltBytes, '\0');
    randombytes_buf(sal.data(), size_t(sal.size()));
    const QByteArray mestra = derivar(nova, sal, ops, mem);
    const QByteArray cifra = sub(mestra, kSubCifra);

    guardarChave(sal, mestra);
    Troca troca;
    try {
        data::Transaction t(con);
        // The record first: it is the lock that keeps other copies from writing under the old key meanwhile.
        const data::Params p { { QStringLiteral("SAL"), QString::fromLatin1(sal.toBase64()) },
            { QStringLiteral("VER"), verificacao(mestra) }, { QStringLiteral("OPS"), ops },
            { QStringLiteral("MEM"), mem }, { QStringLiteral("AGORA"), QDateTime::currentDateTime() },
            { QStringLiteral("VELHO"), QString::fromLatin1(r.sal.toBase64()) } };
        // Matches the salt that was read; a count other than 1 means another computer changed the
        // record first.
        if (r.existe) {
            if (con.execute(QStringLiteral("UPDATE CHAVE_SEGREDOS SET SAL=:SAL, VERIFICA=:VER, CUSTO_OPS=:OPS, "
                                           "CUSTO_MEM=:MEM, FRASE=TRUE, ALTERADA=:AGORA WHERE ID=1 AND SAL=:VELHO"),
                    p)
                != 1)
                fail(QStringLiteral("A frase do escritório foi trocada em outro computador ao mesmo tempo. Nada foi "
                                    "alterado aqui."));
        } else {
            con.execute(QStringLiteral("INSERT INTO CHAVE_SEGREDOS (ID, SAL, VERIFICA, CUSTO_OPS, CUSTO_MEM, FRASE, "
                                       "ALTERADA) VALUES (1, :SAL, :VER, :OPS, :MEM, TRUE, :AGORA)"),
                p);
        }
        // Plain values are encrypted for the first time and former-key values are opened with
        // segredos.key. Office values need velha, so with a lost phrase they are reported as
        // unreadable.
        troca = reescrever(con, cifra, [&](const QString& v, bool& ilegivel) -> std::optional<QString> {
            if (!cifrado(v))
                return v;
            std::optional<QString> lido;
            if (v.startsWith(kTagAntiga))
                lido = abrirAntigo(v);
            else if (!velha.isEmpty())
                lido = abrir(caixa(v), velha);
            ilegivel = !lido;
            return lido;
        });
        t.commit();
    } catch (...) {
        esquecerArquivo(sal);
        Estado& s = estado();
        std::lock_guard lock(s.mutex);
        s.chaves.remove(sal);
        throw;
    }
    if (r.existe)
        esquecerArquivo(r.sal);
    return troca;
}

// Moves values from this computer's former key to the office key and returns how many moved; it
// returns 0 when there is no former key, no record or no master held here.
int moverChaveAntiga(data::Connection& con)
{
    if (chaveAntiga().isEmpty())
        return 0;
    const Registro r = lerRegistro(con);
    if (!r.existe)
        return 0;
    const auto m = chaveGuardada(r);
    if (!m)
        return 0;
    data::Transaction t(con);
    if (lerRegistro(con).sal != r.sal)
        return 0; // the phrase changed meanwhile: that change moved what it could read
    const Troca troca = reescrever(con, sub(*m, kSubCifra), [](const QString& v, bool&) -> std::optional<QString> {
        if (!v.startsWith(kTagAntiga))
            return std::nullopt;
        // Another computer's former key: not this one's to move.
        return abrirAntigo(v);
    });
    t.commit();
    return troca.recifrados;
}

// Stored length for a given clear size: the tag, then base64 of the nonce, MAC and padded text.
// Example: 10 bytes give a 56-byte box, stored as 4 + 76 = 80 characters.
int tamanhoCifrado(int clearBytes)
{
    if (clearBytes <= 0)
        return 0;
    const int box = kNonceBytes + kMacBytes + (clearBytes / kBlock + 1) * kBlock;
    return 4 + (box + 2) / 3 * 4;
}

// Tries 15, 31, 47 … bytes, the largest clear size for each padding block, while the stored length
// still fits. Example: 80 characters allow 15 bytes, since 31 bytes need 4 + 96 = 100; below 80
// the result is 0.
int maxClaro(int columnChars)
{
    // The stored length grows in steps of one padding block.
    int best = 0;
    for (int n = kBlock - 1; tamanhoCifrado(n) <= columnChars; n += kBlock)
        best = n;
    return best;
}

} // namespace agenda::secrets
