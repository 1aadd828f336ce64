#include "document/MemoDocument.h"

#include "document/EntryScanner.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using Kind = EntriesChange::Kind;

EntriesChange notice(Kind kind, std::size_t index = 0, std::size_t count = 0,
                     std::size_t offset = 0, std::string_view bytes = {}) {
    return {kind, index, count, offset, bytes};
}

constexpr char kCrLf[] = "\r\n";

bool endsInLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\r' || text.ends_with(kCrLf));
}

} // namespace

MemoDocument::MemoDocument() = default;
MemoDocument::~MemoDocument() = default;

void MemoDocument::tell(const EntriesChange& change) const {
    switch (change.kind) {
    case Kind::AboutToReset:
    case Kind::AboutToRemove:
    case Kind::AboutToAppend:
    case Kind::AboutToSetBody:
    case Kind::AboutToSplice:
        if (m_journal)
            m_journal(change);
        if (m_view)
            m_view(change);
        return;
    case Kind::Reset:
    case Kind::Removed:
    case Kind::Appended:
    case Kind::BodyChanged:
        if (m_view)
            m_view(change);
        if (m_journal)
            m_journal(change);
        return;
    }
}

void MemoDocument::setBody(std::size_t index, std::string body) {
    tell(notice(Kind::AboutToSetBody, index, 0, 0, body));
    m_entries[m_order[index]].Body = ByteText(std::move(body));
    m_parsedBeforeCrLf[m_order[index]] = false;
    tell(notice(Kind::BodyChanged, index));
}

void MemoDocument::replaceInBody(std::size_t index, std::size_t offset, std::size_t count,
                                 std::string_view bytes) {
    tell(notice(Kind::AboutToSplice, index, count, offset, bytes));
    // The first edit gives the body bytes of its own; the title stays where it is.
    m_entries[m_order[index]].Body.replace(offset, count, bytes);
    m_parsedBeforeCrLf[m_order[index]] = false;
    tell(notice(Kind::BodyChanged, index));
}

ByteText MemoDocument::keptBody(std::size_t index) const {
    const ByteText& body = entry(index).Body;
    if (body.owner())
        return body;
    const KeptBytes* last = nullptr;
    if (const KeptBytes* block = blockHolding(body, last))
        // A handle on the block that points at no string: the bytes stay where they are.
        return ByteText::sharing(body, std::shared_ptr<const std::string>(block->owner, nullptr));
    return ByteText(body.str());
}

void MemoDocument::removeEntry(std::size_t index) {
    tell(notice(Kind::AboutToRemove, index, 1));
    m_entries[m_order[index]] = TData();
    m_parsedBeforeCrLf[m_order[index]] = false;
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(index));
    tell(notice(Kind::Removed, index, 1));
}

// A reset is announced even when there was nothing to clear, as ParseDocument does.
void MemoDocument::clearEntries() {
    tell(notice(Kind::AboutToReset));
    m_entries.clear();
    m_order.clear();
    m_parsedBeforeCrLf.clear();
    m_blocks.clear();
    tell(notice(Kind::Reset));
}

std::size_t MemoDocument::appendEntries(const std::vector<std::string>& lines) {
    // The lines become one text, as a file would hold them; the new entries refer into
    // it and share it.
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    auto text = std::make_shared<std::string>();
    text->reserve(total);
    for (const std::string& line : lines) {
        text->append(line);
        text->append(kCrLf, 2);
    }
    const std::shared_ptr<const std::string> owner = std::move(text);
    const std::string_view all = *owner;

    std::vector<TData> added;
    std::size_t runStart = 0;
    std::size_t titleSize = 0;
    std::size_t pos = 0;
    bool inRun = false;
    auto complete = [&] {
        added.push_back({ByteText::sharing(all.substr(runStart, titleSize), owner),
                         ByteText::sharing(all.substr(runStart, pos - runStart), owner)});
        inRun = false;
    };
    for (const std::string& line : lines) {
        if (line.empty()) {
            if (inRun)
                complete();
        } else if (!inRun) {
            inRun = true;
            runStart = pos;
            titleSize = line.size();
        }
        pos += line.size() + 2;
    }
    if (inRun)
        complete();
    if (added.empty())
        return 0;

    const std::size_t first = m_order.size();
    const std::size_t count = added.size();
    tell(notice(Kind::AboutToAppend, first, count));
    for (TData& entry : added) {
        m_order.push_back(static_cast<std::uint32_t>(m_entries.size()));
        m_entries.push_back(std::move(entry));
        m_parsedBeforeCrLf.push_back(false);
    }
    tell(notice(Kind::Appended, first, count));
    return count;
}

