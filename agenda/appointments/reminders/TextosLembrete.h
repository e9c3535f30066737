/*
 * Holds the reminders' fixed messages as constexpr QStringView constants over UTF-16 literals, so
 * no QString is built until a caller uses toString() where it shows one. Paragraph breaks inside a
 * message are written as "\r\r".
 */
#pragma once

// The reminders' texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace lembretes {

// The postponement list offers at most 60 minutes.
inline constexpr QStringView textoAdiarMaisDe60
    = u"Para adiar por um período superior a 60 minutos, você terá que acessar o compromisso e "
      u"alterar a hora e data manualmente.";
// The engine shows this through falhaGrave when reading the users' table fails, after it has
// stopped the reminders.
inline constexpr QStringView mensagemFalhaBancoUsuarios
    = u"Houve falha ao acessar o Banco de Dados da Agenda. Se estiver em rede, possa que o servidor tenha sido "
      u"desligado, Solução: \r\r- Acesse o Menu OPÇÕES/Encerrar e encerre completamente a agenda e Reabra\r\r- Ou "
      u"Click com o Botão Direito no ícone da agenda na bandeja do Sistema, próximo ao relógio do Windows e escolha "
      u"ENCERRAR. Em seguida, reabra.";
// Shown on failures of the due query (which also stops the reminders), the postponement, clearing
// the shared-copy notice and reading the list to e-mail. Some callers append "\r\r" and the
// error's own text.
inline constexpr QStringView mensagemFalhaBancoCompromisso
    = u"Houve falha ao acessar o Banco de Dados da Agenda. Se estiver em rede, possa que o "
      u"servidor tenha sido desligado, então você terá que encerrar a agenda pelo Menu "
      u"OPÇÕES/Encerrar. Em seguida, reabra.";
// The bold title and the body text of the e-mail failure panel built in ControleLembretes.
inline constexpr QStringView tituloFalhaEmail = u"Houve falha no envio de compromisso(s) por e-mail ";
inline constexpr QStringView textoFalhaEmail
    = u"Verifique se há Conexão com a Internet ou se a conta de e-mail está correta e funcionando.";
inline constexpr QStringView textoSemCompromissosAEnviar = u"Não há compromissos a enviar!";
// Shown when pinning is asked while the appointments panel has no current appointment.
inline constexpr QStringView textoGrampoSemCompromisso = u"Impossível está operação sem compromisso.";
// Shown when the appointment to pin cannot be read, when saving the pin fails, and when restoring
// today's notes fails.
inline constexpr QStringView textoFalhaGrampo
    = u"Houve falha na gravação do Status do compromisso, por favor, feche o compromisso "
      u"grampeado na tela e repita a operação.";
// Used when toggling a note's done state fails or finds no row.
inline constexpr QStringView textoCumprirNaoEncontrado
    = u"Não foi possível encontrar o registro do compromisso para cumprir. Tente fazer esse "
      u"processo normalmente na tela de compromissos!";
// Used when unpinning a closed note fails or finds no row.
inline constexpr QStringView textoFecharNaoEncontrado
    = u"Não foi possível encontrar o registro para atualizar, talvez você já o tenha excluído.";
inline constexpr QStringView textoPendenciaCumprida = u"Pendência de Compromisso cumprido com sucesso!";
inline constexpr QStringView textoCompromissoExcluido = u"Compromisso excluído";

} // namespace lembretes
