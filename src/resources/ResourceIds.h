// The program's resource ids, as a resource script's header keeps them: the dialog templates
// and their controls. The templates (DialogTemplates.cpp) and the dialogs name ids only here.
#pragma once

namespace fsx::resources {

inline constexpr unsigned kConditionsDialog = 130;
inline constexpr unsigned kProgressWindow = 131;

// The controls of the conditions dialog (130).
namespace conditions {
inline constexpr int kEndMonthId = 1000;
inline constexpr int kBrowseId = 1001;
inline constexpr int kRunId = 1002;
inline constexpr int kCancelId = 1003;
inline constexpr int kOfficeLabelId = 1005;
inline constexpr int kCompanyId = 1006;
inline constexpr int kPeriodLabelId = 1007;
inline constexpr int kPeriodId = 1008;
inline constexpr int kRangeLabelId = 1009;
inline constexpr int kStatementLabel1Id = 1010;
inline constexpr int kStartMonthUnitId = 1011;
inline constexpr int kRangeTildeId = 1012;
inline constexpr int kEndMonthUnitId = 1013;
inline constexpr int kGroupBoxId = 1014;
inline constexpr int kOutputId = 1015;
inline constexpr int kStartMonthId = 1016;
inline constexpr int kStatementLabel2Id = 1017;
inline constexpr int kStatementLabel3Id = 1018;
inline constexpr int kVariant1Id = 1019;
inline constexpr int kVariant2Id = 1020;
}  // namespace conditions

// The controls of the progress window (131).
namespace progress {
inline constexpr int kOverallBarId = 1016;
inline constexpr int kDetailBarId = 1017;
}  // namespace progress

}  // namespace fsx::resources
