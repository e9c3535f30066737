#pragma once

// The sites' texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace sites {

inline constexpr QStringView tituloMensagens = u"Tarvo Agenda 3.5";
inline constexpr QStringView perguntaExcluir = u"Deseja excluir o site selecionado?";
inline constexpr QStringView falhaGravar = u"Falha na tentativa de gravar. Verifique os dados digitados";
inline constexpr QStringView gravadoComSucesso = u"Site gravado com sucesso!";
inline constexpr QStringView siteInvalido
    = u"Esse Site selecionado não parace um site válido, confira corretamente a escrita do Site e se "
      u"inicia com WW.";
inline constexpr QStringView senhaInvalida = u"Senha Inválida";
inline constexpr QStringView tituloExportacao = u"Sites - Tarvo Agenda Devo 3.5";

} // namespace sites
