#include "document/MemoDocument.h"

#include "platform/FileIo.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kCrLf[] = "\r\n";

} // namespace

MemoDocument::MemoDocument() = default;
MemoDocument::~MemoDocument() = default;

void MemoDocument::setBody(std::size_t index, std::string body) {
    m_entries[index]->Body = std::move(body);
    if (m_observer)
        m_observer->entryChanged(index);
}

void MemoDocument::removeEntry(std::size_t index) {
    if (m_observer)
        m_observer->entryAboutToBeRemoved(index);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_observer)
        m_observer->entryRemoved(index);
}

// A reset is announced even when there was nothing to clear, as ParseDocument does.
void MemoDocument::clearEntries() {
    if (m_observer)
        m_observer->entriesAboutToBeReset();
    m_entries.clear();
    if (m_observer)
        m_observer->entriesReset();
}

std::size_t MemoDocument::appendEntries(const std::vector<std::string>& lines) {
    std::vector<std::unique_ptr<TData>> added;
    TData* current = nullptr;
    for (const std::string& line : lines) {
        if (line.empty()) {
            current = nullptr;
            continue;
        }
        if (!current) {
            added.push_back(std::make_unique<TData>());
            current = added.back().get();
            current->Title = line;
        }
        current->Body.append(line);
        current->Body.append(kCrLf, 2);
    }
    if (added.empty())
        return 0;

    const std::size_t first = m_entries.size();
    const std::size_t count = added.size();
    if (m_observer)
        m_observer->entriesAboutToBeAppended(first, count);
    m_entries.reserve(first + count);
    for (auto& entry : added)
        m_entries.push_back(std::move(entry));
    if (m_observer)
        m_observer->entriesAppended();
    return count;
}

void MemoDocument::createFileLinesIfAbsent() {
    if (!m_fileLines)
        m_fileLines.emplace();
}

void MemoDocument::emptyFileLines() {
    if (m_fileLines)
        m_fileLines->clear();
}

void MemoDocument::ReadMemoLines(const std::filesystem::path& path) {
    // Nothing is replaced until the whole file is in: a failed read keeps the baseline.
    m_fileLines = FileLines::fromFileContents(FileIo::readAll(path));
}

void MemoDocument::ParseDocument() {
    if (m_observer)
        m_observer->entriesAboutToBeReset();
    m_entries.clear();

    if (m_fileLines) {
        // Every line in the buffer is followed by CR LF, so an entry's body (its lines,
        // each with CR LF) is one contiguous piece of it.
        const char* runStart = nullptr;
        std::string_view title;
        auto complete = [&](const char* runEnd) {
            auto entry = std::make_unique<TData>();
            entry->Title.assign(title);
            entry->Body.assign(runStart, static_cast<std::size_t>(runEnd - runStart));
            m_entries.push_back(std::move(entry));
            runStart = nullptr;
        };
        m_fileLines->forEach([&](std::string_view line) {
            if (line.empty()) {
                if (runStart)
                    complete(line.data());
            } else if (!runStart) {
                runStart = line.data();
                title = line;
            }
        });
        if (runStart) {
            const std::string& text = m_fileLines->text();
            complete(text.data() + text.size());
        }
    }

    if (m_observer)
        m_observer->entriesReset();
}

bool MemoDocument::IsModified() const {
    if (!m_fileLines)
        return false;
    // Compare the entries' written form against the baseline piece by piece, without
    // building it.
    const std::string& baseline = m_fileLines->text();
    const char* const d = baseline.data();
    const std::size_t n = baseline.size();
    std::size_t offset = 0;
    for (const auto& entry : m_entries) {
        const std::string& body = entry->Body;
        if (body.size() + 2 > n - offset)
            return true;
        if (std::memcmp(d + offset, body.data(), body.size()) != 0)
            return true;
        offset += body.size();
        if (d[offset] != '\r' || d[offset + 1] != '\n')
            return true;
        offset += 2;
    }
    return offset != n;
}

std::string MemoDocument::writtenText() const {
    std::size_t total = 0;
    for (const auto& entry : m_entries)
        total += entry->Body.size() + 2;
    std::string text;
    text.reserve(total);
    for (const auto& entry : m_entries) {
        text.append(entry->Body);
        text.append(kCrLf, 2);
    }
    return text;
}

void MemoDocument::WriteMemoFile(const std::filesystem::path& path) {
    std::string text = writtenText();
    FileIo::replaceAtomically(path, text);
    // Only a document that is really on disk becomes the baseline.
    m_fileLines = FileLines::fromWrittenText(std::move(text));
}