void MemoDocument::appendEntry(std::string title, std::string body) {
    const std::size_t first = m_order.size();
    tell(notice(Kind::AboutToAppend, first, 1));
    m_order.push_back(static_cast<std::uint32_t>(m_entries.size()));
    m_entries.push_back({ByteText(std::move(title)), ByteText(std::move(body))});
    m_parsedBeforeCrLf.push_back(false);
    tell(notice(Kind::Appended, first, 1));
}

void MemoDocument::createFileLinesIfAbsent() {
    if (!m_fileLines)
        m_fileLines.emplace();
}

void MemoDocument::emptyFileLines() {
    if (m_fileLines) {
        m_fileLines->clear();
        m_readEntries.reset();
        m_trailer = {};
        m_scrambledTrailer.clear();
    }
}

std::optional<std::size_t> MemoDocument::entryThatWouldEndTheText() const {
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const std::string_view body = m_entries[m_order[i]].Body;
        if (std::memchr(body.data(), 0x1A, body.size()))
            return i;
    }
    return std::nullopt;
}

FileStamp MemoDocument::ReadMemoLines(const std::filesystem::path& path, const Progress& progress) {
    // Nothing is replaced until the whole file is in: a failed read keeps the baseline.
    return adoptRead(readMemoFile(path, progress));
}

void MemoDocument::EntryTable::makeRoom(std::size_t count) {
    // As the parse does: room for some stores, so that the first does not move every entry.
    const std::size_t room = count + count / 8 + 16;
    m_entries.reserve(room);
    m_order.reserve(room);
    m_parsedBeforeCrLf.reserve(room);
}

void MemoDocument::EntryTable::add(const char* base, const std::vector<EntryScanner::Span>& spans) {
    if (m_order.empty() && m_entries.empty())
        m_base = base;
    m_sameBase = m_sameBase && base == m_base;
    if (m_entries.size() + spans.size() > m_entries.capacity())
        makeRoom(2 * (m_entries.size() + spans.size()));
    for (const EntryScanner::Span& span : spans) {
        m_order.push_back(static_cast<std::uint32_t>(m_entries.size()));
        m_entries.push_back({ByteText::referTo({base + span.offset, span.title}),
                             ByteText::referTo({base + span.offset, span.size})});
        m_parsedBeforeCrLf.push_back(span.crLfAfter);
    }
}

FileStamp MemoDocument::adoptRead(FileRead read) {
    m_fileLines = std::move(read.lines);
    m_readEntries = std::move(read.entries);
    m_trailer = std::move(read.trailer);
    m_scrambledTrailer.clear();
    return read.stamp;
}

