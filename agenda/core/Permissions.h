#pragma once

#include "CurrentUser.h"

namespace platform {
class MessageService;
}

namespace agenda {

// The features guarded by a permission of the current user. Administracao
// guards what reaches every user's data at once (backup, restore, import,
// the network configuration, the database upgrade): administrators only,
// refused with the users maintenance's text.
enum class Guard { Folha, Caixa, Orca, Rec, UsersMaintenance, Administracao };

// True when the current user may use the feature; otherwise shows the refusal and returns false.
bool checkPermission(Guard guard, const CurrentUser& user, platform::MessageService& messages);
bool hasPermission(Guard guard, const CurrentUser& user);

} // namespace agenda
