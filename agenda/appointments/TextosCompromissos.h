#pragma once

// The appointments' texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace appointments {

// Leaving the time box with a value that is not a time, and the duration box.
inline constexpr QStringView mensagemHoraInvalida = u"Hora Inválida";
inline constexpr QStringView mensagemDuracaoInvalida
    = u"Hora Inválida. Digite o horário no formato HH:MM ( Hora:Minuto )... e não esqueça de digitar "
      u"os \":\" ( 2 pontos ) entre hora e Minuto";
inline constexpr QStringView tituloConflito = u"[ AVISO IMPORTANTE ]";
// Shown when inserting fails.
inline constexpr QStringView mensagemFalhaInclusao
    = u"Falha na inclusão dos Compromissos. É fortemente aconselhado que se faça uma Compactação e "
      u"Organização dos dados. Acesse o Menu Opções e escolha COMPACTAR/ORGANIZAR DADOS";
inline constexpr QStringView mensagemExcluidoPorOutro
    = u"Este compromisso não existe mais: outro usuário pode tê-lo excluído. Nada foi gravado.";

// The type filter's first item: no condition on TIPO.
inline constexpr QStringView tipoTodos = u"Todos";
// Texts of the panel and the editor.
inline constexpr QStringView mensagemFalhaLista
    = u"Houve falha ao acessa o Banco de Dados da Agenda. Se estiver em rede, possa que o servidor "
      u"tenha sido desligado, então você terá que encerrar a agenda pelo Menu OPÇÕES/Encerrar. Em "
      u"seguida, reabra.";
inline constexpr QStringView textoDicas
    = u"DICAS IMPORTANTES:\r\r- TIPO--> Informe que tipo de Compromisso você está marcando ( uma "
      u"Tarefa diária, uma Reunião etc). Dentro do campo, basta digitar a Letra Inicial que o "
      u"sistema seleciona.\r- Previsão para Durar (formato em horas:minutos)--> Por quanto tempo "
      u"você estará ocupado neste Compromisso?... caso seja uma ligação, um recado, algo rápido, "
      u"deixe no padrão ( \"00:00\" ).\r- A tecla ESQ leva o cursor direto para o campo DATA, use-a "
      u"sempre que achar necessário.";
inline constexpr QStringView mensagemSemContaEmail
    = u"Você precisa ter uma Conta de E-mail devidamente configurada aqui na Tarvo Agenda Devo, "
      u"para usar esse recurso. Acesse ao menu Opções/Configurar Conta de e-mail";
inline constexpr QStringView tituloPerguntaSalvar = u"Tarvo Agenda 3.5 Devo";
inline constexpr QStringView perguntaSalvar = u"Você não salvou as alterações atuais, deseja salvar?";
inline constexpr QStringView perguntaExcluirCumpridos
    = u"Você deseja excluir os compromissos já cumpridos? Esse procedimento não afetará em nada aos "
      u"demais compromissos e ainda liberará mais espaço no Banco de Dados e melhorando o "
      u"desempenho da Agenda. Deseja Continuar?";
inline constexpr QStringView mensagemExclusaoCumpridos
    = u"Exclusão efetuada com sucesso. É recomendado que vez ou outra seja feita a Reorganização "
      u"dos Dados, em Opções/Manutenção e Compactar/Reorganizar Dados.";

} // namespace appointments
