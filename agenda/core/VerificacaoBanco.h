#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

namespace agenda::startup {

// The damage check of a file too large to be read whole while the first
// start of the day waits (data::Connection::kLargestCheckedFile): it runs
// once the agenda is up, on a thread of its own, table by table. Each table
// (with its indexes) is one read of the engine, and a pause follows it, so
// another copy's write waits at most for the largest table (about a second
// per 120 MB here), within its lock wait, instead of for the whole file.
class VerificacaoBanco : public QObject
{
    Q_OBJECT
public:
    // Whether the start-up's check of a file of `size` bytes, when due,
    // runs in the background instead of at opening.
    static bool emSegundoPlano(qint64 size);

    // The check itself, in the calling thread: empty when the file is sound,
    // otherwise the refusal of a damaged file with the engine's finding. `parar` ends it early (returning empty).
    static QString verificar(const QString& filePath, const std::atomic<bool>& parar, int pausaMs = 20);

    explicit VerificacaoBanco(const QString& filePath, QObject* parent = nullptr);
    ~VerificacaoBanco() override;

    void iniciar();

signals:
    // In the thread of this object. `achado` is empty when the file is sound,
    // otherwise the refusal to show.
    void concluida(const QString& achado);

private:
    QString m_filePath;
    std::atomic<bool> m_parar { false };
    QThread* m_thread = nullptr;
};

} // namespace agenda::startup
