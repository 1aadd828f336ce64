// Scrambling 100 MB next to memcpy of the same bytes: the routine alone, the
// Scramble call (which also makes the result), and the scrambled file's encode and
// decode over a document's entries.
#include "BenchText.h"

#include "scramble/Scramble.h"
#include "scramble/ScrambleKey.h"
#include "scramble/ScrambleKeys.h"
#include "scramble/ScrambledFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

// 100 << 20 bytes is the target given to makeBenchBodies; the text ends a little past it, because
// the last body overshoots.
constexpr std::size_t kTargetBytes = 100u << 20;

// Members initialise in declaration order, so the lambda for text reads bodies already built;
// declaring text first would read an unconstructed vector.
struct ScrambleData {
    std::vector<std::string> bodies = makeBenchBodies(kTargetBytes);
    std::string text = [this] {
        std::string all;
        for (const std::string& body : bodies)
            all += body + "\r\n";
        return all;
    }();
    std::string file;
};

// Built on the first call, which each benchmark makes before its timed loop, so generating the 100
// MB is never timed.
ScrambleData& data() {
    static ScrambleData instance;
    return instance;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

void BM_Scramble_Baseline_Memcpy(benchmark::State& state) {
    const std::string& text = data().text;
    // Allocated before the loop so only the copy is timed; DoNotOptimize and ClobberMemory keep
    // the compiler from dropping the copy.
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, text.size());
}

void BM_Scramble_Routine(benchmark::State& state) {
    const std::string& text = data().text;
    std::string out(text.size(), '\0');
    // Key and output buffer are made once, so this times apply alone, unlike the Scramble call
    // below, which builds a fresh string on each iteration.
    const ScrambleKey key(ScrambleKeys::fileKeyDefault);
    for (auto _ : state) {
        key.apply(text.data(), text.size(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, text.size());
}

void BM_Scramble_Call(benchmark::State& state) {
    const std::string& text = data().text;
    for (auto _ : state) {
        std::string out = Scramble(text, ScrambleKeys::fileKeyDefault);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, text.size());
}

void BM_Scramble_EncodeFile(benchmark::State& state) {
    const auto& bodies = data().bodies;
    for (auto _ : state) {
        // Entries are handed over by index through a callback, so encode sees each body without
        // the concatenated text.
        ScrambledFile::Encoded encoded = ScrambledFile::encode(
            bodies.size(), [&](std::size_t i) -> std::string_view { return bodies[i]; },
            ScrambleKeys::fileKeyDefault);
        if (encoded.unreadableEntry)
            state.SkipWithError("an entry could not be scrambled");
        benchmark::DoNotOptimize(encoded.bytes.data());
    }
    state.counters["entries"] = static_cast<double>(bodies.size());
    // Counted as the plain text's size, the same bytes the memcpy baseline counts, while decoding
    // counts the scrambled file's size.
    setBytes(state, data().text.size());
}

void BM_Scramble_DecodeFile(benchmark::State& state) {
    const auto& bodies = data().bodies;
    // Encoded once outside the loop, so only decode is timed.
    const std::string file =
        ScrambledFile::encode(
            bodies.size(), [&](std::size_t i) -> std::string_view { return bodies[i]; },
            ScrambleKeys::fileKeyDefault)
            .bytes;
    for (auto _ : state) {
        std::string text = ScrambledFile::decode(file, ScrambleKeys::fileKeyDefault).text;
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state, file.size());
}

} // namespace

BENCHMARK(BM_Scramble_Baseline_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scramble_Routine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scramble_Call)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scramble_EncodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scramble_DecodeFile)->Unit(benchmark::kMillisecond);
