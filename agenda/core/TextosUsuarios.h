#pragma once

// The users' and their rights' texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace agenda::users {

inline constexpr QStringView permRecMissingText
    = u"Caso ao Acessar o Cadastro de Usuários ou Contas a Receber apresente Erro, você terá que "
      u"Atualizar sua Base de Dados para a versão 3.5 VIA menu OPÇÕES/MANUTENÇÃO/Atualizar Banco de "
      u"dados.\r\rDetalhe(PERM_REC)";
inline constexpr QStringView tableFullText
    = u"Não é possível cadastrar mais usuários: todos os 255 códigos de usuário estão em uso. "
      u"Exclua um usuário que não use mais a agenda.";
inline constexpr QStringView primaryReadFailureText
    = u"Erro ao tentar identificar se já existe usuário primário. Se alguém alterou o Sistema de "
      u"Registro da Agenda, terá que reinstalá-la.";
inline constexpr QStringView primaryWriteFailureText
    = u"Houve falha para ao tentar gravar no Registro do Windows o usuário primário. Demais "
      u"processamentos estão normais.";

} // namespace agenda::users
