// hostcore: the account-sum rule, a reader of the selected data set's account sums.
#pragma once

#include <cstddef>
#include <memory>

#include "host/DataSetAttachment.h"
#include "host/Records.h"

class ClRuleBase : public fsx::host::DataSetAttachment {};

class ClRuleKamoku : public ClRuleBase {
  public:
    enum _RuleKamokuSumType_Base : int {};
    enum _RuleKamokuSumType_Bmn : int {};
    enum _RuleKamokuSumType_Disptype : int {};
    enum _RuleKamokuSumType_Past : int {};

    ClRuleKamoku();
    ~ClRuleKamoku() override;

    // Records the search conditions; the stand-in filters nothing.
    long MoveReady(_RuleKamokuSumType_Base base, _RuleKamokuSumType_Bmn bmn,
                   _RuleKamokuSumType_Disptype disptype, StFINDINFO* find, StBUMONINFO* bumon,
                   _RuleKamokuSumType_Past past);
    long GetSumCount(unsigned long* count);
    long SetMovePos(long pos);
    // 0 while it delivers the next sum; 5000 after the last.
    long MoveNext(StKAMOKUSUMINFO* record);
    long MoveFinish();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};
