/*
 * Resolves the program's look from stored settings and the files of the program folder, and
 * supplies the fixed tables and message texts of the background menu. resolve reads each setting
 * through the cfg keys, checks that the pictures it names exist, and falls back to built-in names
 * or files. Failures are collected in Resolved::messages rather than shown. Each table is a
 * function-local static, built on first call and returned by reference.
 */
#include "Appearance.h"
#include "agenda/core/Settings.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace agenda::appearance {

const std::vector<IconInfo>& icons()
{
    static const std::vector<IconInfo> list = {
        { QStringLiteral("img_compromissos"), QStringLiteral("compromissos"), QStringLiteral("COMPROMISSOS") },
        { QStringLiteral("img_contatos"), QStringLiteral("contatos"), QStringLiteral("CONTATOS") },
        { QStringLiteral("img_financeiro"), QStringLiteral("financeiro"), QStringLiteral("FINANCEIRO") },
        { QStringLiteral("Img_anotacao"), QStringLiteral("anotacoes"), QStringLiteral("ANOTAÇÕES") },
        { QStringLiteral("img_site"), QStringLiteral("sites"), QStringLiteral("SITES") },
        { QStringLiteral("img_aniversariante"), QStringLiteral("aniversariantes"), QStringLiteral("ANIVERSARIANTES") },
        { QStringLiteral("img_despertador"), QStringLiteral("despertador"), QStringLiteral("DESPERTADOR") },
        { QStringLiteral("img_email"), QStringLiteral("enviar_email"), QStringLiteral("Enviar E-mail") },
        { QStringLiteral("img_caixa"), QStringLiteral("caixa"), QStringLiteral("CAIXA") },
        { QStringLiteral("img_cartas"), QStringLiteral("enviar_carta"), QStringLiteral("Enviar Cartas") },
        { QStringLiteral("img_pagtofuncionario"), QStringLiteral("pagto"), QStringLiteral("Folha de Pagamento") },
        { QStringLiteral("img_orca"), QStringLiteral("orcamento"), QStringLiteral("ORÇAMENTO") },
        { QStringLiteral("img_recibo"), QStringLiteral("recibos"), QStringLiteral("RECIBOS") },
        { QStringLiteral("img_tarefas"), QStringLiteral("tarefas"), QStringLiteral("TAREFAS") },
        { QStringLiteral("img_receber"), QStringLiteral("receber"), QStringLiteral("RECEBER") },
    };
    return list;
}

QString iconPath(const QString& programFolder, const QString& iconFile, int set)
{
    // ("prog", "compromissos", 2) gives "prog/ic/compromissos2.jpg"; set 4 gives
    // "prog/ic/compromissos4.gif".
    return QDir(programFolder)
        .filePath(QStringLiteral("ic/") + iconFile + QString::number(set)
            + (set == 4 ? QStringLiteral(".gif") : QStringLiteral(".jpg")));
}

int iconSetNumber(const QString& fundoIcone)
{
    // Trimmed and lower-cased first, so "Padrao3 " gives 3; exactly seven characters are required,
    // so "padrao10" gives 0, as do "padrao0" and "padrao5".
    const QString t = fundoIcone.trimmed().toLower();
    if (t.size() == 7 && t.startsWith(QLatin1String("padrao"))) {
        const int n = t.at(6).digitValue();
        if (n >= 1 && n <= 4)
            return n;
    }
    return 0;
}

Resolved resolve(const platform::SettingsStore& settings, const QString& programFolder)
{
    Resolved r;
    const QDir dir(programFolder);

    // The stretch flag changes only when a value is stored; otherwise the default of Resolved
    // stays.
    if (const auto stretch = cfg::kModoImagem.find(settings))
        r.stretchBackground = *stretch;

    // A stored panel picture is used only if its .jpg is in the program folder, else "telaform1";
    // with nothing stored it is "telaform2".
    if (const auto tela = cfg::kTelaFormulario.find(settings)) {
        r.panelPictureName
            = QFileInfo::exists(dir.filePath(*tela + QStringLiteral(".jpg"))) ? *tela : QStringLiteral("telaform1");
    } else {
        r.panelPictureName = QStringLiteral("telaform2");
    }

    // A stored background must be an existing file; otherwise fundo_ofc.jpg in the program folder;
    // otherwise the path stays empty and the failure text is queued.
    const QString fundo = cfg::kImagemFundo.read(settings);
    if (!fundo.isEmpty() && QFileInfo(fundo).isFile()) {
        r.backgroundPath = fundo;
    } else if (QFileInfo::exists(dir.filePath(QStringLiteral("fundo_ofc.jpg")))) {
        r.backgroundPath = dir.filePath(QStringLiteral("fundo_ofc.jpg"));
    } else {
        r.messages << backgroundMissingText();
    }

    // Corners are rounded only for a cover whose file name contains "CP1" in any case: "cp1.jpg"
    // gives true, "cp5_1.jpg" false; without a cover file the built-in cover is used with rounded
    // corners.
    const QString capa = cfg::kCapa.read(settings);
    if (!capa.isEmpty() && QFileInfo(capa).isFile()) {
        r.coverPath = capa;
        r.roundedCorners = QFileInfo(capa).fileName().contains(QLatin1String("CP1"), Qt::CaseInsensitive);
    } else {
        r.roundedCorners = true;
    }

    r.iconSet = iconSetNumber(cfg::kFundoIcone.read(settings));
    return r;
}

