// Whole-document work on generated memo files of about 1, 10 and 100 MB, each beside a
// baseline on the same bytes that does not use the program's own code: read and parse
// beside a plain read of the file into a buffer used again and again, the change check
// beside the same read, save beside one write and fsync of the same bytes. Every read
// of the program lands in fresh memory (see BenchRatios), as a program's first open
// does.
#include "BenchFiles.h"
#include "BenchRatios.h"
#include "BenchSizes.h"

#include "document/MemoDocument.h"
#include "platform/FileIoSystem.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void setBytes(benchmark::State& state, const fs::path& path) {
    const auto size = static_cast<std::int64_t>(BenchFiles::sizeOf(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

std::string readWhole(const fs::path& path) {
    std::string bytes(BenchFiles::sizeOf(path), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("cannot read " + path.string());
    std::fclose(file);
    return bytes;
}

// Plain read() calls of the file into `into` (room for `room` bytes) until its end;
// the bytes read.
std::size_t readWholeInto(const fs::path& path, char* into, std::size_t room) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    std::size_t done = 0;
    ssize_t n;
    while (done < room && (n = ::read(fd, into + done, room - done)) > 0)
        done += static_cast<std::size_t>(n);
    ::close(fd);
    return done;
}

void BM_Baseline_CatRead(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    std::vector<char> buffer(128u << 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchFiles::catRead(path, buffer));
    setBytes(state, path);
}

// Reads every byte once, as the program's search for entries does, in words.
std::uint64_t touchEveryByte(const char* bytes, std::size_t size) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        sum += word;
    }
    for (; i < size; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

// The floor's loop: the file read into memory from malloc, made present before the read
// where asked, and every byte of it read once.
void readIntoFreshMemory(benchmark::State& state, bool present) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    const std::size_t size = BenchFiles::sizeOf(path);
    for (auto _ : state) {
        char* fresh = static_cast<char*>(std::malloc(size + 1));
        if (present)
            fileio::makePresent(fresh, size + 1);
        const std::size_t done = readWholeInto(path, fresh, size + 1);
        benchmark::DoNotOptimize(touchEveryByte(fresh, done));
        state.PauseTiming();
        std::free(fresh);
        state.ResumeTiming();
    }
    setBytes(state, path);
}

// The least any private copy of the file costs: one read() of the whole file into memory
// the process has not touched before (the system zeroes each page before the copy), and
// every byte of it read once, as the program reads them.
void BM_Floor_ReadIntoFreshMemory(benchmark::State& state) {
    readIntoFreshMemory(state, false);
}

// The same into memory laid on 2 MB pages (where the system gives them), which the
// program does not ask for: on fragmented memory the kernel compacts before it gives
// them, and an open then stalls for most of a second. Kept to show what they would save.
void BM_Floor_ReadIntoFreshLargePages(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    const std::size_t size = BenchFiles::sizeOf(path);
    constexpr std::size_t kLarge = std::size_t{2} << 20;
    const std::size_t mapped = (size + 1 + 2 * kLarge) & ~(kLarge - 1);
    for (auto _ : state) {
        void* raw =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        char* fresh = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kLarge - 1) &
                                              ~(kLarge - 1));
        ::madvise(fresh, mapped - kLarge, MADV_HUGEPAGE);
        const std::size_t done = readWholeInto(path, fresh, size + 1);
        benchmark::DoNotOptimize(touchEveryByte(fresh, done));
        state.PauseTiming();
        ::munmap(raw, mapped);
        state.ResumeTiming();
    }
    setBytes(state, path);
}

// The same with the memory made present before the read (as the program asks for its
// own): the system hands out every page at once instead of one at each fault the copy
// meets. Kept to show what the floor would be if it did the same.
void BM_Floor_ReadIntoPresentMemory(benchmark::State& state) {
    readIntoFreshMemory(state, true);
}

// What memory new to the process costs on this machine: 100 MB mapped and written
// once, a byte in every page (the rest of each page is the system's zeroing).
void BM_FreshMemoryPages(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        void* raw =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            state.SkipWithError("no memory");
            return;
        }
        char* bytes = static_cast<char*>(raw);
        for (std::size_t at = 0; at < size; at += 4096)
            bytes[at] = 1;
        benchmark::ClobberMemory();
        state.PauseTiming();
        ::munmap(raw, size);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}

// The two halves of an open: the read (with the search for the entries that goes with
// each part read) and the parse that builds the entries.
void BM_ReadMemoLines(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<MemoDocument>();
        doc->ReadMemoLines(path);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    setBytes(state, path);
}

void BM_ParseDocument(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    MemoDocument doc;
    doc.ReadMemoLines(path);
    for (auto _ : state)
        doc.ParseDocument();
    setBytes(state, path);
}

void BM_ReadAndParse(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    std::size_t entries = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<MemoDocument>();
        doc->ReadMemoLines(path);
        doc->ParseDocument();
        entries = doc->entryCount();
        // Freeing the document is not part of opening it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entries);
    setBytes(state, path);
}

void BM_IsModifiedUnedited(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    if (doc.IsModified())
        state.SkipWithError("the generated document is not in the written form");
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.IsModified());
    setBytes(state, path);
}

