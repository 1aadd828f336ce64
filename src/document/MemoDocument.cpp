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

void MemoDocument::replaceInBody(std::size_t index, std::size_t offset, std::size_t count,
                                 std::string_view bytes) {
    m_entries[index]->Body.replace(offset, count, bytes);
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
    if (m_fileLines) {
        m_fileLines->clear();
        m_trailer.clear();
    }
}

FileStamp MemoDocument::ReadMemoLines(const std::filesystem::path& path) {
    // Nothing is replaced until the whole file is in: a failed read keeps the baseline.
    FileStamp stamp;
    std::string contents = FileIo::readAll(path, stamp);
    std::string trailer;
    if (const void* eof = std::memchr(contents.data(), 0x1A, contents.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(eof) - contents.data());
        trailer.assign(contents, at);
        contents.resize(at);
    }
    m_fileLines = FileLines::fromFileContents(std::move(contents));
    m_trailer = std::move(trailer);
    return stamp;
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

std::string_view MemoDocument::lineEndToComplete(std::string_view body) {
    if (body.empty() || body.back() == '\r' || body.ends_with(kCrLf))
        return {};
    return kCrLf;
}

bool MemoDocument::IsModified() const {
    if (!m_fileLines)
        return false;
    // Compare the entries' written form against the baseline piece by piece, without
    // building it.
    const std::string_view baseline = m_fileLines->text();
    std::size_t offset = 0;
    auto matches = [&](std::string_view piece) {
        if (baseline.substr(offset, piece.size()) != piece)
            return false;
        offset += piece.size();
        return true;
    };
    for (const auto& entry : m_entries) {
        const std::string& body = entry->Body;
        if (!matches(body) || !matches(lineEndToComplete(body)) || !matches(kCrLf))
            return true;
    }
    return offset != baseline.size();
}

std::string MemoDocument::entriesText() const {
    std::size_t total = 0;
    for (const auto& entry : m_entries)
        total += entry->Body.size() + 4;
    std::string text;
    text.reserve(total + m_trailer.size());
    for (const auto& entry : m_entries) {
        text.append(entry->Body);
        text.append(lineEndToComplete(entry->Body));
        text.append(kCrLf, 2);
    }
    return text;
}

std::string MemoDocument::writtenText() const { return entriesText() + m_trailer; }

FileStamp MemoDocument::WriteMemoFile(const std::filesystem::path& path) {
    std::string text = entriesText();
    const std::size_t entriesSize = text.size();
    text.append(m_trailer);
    const FileStamp stamp = FileIo::replaceAtomically(path, text);
    // Only a document that is really on disk becomes the baseline.
    text.resize(entriesSize);
    m_fileLines = FileLines::fromWrittenText(std::move(text));
    return stamp;
}
