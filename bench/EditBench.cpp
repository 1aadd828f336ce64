// One keystroke in a 10 MB entry: the edit is spliced into the entry's bytes, so its
// cost is that of the edit and of moving the bytes after it, next to a memcpy of the
// whole entry (what re-encoding it on every keystroke would cost at the very least).
#include "editing/ShownBytes.h"
#include "editing/StringBytes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr std::size_t kEntryBytes = 10u << 20;

// One entry of lines mixing Japanese (two-byte codes, some with a 0x5C trail byte, a
// duplicate code), ASCII and an odd undecodable byte, with CR LF line ends.
const std::string& entry() {
    static const std::string bytes = [] {
        static const char* const kWords[] = {
            "memo",
            "\x83\x81\x83\x82",
            "\x93\xFA\x96\x7B\x8C\xEA",
            "\x95\x5C",
            "2024",
            "\xED\x40",
            "\x8A\xBF\x8E\x9A",
            "TODO:",
            "\x81\x40",
            "a,b,c",
            "\x80",
            "\x82\xA0\x82\xA2",
        };
        std::mt19937 random(932);
        std::string text;
        text.reserve(kEntryBytes + 256);
        while (text.size() < kEntryBytes) {
            const int words = 1 + static_cast<int>(random() % 12);
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    text.push_back(' ');
                text.append(kWords[random() % std::size(kWords)]);
            }
            text.append("\r\n");
        }
        return text;
    }();
    return bytes;
}

void setBytes(benchmark::State& state) {
    state.counters["MB"] = static_cast<double>(entry().size()) / (1 << 20);
}

void BM_Baseline_MemcpyOfTheEntry(benchmark::State& state) {
    const std::string& text = entry();
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// A character typed and deleted again at a place that moves through the entry: two
// keystrokes per iteration, each a splice, a check of what the editor shows there, and
// the map's update.
void BM_KeystrokeInATenMegabyteEntry(benchmark::State& state) {
    std::string body = entry();
    StringBytes bytes(body);
    ShownBytes map;
    const std::size_t characters = map.show(body).size();
    std::mt19937 random(7);
    for (auto _ : state) {
        const std::size_t at = random() % characters;
        benchmark::DoNotOptimize(map.edit(bytes, at, 0, u"\u3042"));
        benchmark::DoNotOptimize(map.edit(bytes, at, 1, u""));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
    setBytes(state);
}

// Showing the entry: decoding it and placing the checkpoints.
void BM_ShowATenMegabyteEntry(benchmark::State& state) {
    const std::string& body = entry();
    ShownBytes map;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.show(body).size());
    setBytes(state);
}

} // namespace

BENCHMARK(BM_Baseline_MemcpyOfTheEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeInATenMegabyteEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowATenMegabyteEntry)->Unit(benchmark::kMillisecond);
