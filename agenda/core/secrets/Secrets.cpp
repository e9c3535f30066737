#include "Secrets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

#include <sodium.h>

#include <mutex>

namespace agenda::secrets {

namespace {

const QLatin1String kTag("$S1$");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr int kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr int kMacBytes = crypto_secretbox_MACBYTES;
constexpr int kBlock = 16;

static_assert(kKeyBytes == 32);

struct KeyState
{
    std::mutex mutex;
    QString path; // empty: the default file
    QByteArray key; // loaded key, empty until first use
};

KeyState& state()
{
    static KeyState s;
    return s;
}

void ensureInit()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw SecretError("A biblioteca de criptografia não pôde ser iniciada.");
}

QString pathLocked(const KeyState& s)
{
    return s.path.isEmpty() ? arquivoChavePadrao() : s.path;
}

[[noreturn]] void fail(const QString& text)
{
    throw SecretError(text.toStdString());
}

// Reads the key file; false when it does not exist.
bool readKey(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler a chave dos dados protegidos (%1): %2").arg(path, f.errorString()));
    const QByteArray bytes = f.read(kKeyBytes + 1);
    if (bytes.size() != kKeyBytes)
        fail(QStringLiteral("A chave dos dados protegidos está danificada (%1).").arg(path));
    out = bytes;
    return true;
}

// Writes a new random key next to its final place and moves it there without
// replacing a file another process may have created meanwhile.
QByteArray createKey(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("Não foi possível criar a pasta da chave dos dados protegidos (%1).")
                 .arg(info.absolutePath()));
    QByteArray key(kKeyBytes, '\0');
    randombytes_buf(key.data(), size_t(key.size()));

    const QString temp = info.absolutePath() + QStringLiteral("/.segredos-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(key) != key.size() || !f.flush()) {
            const QString why = f.errorString();
            f.remove();
            fail(QStringLiteral("Não foi possível criar a chave dos dados protegidos (%1): %2").arg(path, why));
        }
        f.close();
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        QByteArray existing;
        if (readKey(path, existing))
            return existing; // another copy of the program was first
        fail(QStringLiteral("Não foi possível criar a chave dos dados protegidos (%1).").arg(path));
    }
    return key;
}

QByteArray key(bool create)
{
    KeyState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.key.isEmpty())
        return s.key;
    const QString path = pathLocked(s);
    QByteArray k;
    if (!readKey(path, k)) {
        if (!create)
            fail(QStringLiteral("A chave dos dados protegidos não foi encontrada (%1). Copie o arquivo de chave do "
                                "computador onde os dados foram gravados.")
                     .arg(path));
        k = createKey(path);
    }
    s.key = k;
    return k;
}

QString damaged()
{
    return QStringLiteral("Um dado protegido está danificado ou foi gravado com outra chave e não pode ser lido.");
}

} // namespace

QString cifrar(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    ensureInit();
    const QByteArray k = key(true);

    QByteArray plain = clear.toUtf8();
    const size_t used = size_t(plain.size());
    plain.resize(qsizetype((used / kBlock + 1) * kBlock));
    size_t padded = 0;
    if (sodium_pad(&padded, reinterpret_cast<unsigned char*>(plain.data()), used, kBlock, size_t(plain.size())) != 0)
        fail(damaged());
    plain.resize(qsizetype(padded));

    QByteArray box(kNonceBytes + kMacBytes + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, kNonceBytes);
    crypto_secretbox_easy(nonce + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
        size_t(plain.size()), nonce, reinterpret_cast<const unsigned char*>(k.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return kTag + QString::fromLatin1(box.toBase64());
}

bool cifrado(const QString& stored)
{
    return stored.startsWith(kTag);
}

QString decifrar(const QString& stored)
{
    if (!cifrado(stored))
        return stored;
    ensureInit();
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.mid(kTag.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    if (!decoded || box.size() < kNonceBytes + kMacBytes + kBlock || (box.size() - kNonceBytes - kMacBytes) % kBlock)
        fail(damaged());
    const QByteArray k = key(false);

    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - kNonceBytes - kMacBytes, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + kNonceBytes,
            size_t(box.size() - kNonceBytes), nonce, reinterpret_cast<const unsigned char*>(k.constData()))
        != 0)
        fail(damaged());
    size_t used = 0;
    if (sodium_unpad(&used, reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()), kBlock)
        != 0)
        fail(damaged());
    plain.truncate(qsizetype(used));

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (utf8.hasError())
        fail(damaged());
    return text;
}

int tamanhoCifrado(int clearBytes)
{
    if (clearBytes <= 0)
        return 0;
    const int box = kNonceBytes + kMacBytes + (clearBytes / kBlock + 1) * kBlock;
    return int(kTag.size()) + (box + 2) / 3 * 4;
}

int maxClaro(int columnChars)
{
    // The stored length grows in steps of one padding block.
    int best = 0;
    for (int n = kBlock - 1; tamanhoCifrado(n) <= columnChars; n += kBlock)
        best = n;
    return best;
}

QString arquivoChavePadrao()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvoAgenda/segredos.key");
}

void usarArquivoChave(const QString& path)
{
    KeyState& s = state();
    std::lock_guard lock(s.mutex);
    s.path = path;
    sodium_memzero(s.key.data(), size_t(s.key.size()));
    s.key.clear();
}

QString arquivoChave()
{
    KeyState& s = state();
    std::lock_guard lock(s.mutex);
    return pathLocked(s);
}

} // namespace agenda::secrets
