// The least a program that holds a file's text can do: read the whole file into memory
// new to the process and read every byte of it once, then end.
// folimar_bench_floor [--present] <path>; prints the sum of the bytes, so that nothing is
// left out. --present: the memory is made present before the read, as the program asks
// for its own (the system then hands out every page at once, not one at each fault).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool present = argc == 3 && std::strcmp(argv[1], "--present") == 0;
    if (argc != 2 && !present) {
        std::fprintf(stderr, "usage: %s [--present] <path>\n", argv[0]);
        return 2;
    }
    const char* path = argv[argc - 1];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(path);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    char* bytes = static_cast<char*>(std::malloc(size + 1));
    if (!bytes)
        return 1;
    if (present) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<std::uintptr_t>(bytes);
        const std::uintptr_t start = (from + page - 1) / page * page;
        const std::uintptr_t end = (from + size + 1) / page * page;
        if (end > start)
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    }
    std::size_t done = 0;
    ssize_t n;
    while (done < size + 1 && (n = ::read(fd, bytes + done, size + 1 - done)) > 0)
        done += static_cast<std::size_t>(n);
    ::close(fd);
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= done; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        sum += word;
    }
    for (; i < done; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    std::printf("%zu bytes, sum %llu\n", done, static_cast<unsigned long long>(sum));
    std::free(bytes);
    return 0;
}
