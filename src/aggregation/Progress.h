// What the aggregation and the report writer need of the run's progress display: the
// operations they call, in the order they call them, and nothing else of a window.
//
// The progress window implements it; tests record the calls. The overall bar runs on a
// per-mille scale (0..1000); Advance moves it once for each position from..to (both
// included), Sweep runs the short detail bar once from empty to full. A caller never owns the
// object it is given.
#pragma once

class Progress {
  public:
    // Overall bar back to 0 of 0..1000.
    virtual void Reset() = 0;
    virtual void Advance(short from, short to) = 0;
    virtual void Sweep() = 0;

  protected:
    Progress() = default;
    Progress(const Progress&) = default;
    Progress& operator=(const Progress&) = default;
    ~Progress() = default;
};
