// The small modeless window that shows the progress of a run: an upper bar for the whole run
// on a per-mille scale (0..1000, its percentage also in the caption) and a lower bar that runs
// one short sweep for each unit of work.
//
// No message loop runs while the work goes on, so every operation repaints the window itself
// and brings it to the front. The run sequence creates it from template 131, shows it, resets
// it and closes it; the aggregation and the report know it only as their Progress and own
// nothing of it.
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "src/aggregation/Progress.h"
#include "src/resources/ResourceIds.h"

class ProgressWindow : public CDialog, public Progress {
  public:
    enum { IDD = fsx::resources::kProgressWindow };

    ProgressWindow();
    ~ProgressWindow() override;

    // Overall bar: range 0..1000, step 1, position 0.
    void Reset() override;
    // Moves the overall bar once for each position from..to (both included), with a sweep of
    // the detail bar each time; the caption shows the percentage at every tenth position.
    void Advance(short from, short to) override;
    // One sweep of the detail bar from empty to full; the window is raised and repainted.
    void Sweep() override;
    // Ends the window with code 1; the object lives on until the run sequence ends.
    void Close();

    CProgressCtrl detailBar;   // control 1017, the lower bar
    CProgressCtrl overallBar;  // control 1016, the upper bar

  protected:
    void DoDataExchange(CDataExchange* dx) override;
};