MemoDocument::FileRead MemoDocument::readMemoFile(const std::filesystem::path& path,
                                                  const Progress& progress,
                                                  const EntriesFound& found) {
    // The entries are looked for in each part of the file as it comes in, while it is
    // still in the cache.
    EntryScanner scanner;
    FileStamp stamp;
    bool first = true;
    FileBuffer buffer =
        FileIo::readBytes(path, stamp, 2, [&](std::string_view soFar, std::uint64_t expected) {
            if (std::exchange(first, false) && !found)
                scanner.expect(static_cast<std::size_t>(expected));
            scanner.advance(soFar);
            if (progress)
                progress(soFar.size(), expected);
            if (found)
                found(soFar.data(), scanner.takeFound());
        });
    const std::size_t end = scanner.textEnd(buffer.view());
    const std::size_t size = buffer.size();
    std::shared_ptr<const std::string> trailerCopy;
    std::size_t textSize = end;
    if (end > 0 && !endsInLineEnd(std::string_view(buffer.data(), end))) {
        // The last line gets the CR LF the writer would end it with, in the room kept
        // after the bytes; a trailer standing there moves out first.
        if (end < size)
            trailerCopy = std::make_shared<const std::string>(buffer.data() + end, size - end);
        std::memcpy(buffer.data() + end, kCrLf, 2);
        textSize = end + 2;
    }
    const std::string_view text(buffer.data(), textSize);
    scanner.finish(text);
    std::optional<std::vector<EntryScanner::Span>> spans;
    if (found)
        found(text.data(), scanner.takeFound());
    else
        spans = scanner.takeEntries();

    auto block = std::make_shared<const FileBuffer>(std::move(buffer));
    const std::string_view all(block->data(), std::max(size, textSize));
    KeptBytes trailer;
    if (trailerCopy)
        trailer = {trailerCopy, *trailerCopy};
    else if (end < size)
        trailer = {block, all.substr(end, size - end)};
    return {stamp, FileLines::fromScannedText({block, all}, text, std::move(spans)),
            std::move(trailer), std::nullopt};
}

void MemoDocument::ParseDocument() {
    tell(notice(Kind::AboutToReset));
    m_entries.clear();
    m_order.clear();
    m_parsedBeforeCrLf.clear();
    m_blocks.clear();
    std::optional<EntryTable> made = std::exchange(m_readEntries, std::nullopt);

    if (made && m_fileLines && m_fileLines->pieces().size() == 1 && made->m_sameBase &&
        (made->m_order.empty() || made->m_base == m_fileLines->pieces().front().data())) {
        // Made while the file was read, from this very text.
        m_blocks = m_fileLines->kept();
    } else {
        made.reset();
        if (m_fileLines && !m_fileLines->empty()) {
            // The entries refer into the text where it stands. Where they stand was found
            // while the file was read; that list is needed only once. A text of several
            // pieces (as written) is joined first.
            const FileLines* lines = &*m_fileLines;
            std::optional<std::vector<EntryScanner::Span>> spans = m_fileLines->takeEntries();
            FileLines joined;
            if (lines->pieces().size() > 1) {
                joined = FileLines::fromWrittenText(lines->text());
                lines = &joined;
                spans = joined.takeEntries();
            } else if (!spans) {
                spans = EntryScanner::entriesOf(lines->pieces().front());
            }
            m_blocks = lines->kept();
            made.emplace();
            made->makeRoom(spans->size());
            made->add(lines->pieces().front().data(), *spans);
        }
    }
    if (made) {
        // Room for some stores, so that the first does not move every entry.
        made->makeRoom(made->size());
        m_entries = std::move(made->m_entries);
        m_order = std::move(made->m_order);
        m_parsedBeforeCrLf = std::move(made->m_parsedBeforeCrLf);
    }

    tell(notice(Kind::Reset));
}

std::string_view MemoDocument::lineEndToComplete(std::string_view body) {
    if (body.empty() || body.back() == '\r' || body.ends_with(kCrLf))
        return {};
    return kCrLf;
}

const KeptBytes* MemoDocument::blockHolding(std::string_view bytes,
                                            const KeptBytes*& lastFound) const {
    if (lastFound && lastFound->holds(bytes))
        return lastFound;
    for (const KeptBytes& block : m_blocks) {
        if (block.holds(bytes)) {
            lastFound = &block;
            return lastFound;
        }
    }
    return nullptr;
}

