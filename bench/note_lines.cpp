// Building the note lines of a large notes text: five decoding passes and the line split, each
// linear in the text.
#include <benchmark/benchmark.h>

#include <string>

#include "src/aggregation/NoteLines.h"

namespace {

std::string NotesText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text +=
            "&lt;ID&gt;" + std::to_string(i) + "&lt;/ID&gt;&lt;Value&gt;A&amp;amp;B &quot;x&quot;";
        text += " &apos;y&apos; &amp;lt;z&amp;gt;&lt;/Value&gt;\r\n";
    }
    return text;
}

void BM_BuildNoteLines(benchmark::State& state) {
    const std::string text = NotesText(static_cast<int>(state.range(0)));
    NoteLines lines;
    for (auto _ : state) {
        BuildNoteLines(text, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BuildNoteLines)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
