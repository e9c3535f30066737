#pragma once

#include "platform/Setting.h"

// The agenda core's values in the settings key, each declared once with its
// name, type and default. Features declare their own values beside their code
// the same way (platform/Setting.h).
namespace agenda::cfg {

// The start user of this computer (code 0–255, empty for none) and its name.
inline const platform::Setting<QString> kUsuDia { "USU_DIA" };
inline const platform::Setting<QString> kNomePrimario { "NOME_PRIMARIO" };
// The shared database folder of network mode (empty: the program folder's file).
inline const platform::Setting<QString> kPastaBanco { "BD" };
// The database password of the connection settings.
inline const platform::Setting<QString> kSenhaBanco { "SenhaBD", QStringLiteral("QWF 975") };
// The password of the database server's user when "BD" holds a server
// address, enciphered with the office key (never kept in the clear).
inline const platform::Setting<QString> kSenhaServidor { "SenhaServidorBD" };
// The day and file of the last damage check that found the database whole.
inline const platform::Setting<QString> kBancoVerificado { "BancoVerificado" };
// The version marker: "3.0" runs the upgrade once, then "3.5".
inline const platform::Setting<QString> kAtualizado { "Atualizado" };

// Appearance of the desk.
inline const platform::Setting<QString> kCapa { "Capa" };
inline const platform::Setting<QString> kImagemFundo { "ImagemFundo" };
inline const platform::Setting<bool> kModoImagem { "modoimagem", true };
inline const platform::Setting<QString> kTelaFormulario { "Telaformulario", QStringLiteral("telaform2") };
inline const platform::Setting<QString> kFundoIcone { "FundoIcone" };
// The subkey holding one "x,y" value per moved desk icon, named after the icon.
inline const char* const kSubchavePosicaoIcones = "pos_icn";

} // namespace agenda::cfg
