// The selected data set, its consumption-tax setting and the account-sum search conditions.
#include <cstring>

#include "host/ClDataMgr.h"
#include "host/ClSetData.h"
#include "host/ClSysUser.h"
#include "src/app/LinkApp.h"

int LinkApp::FindSelectedDataSet(StDATAINFO* record) {
    if (record == nullptr) return 0;
    if (dataSetObject == nullptr)
        dataSetObject = dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));

    char userId[65] = {};
    long selectionNo1 = 0;
    long selectionNo2 = 0;
    if (ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject(); user != nullptr) {
        user->GetCurUserID(userId);
        user->GetSelectedNo(userId, &selectionNo1, &selectionNo2);
    }

    std::memset(record, 0, sizeof *record);
    if (dataSetObject == nullptr) return 0;

    unsigned long cursor = 0;
    dataSetObject->GetDatCursor(&cursor);
    dataSetObject->ReadyDat(cursor, 0);
    bool found = false;
    StDATAINFO walked{};
    while (dataSetObject->WalkDat(&walked, cursor) == 0) {
        // The first data set of that number is the selected one.
        if (walked.dataNo == selectionNo2) {
            std::memcpy(record, &walked, sizeof *record);
            found = true;
            break;
        }
    }
    dataSetObject->ReleaseDatCursor(cursor);
    return found ? 1 : 0;
}

int LinkApp::ReadConsumptionTax(StSHOHIZEIINFO* record, const char* dataId) {
    auto* tax = dynamic_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    if (tax == nullptr || record == nullptr) return 0;
    tax->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    tax->SetCurDataID(dataId);
    StSHOHIZEIINFO own{};
    if (tax->Get(&own) != 0) return 0;
    std::memcpy(record, &own, sizeof *record);
    return 1;
}
