// A settings file of 100 MB: what start-up reads (twenty keys through one object) and
// what opening the file menu does when the history does not change, and when it does. The bulk sits
// either in a section nobody asks for or in the middle of the sections that are read.
#include "files/HistoryList.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBulkBytes = 100u << 20;

const char* const kFontKeys[] = {"ListFont",      "ListSize",     "ListStyle",     "MemoFont",
                                 "MemoSize",      "MemoStyle",    "ListFontColor", "ListBackColor",
                                 "MemoFontColor", "MemoBackColor"};

std::string bulkLines(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text.append("Junk" + std::to_string(i) + "=some value that nobody reads\r\n");
    return text;
}

std::string settingsFile(bool bulkInsideReadSections) {
    std::string text = "[Form]\r\nStartStyle=Option1\r\nTop=1\r\nLeft=2\r\n";
    if (bulkInsideReadSections)
        text += bulkLines(kBulkBytes);
    text += "Height=450\r\nWidth=600\r\nSplitWidth=150\r\n[Font]\r\n";
    for (const char* key : kFontKeys)
        text += std::string(key) + "=1\r\n";
    text += "[Option]\r\nIMEUse=IMEON\r\n[History]\r\n";
    for (int i = 0; i < 10; ++i)
        text += "File" + std::to_string(i) + "=/memo/" + std::to_string(i) + ".txt\r\n";
    if (!bulkInsideReadSections)
        text += "[Junk]\r\n" + bulkLines(kBulkBytes);
    return text;
}

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "folimar-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_dir = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    fs::path file() const { return m_dir / "Folimar.ini"; }

private:
    fs::path m_dir;
};

void BM_StartUpReads(benchmark::State& state) {
    BenchFolder folder;
    FileIo::replaceAtomically(folder.file(), settingsFile(state.range(0) != 0));
    for (auto _ : state) {
        const IniFile ini(folder.file());
        int sum = 0;
        for (const char* key : {"Top", "Left", "Height", "Width", "SplitWidth"})
            sum += ini.readInteger("Form", key, 0);
        for (const char* key : kFontKeys)
            sum += static_cast<int>(ini.readString("Font", key, "").size());
        for (const char* key : {"IMEUse", "BtnFlat", "PathName", "BarTitle", "StartStyle"})
            sum += static_cast<int>(ini.readString("Option", key, "").size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StartUpReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HistoryRebuildWithoutChange(benchmark::State& state) {
    BenchFolder folder;
    FileIo::replaceAtomically(folder.file(), settingsFile(state.range(0) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryList(folder.file()).record("/memo/0.txt"));
}
BENCHMARK(BM_HistoryRebuildWithoutChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the file menu after another document was opened: the ten keys change, and the
// file is rewritten (once, synced).
void BM_HistoryRebuildWithChange(benchmark::State& state) {
    BenchFolder folder;
    FileIo::replaceAtomically(folder.file(), settingsFile(state.range(0) != 0));
    bool other = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            HistoryList(folder.file()).record(other ? "/memo/a.txt" : "/memo/b.txt"));
        other = !other;
    }
}
BENCHMARK(BM_HistoryRebuildWithChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
