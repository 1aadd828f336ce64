// Code page 932 decode and encode throughput on a generated ~10 MB memo text, next to
// a plain memcpy of the same bytes as the memory-speed baseline.

#include "platform/ShiftJis.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Ten MiB: the ASCII text grows to at least this size, and the mixed text aims at it through the
// bytes-per-character estimate below.
constexpr std::size_t kTargetBytes = 10 * 1024 * 1024;

// Lines of Japanese prose (kana, level-1 kanji, punctuation) mixed with ASCII lines
// and words, CRLF line ends: what a memo file holds.
const std::string& mixedBytes() {
    // Built once, on the first call, and shared by the memcpy, decode and encode benchmarks, so
    // all of them work on the same bytes.
    static const std::string bytes = [] {
        // A fixed seed gives the same text on every run, so results from different runs can be
        // compared.
        std::mt19937 rng(932);
        std::vector<char16_t> kanji;
        // Each lead byte from 0x88 to 0x98 is paired with each trail byte from 0x40 to 0xFC, and a
        // pair is kept only if it decodes to exactly one UTF-16 code unit. Pairs that decode to
        // anything else are dropped.
        for (unsigned lead = 0x88; lead <= 0x98; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char pairBytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string c = ShiftJis::decode(std::string_view(pairBytes, 2));
                if (c.size() == 1)
                    kanji.push_back(c[0]);
            }
        }
        const char16_t punctuation[] = {u'、', u'。', u'「', u'」', u'・', u'ー'};
        std::uniform_int_distribution<int> pick(0, 99);
        // The range goes up to kanji.size() - 1, so it depends on the scan above having found at
        // least one character.
        std::uniform_int_distribution<std::size_t> kanjiIndex(0, kanji.size() - 1);
        std::uniform_int_distribution<int> hiragana(0x3041, 0x3093);
        std::uniform_int_distribution<int> katakana(0x30A1, 0x30F6);
        std::uniform_int_distribution<int> ascii(0x21, 0x7E);
        std::uniform_int_distribution<int> lineLength(10, 80);

        std::u16string text;
        // About 1.65 bytes per character once encoded.
        while (text.size() < kTargetBytes / 165 * 100) {
            // About one line in four is all ASCII.
            const bool asciiLine = pick(rng) < 25;
            const int length = lineLength(rng);
            for (int i = 0; i < length; ++i) {
                const int p = pick(rng);
                // On other lines, p picks the kind of each character: below 10 is ASCII (10%),
                // below 50 hiragana (40%), below 80 kanji (30%), below 92 katakana (12%), and the
                // rest punctuation (8%). For the punctuation, p runs 92 to 99, so p % 6 reaches
                // all six marks. In ASCII text, p % 8 == 0 turns about one character in eight into
                // a space.
                if (asciiLine || p < 10)
                    text.push_back(p % 8 == 0 ? u' ' : static_cast<char16_t>(ascii(rng)));
                else if (p < 50)
                    text.push_back(static_cast<char16_t>(hiragana(rng)));
                else if (p < 80)
                    text.push_back(kanji[kanjiIndex(rng)]);
                else if (p < 92)
                    text.push_back(static_cast<char16_t>(katakana(rng)));
                else
                    text.push_back(punctuation[p % 6]);
            }
            // The line end counts toward text.size(), so it is part of the loop's target.
            text.append(u"\r\n");
        }
        // Only the encoded bytes are kept; each benchmark that needs the text decodes it again.
        return ShiftJis::encode(text);
    }();
    return bytes;
}

// Each line is 70 printable characters plus CRLF, 72 bytes. Lines are added until the target is
// reached, giving 145,636 lines, or 10,485,792 bytes.
const std::string& asciiBytes() {
    static const std::string bytes = [] {
        std::string s;
        s.reserve(kTargetBytes);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> ascii(0x20, 0x7E);
        while (s.size() < kTargetBytes) {
            for (int i = 0; i < 70; ++i)
                s.push_back(static_cast<char>(ascii(rng)));
            s.append("\r\n");
        }
        return s;
    }();
    return bytes;
}

void BM_ShiftJis_Baseline_Memcpy(benchmark::State& state) {
    const std::string& bytes = mixedBytes();
    // The destination is allocated outside the loop, so only the copy is timed.
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // ClobberMemory makes the copied bytes count as used, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ShiftJis_Baseline_Memcpy)->Unit(benchmark::kMillisecond);

void BM_ShiftJis_DecodeMixed(benchmark::State& state) {
    const std::string& bytes = mixedBytes();
    for (auto _ : state) {
        std::u16string text = ShiftJis::decode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ShiftJis_DecodeMixed)->Unit(benchmark::kMillisecond);

// Bytes processed counts the code page 932 bytes written, so the rate compares
// directly with decoding the same text.
void BM_ShiftJis_EncodeMixed(benchmark::State& state) {
    const std::string& bytes = mixedBytes();
    // The text is decoded once, before the loop, so only encoding is timed.
    const std::u16string text = ShiftJis::decode(bytes);
    for (auto _ : state) {
        std::string out = ShiftJis::encode(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ShiftJis_EncodeMixed)->Unit(benchmark::kMillisecond);

void BM_ShiftJis_DecodeAscii(benchmark::State& state) {
    const std::string& bytes = asciiBytes();
    for (auto _ : state) {
        std::u16string text = ShiftJis::decode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ShiftJis_DecodeAscii)->Unit(benchmark::kMillisecond);

void BM_ShiftJis_EncodeAscii(benchmark::State& state) {
    // As with the mixed text, the rate below counts the code page 932 bytes, here the ASCII input.
    const std::u16string text = ShiftJis::decode(asciiBytes());
    for (auto _ : state) {
        std::string out = ShiftJis::encode(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * asciiBytes().size()));
}
BENCHMARK(BM_ShiftJis_EncodeAscii)->Unit(benchmark::kMillisecond);

} // namespace
