#include "src/app/UserSelection.h"

#include <cstring>

#include "host/ClDataMgr.h"
#include "host/ClSysUser.h"

namespace fsx::app {

UserSelection CurrentUserSelection() {
    char userId[65] = {};
    long selectionNo1 = 0;
    long selectionNo2 = 0;
    if (ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject(); user != nullptr) {
        user->GetCurUserID(userId);
        user->GetSelectedNo(userId, &selectionNo1, &selectionNo2);
    }
    return {std::string(userId, strnlen(userId, sizeof userId)),
            static_cast<std::int32_t>(selectionNo1), static_cast<std::int32_t>(selectionNo2)};
}

}  // namespace fsx::app