// One write of the whole text and an fsync, into a file that exists.
void BM_Baseline_WriteAndFsync(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    const std::string bytes = readWhole(path);
    const fs::path out = BenchFiles::instance().out("baseline.txt");
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("write failed");
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    setBytes(state, path);
}

// Save of a document as read, and of one where every hundredth entry was edited (so the
// text is written in many pieces).
void saveBench(benchmark::State& state, std::size_t editEvery) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    MemoDocument doc;
    doc.ReadMemoLines(path);
    doc.ParseDocument();
    // An edit that changes nothing still gives the entry bytes of its own.
    for (std::size_t i = 0; editEvery != 0 && i < doc.entryCount(); i += editEvery)
        doc.replaceInBody(i, 0, 0, "");
    const fs::path out = BenchFiles::instance().out("saved.txt");
    for (auto _ : state)
        doc.WriteMemoFile(out);
    if (readWhole(out) != readWhole(path))
        state.SkipWithError("the save changed the text");
    setBytes(state, path);
}

void BM_WriteMemoFile(benchmark::State& state) {
    saveBench(state, 0);
}
void BM_WriteMemoFileEditedEvery100(benchmark::State& state) {
    saveBench(state, 100);
}

// One entry stored into, and the first removed from, a document of 270,000 entries.
constexpr std::size_t kEntries = 270000;

MemoDocument& largeDocument() {
    static MemoDocument doc;
    static const bool read = [] {
        doc.ReadMemoLines(BenchFiles::instance().memoOfEntries(kEntries));
        doc.ParseDocument();
        return true;
    }();
    (void)read;
    return doc;
}

void BM_StoreOneEntry(benchmark::State& state) {
    MemoDocument& doc = largeDocument();
    const std::vector<std::string> lines = {"\x90\x56\x82\xb5\x82\xa2\x83\x81\x83\x82", "body"};
    for (auto _ : state)
        doc.appendEntries(lines);
}

void BM_DeleteFirstEntry(benchmark::State& state) {
    MemoDocument& doc = largeDocument();
    for (auto _ : state)
        doc.removeEntry(0);
}

const bool kRatios = [] {
    for (const int mb : kBenchSizesMb) {
        const std::string size = std::to_string(mb) + " MB";
        addBenchRatio({"read + parse", size, withSize("BM_ReadAndParse", mb),
                       withSize("BM_Baseline_CatRead", mb), 2.0});
        addBenchRatio({"(the least a private copy costs: read into fresh memory)", size,
                       withSize("BM_Floor_ReadIntoFreshMemory", mb),
                       withSize("BM_Baseline_CatRead", mb), 2.0});
        addBenchRatio({"(the same on 2 MB pages)", size,
                       withSize("BM_Floor_ReadIntoFreshLargePages", mb),
                       withSize("BM_Baseline_CatRead", mb), 2.0});
        addBenchRatio({"(the same, its memory made present before the read)", size,
                       withSize("BM_Floor_ReadIntoPresentMemory", mb),
                       withSize("BM_Baseline_CatRead", mb), 2.0});
        addBenchRatio({"(read + parse beside that least)", size, withSize("BM_ReadAndParse", mb),
                       withSize("BM_Floor_ReadIntoFreshMemory", mb), 2.0});
        addBenchRatio({"change check, unedited", size, withSize("BM_IsModifiedUnedited", mb),
                       withSize("BM_Baseline_CatRead", mb), 0.2});
        addBenchRatio({"save (fsync included)", size, withSize("BM_WriteMemoFile", mb),
                       withSize("BM_Baseline_WriteAndFsync", mb), 1.5});
        addBenchRatio({"save, every 100th entry edited", size,
                       withSize("BM_WriteMemoFileEditedEvery100", mb),
                       withSize("BM_Baseline_WriteAndFsync", mb), 1.5});
    }
    addBenchRatio({"store one entry (document)", "270,000 entries", "BM_StoreOneEntry", "", 5.0});
    addBenchRatio(
        {"delete the first entry (document)", "270,000 entries", "BM_DeleteFirstEntry", "", 5.0});
    return true;
}();

} // namespace

BENCHMARK(BM_FreshMemoryPages)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Baseline_CatRead)->Apply(benchSizes);
BENCHMARK(BM_Floor_ReadIntoFreshMemory)->Apply(benchSizes);
BENCHMARK(BM_Floor_ReadIntoFreshLargePages)->Apply(benchSizes);
BENCHMARK(BM_Floor_ReadIntoPresentMemory)->Apply(benchSizes);
BENCHMARK(BM_ReadMemoLines)->Apply(benchSizes);
BENCHMARK(BM_ParseDocument)->Apply(benchSizes);
BENCHMARK(BM_ReadAndParse)->Apply(benchSizes);
BENCHMARK(BM_IsModifiedUnedited)->Apply(benchSizes);
BENCHMARK(BM_Baseline_WriteAndFsync)->Apply(benchSizes);
BENCHMARK(BM_WriteMemoFile)->Apply(benchSizes);
BENCHMARK(BM_WriteMemoFileEditedEvery100)->Apply(benchSizes);
BENCHMARK(BM_StoreOneEntry)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_DeleteFirstEntry)->Unit(benchmark::kMillisecond)->Iterations(1000);
