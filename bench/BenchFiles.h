#pragma once

// Generated memo files for the benchmarks, made once per run in a temporary folder that
// goes with the process: documents of about 1, 10 and 100 MB, one of a given number of
// entries, each entry followed by an empty line as the program writes them, and one
// that is a single line.

#include "BenchText.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class BenchFiles {
public:
    static BenchFiles& instance() {
        static BenchFiles files;
        return files;
    }
    ~BenchFiles() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A document of about `megabytes` MB.
    const std::filesystem::path& memo(int megabytes) {
        const std::string key = std::to_string(megabytes) + "mb";
        if (!m_files.count(key))
            m_files[key] =
                write(key, makeBenchBodies(static_cast<std::size_t>(megabytes) << 20), 0);
        return m_files[key];
    }
    // A document of exactly `entries` entries.
    const std::filesystem::path& memoOfEntries(std::size_t entries) {
        const std::string key = std::to_string(entries) + "entries";
        if (!m_files.count(key))
            // About 470 bytes an entry: a little more text than it takes.
            m_files[key] = write(key, makeBenchBodies(entries * 500), entries);
        return m_files[key];
    }
    // A document of about `megabytes` MB that is a single line: one entry, whose title
    // is the whole line.
    const std::filesystem::path& memoOneLine(int megabytes) {
        const std::string key = std::to_string(megabytes) + "mb-one-line";
        if (!m_files.count(key)) {
            std::string line;
            for (const std::string& body :
                 makeBenchBodies(static_cast<std::size_t>(megabytes) << 20))
                for (const char c : body)
                    line.push_back(c == '\r' || c == '\n' ? ' ' : c);
            line += "\r\n"; // the body's line end; the empty line follows
            m_files[key] = write(key, {line}, 0);
        }
        return m_files[key];
    }
    // A path to write to, beside the documents.
    std::filesystem::path out(const std::string& name) const { return m_dir / name; }

    static std::uint64_t sizeOf(const std::filesystem::path& path) {
        return std::filesystem::file_size(path);
    }

    // What cat does: read() into one buffer of 128 KB, used again and again, to the end.
    static std::size_t catRead(const std::filesystem::path& path, std::vector<char>& buffer) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + path.string());
        std::size_t total = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        return total;
    }

private:
    BenchFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "folimar-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_dir = pattern;
    }

    std::filesystem::path write(const std::string& name, const std::vector<std::string>& bodies,
                                std::size_t count) {
        const std::filesystem::path path = m_dir / (name + ".txt");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            throw std::runtime_error("cannot write " + path.string());
        const std::size_t n = count == 0 ? bodies.size() : count;
        if (n > bodies.size())
            throw std::runtime_error("too few generated entries");
        for (std::size_t i = 0; i < n; ++i) {
            std::fwrite(bodies[i].data(), 1, bodies[i].size(), file);
            std::fwrite("\r\n", 1, 2, file);
        }
        std::fclose(file);
        return path;
    }

    std::filesystem::path m_dir;
    std::map<std::string, std::filesystem::path> m_files;
};
