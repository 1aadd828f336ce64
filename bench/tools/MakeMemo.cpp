// Writes a generated memo file of about the given number of megabytes, the same text
// the benchmarks open: folimar_bench_memo <megabytes> <path>.
#include "BenchText.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <megabytes> <path>\n", argv[0]);
        return 2;
    }
    const auto megabytes = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10));
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    for (const std::string& body : makeBenchBodies(megabytes << 20)) {
        std::fwrite(body.data(), 1, body.size(), file);
        std::fwrite("\r\n", 1, 2, file);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
