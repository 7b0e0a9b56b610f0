// The selected data set, its consumption-tax setting and the account-sum search conditions.
#include <cstring>

#include "host/ClDataMgr.h"
#include "host/ClSetData.h"
#include "src/app/LinkApp.h"
#include "src/app/UserSelection.h"
#include "src/dialogs/ConditionsDialog.h"

int LinkApp::FindSelectedDataSet(StDATAINFO* record) {
    if (record == nullptr) return 0;
    if (dataSetObject == nullptr)
        dataSetObject = dynamic_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1));

    const std::int32_t selectionNo2 = fsx::app::CurrentUserSelection().selectionNo2;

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

namespace {

void SetItem(StFINDITEM& item, std::int16_t comparison, std::int16_t value) {
    item.column = 17;  // the month position
    item.comparison = comparison;
    item.valueType = 2;
    item.value = value;
    item.connector = 0;
}

}  // namespace

void LinkApp::BuildFindInfo(StFINDINFO* find, const StDATAINFO* data, std::int16_t startMonth,
                            std::int16_t endMonth) {
    if (find == nullptr || data == nullptr) return;

    // The fiscal-month computations belong to the conditions dialog class; this instance is
    // never shown.
    std::int16_t first = 0;
    std::int16_t last = 0;
    std::int16_t startIndex = 1;
    std::int16_t endIndex = 1;
    {
        ConditionsDialog months(hostWindowObject);
        months.GetPeriodMonths(data->periodStart, data->periodEnd, &first, &last);
        months.GetMonthIndexes(first, last, startMonth, endMonth, &startIndex, &endIndex);
    }

    std::memset(find, 0, sizeof *find);
    SetItem(find->item[0], 4, startIndex);  // from the first position
    find->item[0].connector = 1;
    SetItem(find->item[1], 6, endIndex);  // to the last position
    int count = 2;
    // Extra single positions, each linked to the item before it: the half-year closing when
    // the period ends with the sixth month of an interim data set, the year-end closing when
    // the period ends with the fiscal year.
    if (data->interimFlag == 1 && endIndex == 6) {
        find->item[count - 1].connector = 2;
        SetItem(find->item[count++], 1, 15);
    }
    if (endMonth == last % 100) {
        find->item[count - 1].connector = 2;
        SetItem(find->item[count++], 1, 18);
    }
}