const std::vector<Cover>& covers()
{
    // Only the first model has rounded set, matching the "CP1" test in resolve.
    static const std::vector<Cover> list = {
        { QStringLiteral("Modelo 1"), QStringLiteral("cp1.jpg"), QStringLiteral("Modelo 1"), true },
        { QStringLiteral("Modelo 2"), QStringLiteral("cp2.jpg"), QStringLiteral("Modelo 2"), false },
        { QStringLiteral("Modelo 3"), QStringLiteral("cp3.jpg"), QStringLiteral("Modelo 3"), false },
        { QStringLiteral("Modelo 4"), QStringLiteral("cp4.jpg"), QStringLiteral("Modelo 4"), false },
        { QStringLiteral("Azul"), QStringLiteral("cp5_1.jpg"), QStringLiteral("Modelo 5 \"Azul\""), false },
        { QStringLiteral("Rosa"), QStringLiteral("cp5_2.jpg"), QStringLiteral("Modelo 5 \"Rosa\""), false },
        { QStringLiteral("Cinza"), QStringLiteral("cp5_3.jpg"), QStringLiteral("Modelo 5 \"Cinza\""), false },
        { QStringLiteral("Verde"), QStringLiteral("cp5_4.jpg"), QStringLiteral("Modelo 5 \"Verde\""), false },
        { QStringLiteral("Laranja"), QStringLiteral("cp5_5.jpg"), QStringLiteral("Modelo 5 \"Laranja\""), false },
    };
    return list;
}

QString coverMissingText(const Cover& cover)
{
    return QStringLiteral("Arquivo de Capa ") + cover.label + QStringLiteral(" não foi encontrado!");
}

const std::vector<std::pair<QString, QString>>& panelPictures()
{
    static const std::vector<std::pair<QString, QString>> list = {
        { QStringLiteral("Quadri Azul"), QStringLiteral("telaform1") },
        { QStringLiteral("Chumbo"), QStringLiteral("telaform2") },
        { QStringLiteral("Floral Rosa"), QStringLiteral("telaform3") },
        { QStringLiteral("Floral Azul"), QStringLiteral("telaform4") },
        { QStringLiteral("Art1"), QStringLiteral("telaform5") },
        { QStringLiteral("Art2"), QStringLiteral("telaform6") },
        { QStringLiteral("Art3"), QStringLiteral("telaform7") },
    };
    return list;
}

QString panelPictureMissingText(const QString& name)
{
    return QStringLiteral("Não foi possível encontrar o arquivo [") + name
        + QStringLiteral("] na pasta principal de instalação da Agenda.");
}

QString panelPictureChangedText()
{
    return QStringLiteral("Telas de fundo dos Formulários forma alteradas com sucesso. Teste, abrindo abrindo os "
                          "diversos itens da agenda, como contatos, compromissos etc.");
}

QString backgroundMissingText()
{
    return QStringLiteral("FALHA... Não foi possível encontrar a imagem de fundo oficial do programa, arquivo ( "
                          "fundo_ofc.jpg ). Favor coloque este arquivo necessário na pasta onde a agenda está "
                          "instalada ou configure alguma imagem de fundo, clicando com o botão Direito No fundo da "
                          "Agenda!");
}

QString iconMissingText(const QString& title, const QString& path)
{
    return QStringLiteral("Não foi possível Localizar o ícone de ") + title
        + QStringLiteral(" no caminho especificado[ ") + path + QStringLiteral("]");
}

} // namespace agenda::appearance
