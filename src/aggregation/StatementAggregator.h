// The account-sum aggregation and the notes source of one run.
//
// Aggregate reads every account sum of the selected data set through the host's account-sum
// rule and appends one FigureRecord per sum (except sums of row kind 1) to the figure list,
// reporting progress over 0 to 500 per mille. The notes operations read
// the stored texts of the data set's financial-statement settings.
//
// The aggregator owns the two host objects that it creates (the rule and the settings reader)
// and nothing else: the progress display and the figure list belong to the run sequence and the
// application object. Records appended before a failure stay in the list.
//
// Aggregate answers 1 when every sum was aggregated and 0 on failure; it shows no message.
// An amount beyond the limits of DecimalAmount raises DecimalOverflow, which passes through
// Aggregate uncaught: the caller treats it as a failed aggregation.
#pragma once

#include <cstdint>
#include <string>

#include "host/Records.h"
#include "src/aggregation/DecimalAmount.h"
#include "src/aggregation/FigureRecord.h"
#include "src/aggregation/NoteLines.h"

class ClRuleKamoku;
class ClSaveKessansho;
class Progress;

class StatementAggregator {
  public:
    // Account character codes that the aggregation itself looks at.
    static constexpr std::uint32_t kBalanceSheetBit = 0x80000000;
    static constexpr std::uint32_t kCarrySourceCode = 0x80202010;  // its opening is carried
    static constexpr std::uint32_t kCarryTargetCode = 0x40200020;  // the carry lands here

    StatementAggregator() = default;
    StatementAggregator(const StatementAggregator&) = delete;
    StatementAggregator& operator=(const StatementAggregator&) = delete;
    virtual ~StatementAggregator();

    // Set by the run sequence before Aggregate; not owned. Without a progress display the work
    // is the same, only nothing is shown.
    void SetProgress(Progress* progress) { progress_ = progress; }
    void SetFigureList(FigureList* list) { figureList_ = list; }

    // consumptionTaxFlag 1 reads the second sum set (sums with consumption tax), 0 the first.
    // findInfo: the search conditions of the chosen months; dataInfo: the selected data set.
    // 1: done; 0: failed (no rule object, a host call failed, a record could not be made, a
    // record or the figure list is missing, or the run is being ended from outside:
    // fsx::framework::StopRequested). May throw DecimalOverflow.
    int Aggregate(int consumptionTaxFlag, const StFINDINFO* findInfo, const StDATAINFO* dataInfo);

    // Notes source. ReadStoredText hands out the stored text of a kind (0 switch text, 100
    // settings text, 1000 notes text) for the selected data set: 1 and a block that the caller
    // releases with CoTaskMemFree, or 0 and null.
    int ReadStoredText(std::int32_t kind, unsigned char** buffer);
    // 1 when the settings text has "InputMode" with a number above 0.
    int IsInputModeOn();
    // 1 when the switch text has "Note=" with a number above 0.
    int IsNoteOn();
    // Entry i becomes the low byte of the "Disp=" number of the i-th "[Note_" section; entries
    // without a section are left as they are, as is the whole table without a settings text.
    void ReadNoteDisplayFlags(NoteDisplayFlags& flags);
    // The notes text, or the empty string when there is none. Always 1.
    int ReadNoteText(std::string& text);

  private:
    struct Period;

    // The steps of Aggregate, in the order it takes them; false ends it as failed.
    void Advance(short from, short to);
    bool PrepareRule();
    bool CountSums(const StFINDINFO& findInfo, unsigned long& count);
    static Period PeriodOf(const StFINDINFO& findInfo, const StDATAINFO& dataInfo);
    // Appends a record of every sum but those of row kind 1; carry receives the opening
    // balance of the last account of kCarrySourceCode.
    bool ReadSums(int consumptionTaxFlag, const Period& period, unsigned long count,
                  DecimalAmount& carry);
    bool AppendRecord(const StKAMOKUSUMINFO& sum, const DecimalAmount& opening,
                      const DecimalAmount& closing);
    void CarryOpening(const DecimalAmount& carry);

    // The text of a kind, or the empty string and false when the host delivers none.
    bool ReadText(std::int32_t kind, std::string& text);

    Progress* progress_ = nullptr;
    FigureList* figureList_ = nullptr;
    ClRuleKamoku* ruleObject_ = nullptr;
    ClSaveKessansho* settingsObject_ = nullptr;
};
