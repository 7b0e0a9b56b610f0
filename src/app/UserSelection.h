// The current user of the host and the two selection numbers kept for that user: which data
// set the run is for. Without a user object all three stay empty and 0.
#pragma once

#include <cstdint>
#include <string>

namespace fsx::app {

struct UserSelection {
    std::string userId;
    std::int32_t selectionNo1 = 0;
    std::int32_t selectionNo2 = 0;
};

UserSelection CurrentUserSelection();

}  // namespace fsx::app
