// Whole-document work on a large memo file: read, parse, change check and write,
// each next to a baseline (memcpy of the same bytes, a plain read and a plain atomic
// write of the file) so the cost of the document layer itself shows as a ratio.
#include "document/MemoDocument.h"
#include "platform/FileIo.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTargetBytes = 50u << 20;

// A canonical document of entries of one to eight lines, mixing ASCII with two-byte
// code page 932 characters (some with a 0x5C trail byte).
std::string makeDocument(std::size_t targetBytes) {
    static const char* const kWords[] = {
        "memo",         "note",   "\x83\x81\x83\x82",        "\x93\xFA\x96\x7B\x8C\xEA",
        "\x95\x5C",     "2024",   "\x83\x65\x83\x58\x83\x67", "TODO:",
        "\x81\x40",     "a,b,c",  "\x8A\xBF\x8E\x9A",         "http://example.invalid/x",
    };
    std::mt19937 random(12345);
    std::string text;
    text.reserve(targetBytes + 4096);
    while (text.size() < targetBytes) {
        const int lines = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < lines; ++i) {
            const int words = 1 + static_cast<int>(random() % (i == 0 ? 4 : 12));
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    text.push_back(' ');
                text.append(kWords[random() % std::size(kWords)]);
            }
            text.append("\r\n");
        }
        text.append("\r\n");
    }
    return text;
}

class BenchFiles {
public:
    BenchFiles() : m_text(makeDocument(kTargetBytes)) {
        std::string pattern = (fs::temp_directory_path() / "folimar-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_dir = pattern;
        FileIo::replaceAtomically(memoPath(), m_text);
    }
    ~BenchFiles() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const std::string& text() const { return m_text; }
    fs::path memoPath() const { return m_dir / "large.flm"; }
    fs::path outPath() const { return m_dir / "out.flm"; }

private:
    std::string m_text;
    fs::path m_dir;
};

BenchFiles& files() {
    static BenchFiles instance;
    return instance;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(files().text().size()));
    state.counters["MB"] = static_cast<double>(files().text().size()) / (1 << 20);
}

void BM_Baseline_Memcpy(benchmark::State& state) {
    const std::string& text = files().text();
    std::string copy(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

void BM_Baseline_ReadFile(benchmark::State& state) {
    const fs::path path = files().memoPath();
    for (auto _ : state) {
        std::string bytes = FileIo::readAll(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    setBytes(state);
}

void BM_Baseline_ReplaceAtomically(benchmark::State& state) {
    const std::string& text = files().text();
    const fs::path path = files().outPath();
    for (auto _ : state)
        FileIo::replaceAtomically(path, text);
    setBytes(state);
}

void BM_ReadMemoLines(benchmark::State& state) {
    const fs::path path = files().memoPath();
    MemoDocument doc;
    for (auto _ : state)
        doc.ReadMemoLines(path);
    setBytes(state);
}

void BM_ReadMemoLinesAndParse(benchmark::State& state) {
    const fs::path path = files().memoPath();
    MemoDocument doc;
    for (auto _ : state) {
        doc.ReadMemoLines(path);
        doc.ParseDocument();
    }
    state.counters["entries"] = static_cast<double>(doc.entryCount());
    setBytes(state);
}

void BM_ParseDocument(benchmark::State& state) {
    MemoDocument doc;
    doc.ReadMemoLines(files().memoPath());
    for (auto _ : state)
        doc.ParseDocument();
    setBytes(state);
}

void BM_IsModified(benchmark::State& state) {
    MemoDocument doc;
    doc.ReadMemoLines(files().memoPath());
    doc.ParseDocument();
    if (doc.IsModified())
        state.SkipWithError("the generated document is not canonical");
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.IsModified());
    setBytes(state);
}

void BM_WrittenText(benchmark::State& state) {
    MemoDocument doc;
    doc.ReadMemoLines(files().memoPath());
    doc.ParseDocument();
    for (auto _ : state) {
        std::string text = doc.writtenText();
        benchmark::DoNotOptimize(text.data());
    }
    setBytes(state);
}

void BM_WriteMemoFile(benchmark::State& state) {
    MemoDocument doc;
    doc.ReadMemoLines(files().memoPath());
    doc.ParseDocument();
    const fs::path path = files().outPath();
    for (auto _ : state)
        doc.WriteMemoFile(path);
    setBytes(state);
}

} // namespace

BENCHMARK(BM_Baseline_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadMemoLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadMemoLinesAndParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsModified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrittenText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ReplaceAtomically)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteMemoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
