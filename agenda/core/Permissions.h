#pragma once

#include "CurrentUser.h"

namespace platform {
class MessageService;
}

namespace agenda {

// The features guarded by a permission of the current user.
enum class Guard { Folha, Caixa, Orca, Rec, UsersMaintenance };

// True when the current user may use the feature; otherwise shows the refusal and returns false.
bool checkPermission(Guard guard, const CurrentUser& user, platform::MessageService& messages);
bool hasPermission(Guard guard, const CurrentUser& user);

} // namespace agenda
