#pragma once

#include "agenda/contacts/Aniversarios.h"
#include "platform/Setting.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Letters and address labels: the letter document's files, the layout file
// beside the text, the contact fields a letter places, the label margins and
// the searches of the recipients. Window-free.
namespace cartas {

// Label margins of the current user, in millimetres, kept as typed.
inline const platform::Setting<QString> kMargemSuperior { "MS", QStringLiteral("12") };
inline const platform::Setting<QString> kMargemInferior { "MI", QStringLiteral("8") };
inline const platform::Setting<QString> kMargemEsquerda { "ME", QStringLiteral("6") };
inline const platform::Setting<QString> kMargemDireita { "MD", QStringLiteral("6") };
inline const platform::Setting<QString> kEspacoColunas { "MSP", QStringLiteral("4") };

// A field a letter can place: item number (0 = none), its text and its column of FONES.
struct CampoCarta
{
    int item = 0;
    QString texto;
    QString coluna;
};
// Items 0 to 14, in item order (which is the order of their texts).
const QList<CampoCarta>& camposCarta();
// The column of an item, empty for 0 and unknown items.
QString colunaDoCampo(int item);

// Header address groups: 0 none, 1 "Bairro+CEP+Cidade+UF", 2 "CEP+Cidade+UF";
// footer: 0 none, 1 "Bairro+Cidade+UF+CEP".
QStringList gruposEnderecoCabecalho();
QStringList gruposEnderecoRodape();

// The label margins as typed in the boxes (top, bottom, left, right, space).
struct MargensTexto
{
    QString superior, inferior, esquerda, direita, espaco;
    bool operator==(const MargensTexto&) const = default;
};
MargensTexto margensSalvas();
void salvarMargens(const MargensTexto& m);

struct Margens
{
    int superior = 12, inferior = 8, esquerda = 6, direita = 6, espaco = 4;
};
// Whole numbers only; otherwise nothing (the window refuses the print).
std::optional<Margens> validarMargens(const MargensTexto& m);
std::optional<int> numeroInteiro(const QString& texto);
QString textoMargensInvalidas(); // "Há valores inválidos ..."

// The layout file (".Ltv"): 22 lines in this order.
struct LayoutCarta
{
    QString logo; // full path of the picture, empty for none
    std::array<QString, 4> legendasCabecalho;
    std::array<QString, 3> legendasRodape;
    std::array<int, 3> camposCabecalho { 0, 0, 0 };
    int grupoCabecalho = 0;
    std::array<int, 2> camposRodape { 0, 0 };
    int grupoRodape = 0;
    MargensTexto margens { QStringLiteral("12"), QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("6"),
        QStringLiteral("4") };
    QString fonteEtiqueta = QStringLiteral("Arial");
    QString tamanhoEtiqueta = QStringLiteral("10");
    bool operator==(const LayoutCarta&) const = default;
};

// The lines in file order, CR LF after each, in UTF-8.
QByteArray gravarLayout(const LayoutCarta& layout);

struct LeituraLayout
{
    LayoutCarta layout; // what was read up to a failure (the rest as it came)
    bool completo = false; // every line was there and valid
};
// Read as UTF-8 when the bytes are valid UTF-8, otherwise as Windows-1252.
// Item numbers must be numbers within their lists; a missing or bad line from
// line 2 on ends the reading there (completo false).
LeituraLayout lerLayout(const QByteArray& bytes, const LayoutCarta& atual = {});
QString textoErroLayout(); // "Erro no preenchimento dos campos anexo ..."

// ---- The document's file names

// The file's own extension is "rtf", in any case (a folder may hold dots).
bool ehDocumentoRtf(const QString& caminho);
// The layout file beside a letter text: a file of the same base name whose
// extension is "ltv" in any case, or the base name + ".Ltv" when there is none.
QString caminhoLayout(const QString& caminhoTexto);

struct NomesDocumento
{
    QString texto; // the ".Rtf"
    QString layout; // the ".Ltv"
};
// Where a save writes. An opened document is written back to the names it was
// opened with; a new one to the chosen name less a typed ".Ltv" or ".Rtf",
// plus ".Rtf" and ".Ltv".
NomesDocumento nomesParaSalvar(const QString& documentoAberto, const QString& nomeEscolhido);

// ---- Recipients

inline constexpr const char* kDataSetCartas = "ADO_CARTAS";

// The recipients when the window opens: every contact the user sees.
contacts::ConsultaSql consultaTodos(int codUsu);

// "Pesquisar por:" items.
QStringList itensPesquisa();
inline const QString kMostrarTodos = QStringLiteral("Mostrar todos...");
inline const QString kDataNascimento = QStringLiteral("Data Nascimento");

struct Pesquisa
{
    std::optional<contacts::ConsultaSql> consulta;
    QString mensagem; // the refusal, when consulta is empty
};
// The search of the recipients by one item. The typed text is bound, never
// written into the statement. For "Data Nascimento" the two "dd/mm" boxes.
Pesquisa consultaPesquisa(
    const QString& item, const QString& texto, const QString& de, const QString& ate, int codUsu, int ano);

} // namespace cartas
