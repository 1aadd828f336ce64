// Find across 100 MB of entries that do not hold the text (the whole list is
// searched), next to one memmem over the same bytes. Needles: ASCII, hiragana (whose
// lead byte is the most common byte of Japanese text) and kanji; then a character with
// two codes alone (found under either, so the candidates are looked for under both),
// and one among kanji.
#include "BenchRatios.h"
#include "BenchText.h"

#include "search/ByteSearch.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kTargetBytes = 100u << 20;

struct Needle {
    const char* name;
    std::u16string text;
};

const Needle kNeedles[] = {
    {"ascii", u"Folimar"},
    {"hiragana", u"ぱぴぷぺぽ"},
    {"kanji", u"東京特許許可局"},
    {"a character with two codes", u"纊"},
    {"kanji and one with two codes", u"東京≒特許"},
};
constexpr int kNeedleCount = static_cast<int>(std::size(kNeedles));
// The needles from here on hold a character with several codes.
constexpr int kFirstWithDuplicates = 3;

// The entries as the program holds them after an open: each body refers to its bytes
// in the one text read from the file, where a CR LF follows it.
struct SearchData {
    std::string text;
    std::vector<std::string_view> bodies;
    SearchData() {
        const std::vector<std::string> made = makeBenchBodies(kTargetBytes);
        std::vector<std::size_t> sizes;
        for (const std::string& body : made) {
            text += body + "\r\n";
            sizes.push_back(body.size());
        }
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            bodies.emplace_back(text.data() + at, size);
            at += size + 2;
        }
    }
};

SearchData& data() {
    static SearchData instance;
    return instance;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data().text.size()));
}

void BM_Search_Baseline_Memmem(benchmark::State& state) {
    const Needle& needle = kNeedles[state.range(0)];
    const std::string bytes = ShiftJis::encode(needle.text);
    const std::string& text = data().text;
    for (auto _ : state) {
        const void* hit = ::memmem(text.data(), text.size(), bytes.data(), bytes.size());
        if (hit)
            state.SkipWithError("the needle occurs");
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(needle.name);
    setBytes(state);
}

void searchEntries(benchmark::State& state, bool matchCase) {
    const Needle& needle = kNeedles[state.range(0)];
    const ByteSearch search(ShiftJis::encode(needle.text), matchCase);
    const auto& bodies = data().bodies;
    const auto bodyAt = [&](std::size_t i) -> std::string_view { return bodies[i]; };
    for (auto _ : state) {
        const auto hit = search.firstEntry(0, bodies.size(), bodyAt);
        if (hit)
            state.SkipWithError("the needle occurs");
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(needle.name);
    state.counters["entries"] = static_cast<double>(bodies.size());
    setBytes(state);
}

void BM_Search_MatchCase(benchmark::State& state) {
    searchEntries(state, true);
}
void BM_Search_Folded(benchmark::State& state) {
    searchEntries(state, false);
}

// Within 2 times memmem over the same bytes, and within 4 times for a needle whose
// character has several codes.
const bool kRatios = [] {
    for (int i = 0; i < kNeedleCount; ++i) {
        const double target = i < kFirstWithDuplicates ? 2.0 : 4.0;
        const std::string baseline = "BM_Search_Baseline_Memmem/" + std::to_string(i);
        for (const char* kind : {"MatchCase", "Folded"})
            addBenchRatio({std::string("find, no hit (") +
                               (kind[0] == 'M' ? "match case" : "folded") +
                               "): " + kNeedles[i].name,
                           "100 MB", std::string("BM_Search_") + kind + "/" + std::to_string(i),
                           baseline, target});
    }
    return true;
}();

void searchRuns(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, kNeedleCount - 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_Search_Baseline_Memmem)->Apply(searchRuns);
BENCHMARK(BM_Search_MatchCase)->Apply(searchRuns);
BENCHMARK(BM_Search_Folded)->Apply(searchRuns);
