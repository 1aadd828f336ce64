// Find across 100 MB of entries that do not hold the text (the whole list is
// searched), next to one memmem over the same bytes. Needles: ASCII, hiragana (whose
// lead byte is the most common byte of Japanese text) and kanji.
#include "BenchText.h"

#include "search/ByteSearch.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <cstdint>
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
};

struct SearchData {
    std::vector<std::string> bodies = makeBenchBodies(kTargetBytes);
    // The text the search sees: every body followed by CR LF.
    std::string text = [this] {
        std::string all;
        for (const std::string& body : bodies)
            all += body + "\r\n";
        return all;
    }();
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

void BM_Search_MatchCase(benchmark::State& state) { searchEntries(state, true); }
void BM_Search_Folded(benchmark::State& state) { searchEntries(state, false); }

} // namespace

BENCHMARK(BM_Search_Baseline_Memmem)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_MatchCase)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Folded)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
