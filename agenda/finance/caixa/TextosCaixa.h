#pragma once

// The cash book's texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace agenda::RegrasCaixa {

// The report's choice of every kind of money.
inline constexpr QStringView todas = u"Todas";

// The window's texts.
inline constexpr QStringView textoFaltaDescricao
    = u"Para incluir um Lançamento no Caixa informe: UMA DESCRIÇÃO, UM VALOR, UM TIPO: D-DÉBITO OU "
      u"C-CRÉDITO, E UMA ESPÉCIE";
inline constexpr QStringView textoFaltaTipo = u"Favor informe o Tipo (D-Débito ou C-Crédito!";
inline constexpr QStringView textoDiaDiferente = u"A Data de MOVIMENTO DO DIA não é a mesma de hoje, deseja continuar?";
inline constexpr QStringView tituloDiaDiferente = u"MORVELANE";
inline constexpr QStringView textoConcluido = u"Lançamento Concluído com sucesso!";
inline constexpr QStringView textoExcluir = u"Deseja realmente Excluir esse Lançamento?";
inline constexpr QStringView tituloExcluir = u"EXCLUSÃO DE LANÇAMENTO DO CAIXA";
inline constexpr QStringView textoExclusaoNegada = u"Você não tem autorização excluir lançamentos!";
inline constexpr QStringView textoSemMovimento = u"Não há registro de movimentações no caixa ainda";
inline constexpr QStringView textoSaldoZero
    = u"O Saldo anterior é 0 ( Zero ). Se for preciso, veja o Saldo do último Movimento do Caixa e "
      u"Inclua Manualmente. O TIPO deve ser SALDO ANTERIOR.";
inline constexpr QStringView textoSaldoIncluido = u"Saldo Anterior incluso nesta movimentação com sucesso!";
inline constexpr QStringView textoSaldoAtualizado
    = u"Já existe um Saldo Anterior incluso nesta movimentação.O Saldo foi atualizado!";
inline constexpr QStringView textoFalhaSelecao = u"Houve falha na seleção de dados. Detalhes:";
inline constexpr QStringView tituloExportacao = u"Movimento de Caixa - Tarvo Agenda Devo";

} // namespace agenda::RegrasCaixa
