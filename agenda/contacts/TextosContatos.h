#pragma once

// The contacts' texts, as the user reads them.
// Constants, not functions: no text is built at start-up, and a window
// turns one into a QString where it shows it (.toString()).

#include <QStringView>

namespace contacts {

// The group choice that selects every contact type.
// "TODOS"
inline constexpr QStringView grupoTodos = u"TODOS";

} // namespace contacts
