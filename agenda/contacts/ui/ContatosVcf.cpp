/*
 * Exports and imports vCard contact files. Export takes the contacts list's dataset, either every
 * record or only the given rows, and writes the bytes from vcard::exportar to a chosen file.
 * Import reads a chosen file into the database for the current user behind a progress window and
 * reopens the list when contacts were added.
 */
#include "ContatosVcf.h"

#include "ListaContatos.h"
#include "agenda/contacts/vcard/ContatosVCard.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/ArquivosTroca.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QDir>

namespace agenda {

namespace {

const QString kTitulo = QStringLiteral("Contatos (vCard)");
const QString kFiltro = QStringLiteral("Contatos vCard (*.vcf *.VCF *.vcard)");
constexpr int kMuitosContatos = 200;

} // namespace

void exportarContatosVcf(AgendaShell& desk, contacts::ListaContatos& lista, const QList<int>& linhas)
{
    data::DataSet* ds = nullptr;
    // Reaching the list's dataset runs as a database step, so its failure is reported and stops
    // the export.
    if (!dbStep([&] { ds = &lista.dataSet(); }, QStringLiteral("Falha na leitura dos contatos para a exportação.")))
        return;
    // An empty row list means every record; three selected rows give a total of 3.
    const int total = linhas.isEmpty() ? ds->recordCount() : int(linhas.size());
    if (!ds->isOpen() || total == 0) {
        platform::messages().show(QStringLiteral("Não há contatos na lista para exportar."), kTitulo);
        return;
    }
    const QString caminho = platform::fileDialogs().saveFile(QStringLiteral("Exportar Contatos"),
        QDir(pastaDocumentos()).filePath(total == 1 ? QStringLiteral("contato.vcf") : QStringLiteral("contatos.vcf")),
        kFiltro);
    if (caminho.isEmpty())
        return;
    const QByteArray conteudo = contacts::vcard::exportar(*ds, linhas);
    if (!gravarArquivoInteiro(caminho, conteudo, kTitulo))
        return;
    platform::messages().show(
        QStringLiteral("%1 exportado(s) para o arquivo\r%2\r\r(formato vCard 3.0, aceito por "
                       "celulares, webmail e outros programas)")
            .arg(total == 1 ? QStringLiteral("1 contato") : QStringLiteral("%1 contatos").arg(total),
                QDir::toNativeSeparators(caminho)),
        kTitulo);
    Q_UNUSED(desk);
}

void importarContatosVcf(AgendaShell& desk, contacts::ListaContatos* lista)
{
    const std::optional<QByteArray> conteudo
        = lerArquivoEscolhido(QStringLiteral("Importar Contatos"), kFiltro, kTitulo);
    if (!conteudo)
        return;
    contacts::vcard::Importacao r;
    {
        JanelaProgresso progresso(desk.window(), kTitulo, QStringLiteral("Importando os contatos..."));
        BusyCursor ocupado;
        // The callback receives the count done and the file's total.
        r = contacts::vcard::importar(desk.connection(), desk.user().code, *conteudo, [&](int feitos, int total) {
            // Short files end before a window would be seen.
            if (total >= kMuitosContatos)
                progresso.passo(feitos, total);
        });
    }
    if (!r.erro.isEmpty()) {
        platform::messages().warning(r.erro, kTitulo);
        return;
    }
    // lista may be null; the list is reopened only when at least one contact was added.
    if (lista && r.incluidos > 0)
        dbStep([&] { lista->reabrir(desk.user().code); }, QStringLiteral("Falha ao ler de novo a lista de contatos."));
    platform::messages().show(r.resumo(), kTitulo);
}

} // namespace agenda