MemoDocument::Pieces MemoDocument::entryPieces() const {
    Pieces out;
    out.kept = m_blocks;
    auto add = [&](std::string_view piece) {
        if (piece.empty())
            return;
        // Bytes that follow the last piece in memory join it.
        if (!out.pieces.empty() &&
            out.pieces.back().data() + out.pieces.back().size() == piece.data())
            out.pieces.back() =
                std::string_view(out.pieces.back().data(), out.pieces.back().size() + piece.size());
        else
            out.pieces.push_back(piece);
    };
    const KeptBytes* lastBlock = nullptr;
    for (const std::uint32_t at : m_order) {
        const TData& entry = m_entries[at];
        const std::string_view body = entry.Body;
        add(body);
        const std::string_view completion = lineEndToComplete(body);
        add(completion);
        // The CR LF after every entry: where the bytes right after the body are a CR LF
        // (the empty line after an entry as read), those, so that the pieces stay one.
        std::string_view block;
        if (const std::shared_ptr<const std::string>& owner = entry.Body.owner()) {
            if (out.kept.empty() || out.kept.back().owner != owner)
                out.kept.push_back({owner, body});
            if (owner.get())
                block = *owner;
        } else if (const KeptBytes* kept = blockHolding(body, lastBlock)) {
            block = kept->bytes;
        }
        const std::string_view after(body.data() + body.size(), 2);
        if (completion.empty() && !block.empty() && KeptBytes{nullptr, block}.holds(after) &&
            after == kCrLf)
            add(after);
        else
            add(std::string_view(kCrLf, 2));
    }
    return out;
}

bool MemoDocument::IsModified() const {
    if (!m_fileLines)
        return false;
    // Compare the entries' written form against the baseline piece by piece, without
    // building it. An unedited entry stands where the baseline's bytes are: the same
    // place is the same bytes, and nothing is compared.
    const std::vector<std::string_view>& baseline = m_fileLines->pieces();
    std::size_t index = 0;
    std::string_view rest = baseline.empty() ? std::string_view() : baseline.front();
    auto matches = [&](std::string_view piece) {
        while (!piece.empty()) {
            if (rest.empty()) {
                if (++index >= baseline.size())
                    return false;
                rest = baseline[index];
            }
            const std::size_t n = std::min(rest.size(), piece.size());
            if (rest.data() != piece.data() && std::memcmp(rest.data(), piece.data(), n) != 0)
                return false;
            rest.remove_prefix(n);
            piece.remove_prefix(n);
        }
        return true;
    };
    for (const std::uint32_t at : m_order) {
        const std::string_view body = m_entries[at].Body;
        // The usual case at once, without reading a byte of the entry: a body as the
        // parser made it, which ends its last line and has a CR LF right after it, and
        // which the baseline holds at that very place, those two bytes included.
        if (m_parsedBeforeCrLf[at] && body.data() == rest.data() &&
            rest.size() >= body.size() + 2) {
            rest.remove_prefix(body.size() + 2);
            continue;
        }
        if (!matches(body) || !matches(lineEndToComplete(body)) || !matches(kCrLf))
            return true;
    }
    return !rest.empty() || index + 1 < baseline.size();
}

std::string MemoDocument::writtenText() const {
    const Pieces written = entryPieces();
    std::size_t total = m_trailer.bytes.size();
    for (const std::string_view piece : written.pieces)
        total += piece.size();
    std::string text;
    text.reserve(total);
    for (const std::string_view piece : written.pieces)
        text.append(piece);
    text.append(m_trailer.bytes);
    return text;
}

void MemoDocument::setFileLinesFromEntries() {
    Pieces written = entryPieces();
    m_fileLines = FileLines::fromPieces(std::move(written.pieces), std::move(written.kept));
    m_readEntries.reset();
}

FileStamp MemoDocument::WriteMemoFile(const std::filesystem::path& path, const Progress& progress) {
    Pieces written = entryPieces();
    // The trailer goes last, a piece of its own.
    written.pieces.reserve(written.pieces.size() + 1);
    written.pieces.push_back(m_trailer.bytes);
    const FileStamp stamp = FileIo::replaceAtomically(path, written.pieces, progress);
    written.pieces.pop_back();
    // Only a document that is really on disk becomes the baseline: the pieces just
    // written, where they stand.
    m_fileLines = FileLines::fromPieces(std::move(written.pieces), std::move(written.kept));
    m_readEntries.reset();
    return stamp;
}
