/*
 * Holds the receivables windows' messages as compile-time QStringView constants in the
 * RegrasReceber namespace, beside the rules they report on. Several answer a specific result of
 * RegrasReceber.h: the quantity texts answer quantidadeParcelas, the three date texts answer the
 * DataPagamento cases, and textoRestoLongo answers numeroResto giving nothing.
 */
#pragma once

// The receivables' messages, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace agenda::RegrasReceber {

// Texts of the windows.
inline constexpr QStringView tituloJanela = u"Tarvo Agenda 3.5";
inline constexpr QStringView textoSemContato
    = u"Você precisa já ter criado antes o Contato para gerar um Contas a Receber para ele. Para "
      u"localizar algum click no Simbolo da Lupa para pesquisar!";
inline constexpr QStringView textoSemDescricao = u"Digite uma descrição para o Lançamento!";
inline constexpr QStringView textoSemQuantidade = u"Digite uma quantidade de parcelas!";
// The upper bound written here must match kMaxParcelas, which quantidadeParcelas enforces.
inline constexpr QStringView textoQuantidadeInvalida
    = u"A quantidade de parcelas deve ser um número inteiro de 1 a 24!";
inline constexpr QStringView textoVencimentoPassado
    = u"A Data de Vencimento foi Digitada inferior à data atual, deseja Realmente utilizar essa Data?";
inline constexpr QStringView textoRegistradas = u"Conta(s) registrada(s) com Sucesso!";
inline constexpr QStringView textoAlterada = u"Conta  Alterada com Sucesso!";
inline constexpr QStringView textoJaPaga = u"Essa parcela já foi Paga. Não será possível chamá-la para dá baixa";
inline constexpr QStringView textoRetirada = u"Baixa da parcela Retirada com Sucesso!";
inline constexpr QStringView textoExcluir = u"Deseja Excluir essa parcela?";
inline constexpr QStringView textoDataVazia = u"Informe a Data de pagamento!";
// This text answers DataPagamento::Futura. Unlike textoDataAntiga it is a refusal, not a question,
// so no settlement follows.
inline constexpr QStringView textoDataFutura
    = u"A data de pagamento informada está maior que a date de Hoje... isso não é permitdo!";
// This text answers DataPagamento::MuitoAntiga. It is phrased as a question because the user may
// confirm and settle anyway.
inline constexpr QStringView textoDataAntiga
    = u"O ano de Pagamento que você está informando é bem Anterior ao Ano Atual do Windows, deseja "
      u"continuar informando essa data?";
inline constexpr QStringView textoBaixaOk = u"Baixa da Conta realizada com Sucesso!";
// The text ends in ": " so that the failure detail can be appended directly after it.
inline constexpr QStringView textoFalhaBaixa = u"Falha na Baixa da Conta. Detalhe da Falha: ";
// This is shown after the settlement has been written, when numeroResto finds no number within the
// three characters of kTamanhoNumeroParcela.
inline constexpr QStringView textoRestoLongo
    = u"O número desta parcela não comporta uma parcela de resto (no máximo 3 caracteres). A "
      u"baixa foi feita; lance o valor restante como um Novo Lançamento.";
inline constexpr QStringView textoCarneSemContato = u"Informe um Cliente para Gerar seus Carnês!";
inline constexpr QStringView textoCarneSemPedido = u"Informe o Nº do Pedido";
inline constexpr QStringView textoCarneNaoLocalizado = u"Não foi localizar esse Nº de Pedido para este Contato";
inline constexpr QStringView textoCarneSemLogo
    = u"Não foi possível localizar uma Imagem como Logomarca para usar nos Carnês. Favor vá em "
      u"ORÇAMENTO ou RECIBO e click no botão EMITENTE e lá defina uma.";

} // namespace agenda::RegrasReceber
