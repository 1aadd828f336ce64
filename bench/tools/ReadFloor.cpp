// The least a program that holds a file's text can do: read the whole file into memory
// new to the process and read every byte of it once, then end.
// folimar_bench_floor <path>; prints the sum of the bytes, so that nothing is left out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path>\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    char* bytes = static_cast<char*>(std::malloc(size + 1));
    if (!bytes)
        return 1;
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
