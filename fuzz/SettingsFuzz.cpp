// The settings reader and writer: over any file, a value written reads back as written
// and no other key changes. The input is the file's bytes, then after a 0x00 byte the
// value; its first bytes choose the key written and the key watched.
#include "platform/IniFile.h"
#include "platform/IniWriteError.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Key {
    const char* section;
    const char* key;
};

// Names that match each other without regard to letter case, and double-byte names
// whose trail bytes look like letters.
const Key kKeys[] = {
    {"Form", "Top"},      {"FORM", "top"},        {"form", "Left"},  {"History", "File0"},
    {"History", "File1"}, {"\x83\x41", "k"},      {"\x83\x61", "k"}, {"Font", "\x83\x41"},
    {"Font", "\x83\x61"}, {"Option", "PathName"}, {"Other", "Top"},
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const bool lead = (x >= 0x81 && x <= 0x9F) || (x >= 0xE0 && x <= 0xFC);
        if (lead && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

const fs::path& scratchFile() {
    // Memory-backed where there is such a folder: a replace syncs the file.
    static const fs::path file = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        static const fs::path folder = base / ("folimar-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return folder / "Folimar.ini";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const std::string_view file = input.substr(0, split);
    const std::string_view value =
        split < input.size() ? input.substr(split + 1) : std::string_view();
    const Key& written =
        kKeys[value.empty() ? 0 : static_cast<unsigned char>(value[0]) % kKeyCount];
    const Key& watched =
        kKeys[(value.size() < 2 ? size : static_cast<unsigned char>(value[1])) % kKeyCount];

    const fs::path& path = scratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    const std::string watchedBefore =
        IniFile(path).readString(watched.section, watched.key, "(none)");
    IniFile ini(path);
    try {
        ini.writeString(written.section, written.key, value);
    } catch (const IniWriteError&) {
        std::abort(); // a readable file in a writable folder takes any value
    }

    // A value is one line, and the reader returns at most 1,023 bytes of it.
    const bool storable =
        value.find_first_of("\r\n") == std::string_view::npos && value.size() <= 1023;
    if (storable) {
        if (IniFile(path).readString(written.section, written.key, "(none)") != value)
            std::abort();
        // The object that wrote reads the same as a fresh one.
        if (ini.readString(written.section, written.key, "(none)") != value)
            std::abort();
        const bool sameKey =
            sameName(written.section, watched.section) && sameName(written.key, watched.key);
        if (!sameKey &&
            IniFile(path).readString(watched.section, watched.key, "(none)") != watchedBefore)
            std::abort();
    }
    return 0;
}
