#pragma once

// The e-mail accounts' and sending texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace email {

inline constexpr QStringView textoSemConta
    = u"Você não possui conta SMTP/POP3 configurada para o envio de e-mail pelo programa. Para criar "
      u"um conta SMTP/POP3 acesse o Menu Opções e escolha \"Configurar Conta de E-mail\".";
inline constexpr QStringView assuntoTeste = u"E-mail pelo Tarvo Agenda 3.5";
inline constexpr QStringView textoTeste
    = u"Você recebeu esse e-mail enviado diretamente do Tarvo Agenda 3.5 Devo. Parabéns! Seu "
      u"programa de envio de e-mail pelo Tarvo Agenda foi configurado corretamente. Bons Trabalhos.";
inline constexpr QStringView textoMensagemEnviadaTeste
    = u"Mensagem enviada. Para certificar-se do sucesso, aguarde +- 1 minuto e tente recebê-la em "
      u"seu WebMail ou no Outlook!. Caso não a receba, repita a operação com outro e-mail ou "
      u"certifique-se de tê-lo digitado corretamente";

} // namespace email
