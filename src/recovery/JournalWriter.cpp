#include "recovery/JournalWriter.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif

using JournalFormat::Type;

JournalWriter::JournalWriter(MemoDocument& document, RecoveryFolder folder, Starter starter,
                             Changed changed)
    : m_document(document), m_folder(std::move(folder)), m_starter(std::move(starter)),
      m_changed(std::move(changed)) {
    m_origins.reset(m_document.entryCount());
    m_document.setJournalListener([this](const EntriesChange& change) { documentChanged(change); });
}

JournalWriter::~JournalWriter() {
    // The file stays: a program that ends without the document matching its file has
    // already been asked (or is ending against its will).
    m_document.setJournalListener({});
}

void JournalWriter::discard() {
    if (m_file.isOpen()) {
        m_sync.wait();
        m_file = JournalFile();
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
    m_path.clear();
    m_started = false;
    m_pending.clear();
    m_splice.reset();
    m_largeEdits.clear();
    m_addJournaled.clear();
    m_addDirty = false;
    m_bound = m_minBound;
    m_origins.reset(m_document.entryCount());
}

void JournalWriter::startIfNeeded(std::size_t baseEntries) {
    if (m_started)
        return;
    m_start = m_starter();
    m_start.header.baseEntries = baseEntries;
    m_started = true;
    m_origins.reset(baseEntries);
    m_pending = JournalFormat::opening();
    JournalFormat::appendRecord(m_pending, Type::Header,
                                JournalFormat::headerPayload(m_start.header));
}

std::string JournalWriter::hidden(std::string_view text) const {
    return !m_start.scramble || text.empty() ? std::string(text) : m_start.scramble(text);
}

void JournalWriter::addRecord(Type type, std::string_view payload) {
    closeSplice();
    JournalFormat::appendRecord(m_pending, type, payload);
}

void JournalWriter::spliceRecord(std::uint32_t entry, std::size_t offset, std::size_t removed,
                                 std::string_view added) {
    std::string payload;
    JournalFormat::putU32(payload, entry);
    JournalFormat::putU64(payload, offset);
    JournalFormat::putU64(payload, removed);
    payload += hidden(added);
    JournalFormat::appendRecord(m_pending, Type::Splice, payload);
}

void JournalWriter::closeSplice() {
    if (m_splice) {
        OpenSplice s = std::move(*m_splice);
        m_splice.reset();
        spliceRecord(s.entry, s.splice.offset, s.splice.removed, s.splice.added);
        if (s.entry < m_origins.of.size()) {
            const auto large = m_largeEdits.find(EntryOrigins::base(m_origins.of[s.entry]));
            if (large != m_largeEdits.end() && !EntryOrigins::isAppended(m_origins.of[s.entry]))
                large->second.push_back(std::move(s.splice));
        }
    }
}

void JournalWriter::firstChange(std::size_t index) {
    const std::uint32_t origin = m_origins.of[index];
    if (EntryOrigins::isChanged(origin))
        return;
    m_origins.of[index] = origin | EntryOrigins::changedBit;
    const std::string_view body = m_document.entry(index).Body;
    if (body.size() > wholeBodyLimit) {
        m_largeEdits[origin];
        return;
    }
    // Whole, so that it can be recovered even when the file changes meanwhile.
    std::string payload;
    JournalFormat::putU32(payload, static_cast<std::uint32_t>(index));
    payload += hidden(body);
    addRecord(Type::SetBody, payload);
}

void JournalWriter::documentChanged(const EntriesChange& change) {
    switch (change.kind) {
    case EntriesChange::Kind::AboutToSplice:
        bodyAboutToBeSpliced(change.index, change.offset, change.count, change.bytes);
        break;
    case EntriesChange::Kind::AboutToSetBody:
        bodyAboutToBeSet(change.index, change.bytes);
        break;
    case EntriesChange::Kind::AboutToRemove:
        entryAboutToBeRemoved(change.index);
        break;
    case EntriesChange::Kind::Appended:
        entriesAppended(change.index);
        break;
    case EntriesChange::Kind::Reset:
        // The entries were read again or cleared: what the journal describes is gone (the
        // command that did it has asked the user first).
        discard();
        break;
    // The journal keeps what a change is; what came of it it reads from the document.
    case EntriesChange::Kind::AboutToReset:
    case EntriesChange::Kind::AboutToAppend:
    case EntriesChange::Kind::Removed:
    case EntriesChange::Kind::BodyChanged:
        break;
    }
}

void JournalWriter::bodyAboutToBeSpliced(std::size_t index, std::size_t offset, std::size_t count,
                                         std::string_view bytes) {
    startIfNeeded(m_document.entryCount());
    firstChange(index);
    // As the body takes it: a range past its end stops there.
    const std::size_t size = m_document.entry(index).Body.size();
    offset = std::min(offset, size);
    count = std::min(count, size - offset);
    const auto entry = static_cast<std::uint32_t>(index);
    if (m_splice && m_splice->entry == entry && count == 0 &&
        offset == m_splice->splice.offset + m_splice->splice.added.size()) {
        m_splice->splice.added.append(bytes);
    } else {
        closeSplice();
        m_splice = OpenSplice{entry, Splice{offset, count, std::string(bytes)}};
    }
    m_changed(false);
}

void JournalWriter::bodyAboutToBeSet(std::size_t index, std::string_view body) {
    startIfNeeded(m_document.entryCount());
    firstChange(index);
    std::string payload;
    JournalFormat::putU32(payload, static_cast<std::uint32_t>(index));
    payload += hidden(body);
    addRecord(Type::SetBody, payload);
    const std::uint32_t origin = m_origins.of[index];
    if (const auto large = m_largeEdits.find(EntryOrigins::base(origin));
        large != m_largeEdits.end() && !EntryOrigins::isAppended(origin))
        large->second = {Splice{0, m_document.entry(index).Body.size(), std::string(body)}};
    m_changed(false);
}

void JournalWriter::entryAboutToBeRemoved(std::size_t index) {
    startIfNeeded(m_document.entryCount());
    std::string payload;
    JournalFormat::putU32(payload, static_cast<std::uint32_t>(index));
    JournalFormat::putU32(payload, 1);
    addRecord(Type::Remove, payload);
    m_origins.of.erase(m_origins.of.begin() + static_cast<std::ptrdiff_t>(index));
    m_changed(true);
}

void JournalWriter::entriesAppended(std::size_t first) {
    startIfNeeded(first);
    for (std::size_t i = first; i < m_document.entryCount(); ++i) {
        const TData& entry = m_document.entry(i);
        std::string payload;
        const std::string title = hidden(entry.Title);
        JournalFormat::putU32(payload, static_cast<std::uint32_t>(title.size()));
        payload += title;
        payload += hidden(entry.Body);
        addRecord(Type::Append, payload);
        m_origins.of.push_back(EntryOrigins::appended);
    }
    m_changed(true);
}

void JournalWriter::addTextChanged() {
    m_addDirty = true;
    m_changed(false);
}

void JournalWriter::diffAddText(std::string_view now) {
    // Compared at every write, whatever was said: the text is short as a rule, and a
    // change the window did not report is still kept.
    m_addDirty = false;
    const std::string_view was = m_addJournaled;
    if (now == was)
        return;
    startIfNeeded(m_document.entryCount());
    // One splice for everything since the last write: the part between the common
    // beginning and the common end.
    const std::size_t limit = std::min(was.size(), now.size());
    std::size_t head = 0;
    while (head < limit && was[head] == now[head])
        ++head;
    std::size_t tail = 0;
    while (tail < limit - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    closeSplice();
    spliceRecord(JournalFormat::addEditor, head, was.size() - head - tail,
                 now.substr(head, now.size() - head - tail));
    m_addJournaled.assign(now);
}

bool JournalWriter::flush(std::string_view addText) {
    diffAddText(addText);
    closeSplice();
    // A sync that failed is tried again with this one.
    const bool syncFailed = m_sync.takeFailure();
    if (!m_started || (m_pending.empty() && !syncFailed))
        return true;
    if (!m_file.isOpen()) {
        if (!m_folder.create())
            return false;
        m_path = m_folder.newJournalPath(m_start.header.path);
        std::optional<JournalFile> file = JournalFile::create(m_path);
        if (!file)
            return false;
        m_file = std::move(*file);
    }
    if (!m_file.appendBytes(m_pending))
        return false;
    // The window does not wait for the disk; a new file's folder is synced after it.
    m_sync.request(m_file,
                   m_file.size() == m_pending.size() ? m_folder.path() : std::filesystem::path());
    m_pending.clear();
    if (m_file.size() > m_bound)
        return compact(addText) && !syncFailed;
    return !syncFailed;
}

std::string JournalWriter::snapshot(std::string_view addText) const {
    std::string out = JournalFormat::opening();
    JournalFormat::appendRecord(out, Type::Header, JournalFormat::headerPayload(m_start.header));
    // The file's entries that are gone, last first, so that each number still holds.
    std::vector<bool> kept(static_cast<std::size_t>(m_start.header.baseEntries), false);
    for (const std::uint32_t origin : m_origins.of)
        if (!EntryOrigins::isAppended(origin))
            kept[EntryOrigins::base(origin)] = true;
    for (std::size_t end = kept.size(); end > 0;) {
        if (kept[end - 1]) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !kept[first - 1])
            --first;
        std::string payload;
        JournalFormat::putU32(payload, static_cast<std::uint32_t>(first));
        JournalFormat::putU32(payload, static_cast<std::uint32_t>(end - first));
        JournalFormat::appendRecord(out, Type::Remove, payload);
        end = first;
    }
    for (std::size_t i = 0; i < m_origins.of.size(); ++i) {
        const std::uint32_t origin = m_origins.of[i];
        const TData& entry = m_document.entry(i);
        std::string payload;
        if (EntryOrigins::isAppended(origin)) {
            const std::string title = hidden(entry.Title);
            JournalFormat::putU32(payload, static_cast<std::uint32_t>(title.size()));
            payload += title;
            payload += hidden(entry.Body);
            JournalFormat::appendRecord(out, Type::Append, payload);
            continue;
        }
        if (!EntryOrigins::isChanged(origin))
            continue;
        const auto large = m_largeEdits.find(EntryOrigins::base(origin));
        if (large == m_largeEdits.end()) {
            JournalFormat::putU32(payload, static_cast<std::uint32_t>(i));
            payload += hidden(entry.Body);
            JournalFormat::appendRecord(out, Type::SetBody, payload);
            continue;
        }
        // Too large to keep whole: the edits made in it, each as short as it was.
        for (const Splice& splice : large->second) {
            payload.clear();
            JournalFormat::putU32(payload, static_cast<std::uint32_t>(i));
            JournalFormat::putU64(payload, splice.offset);
            JournalFormat::putU64(payload, splice.removed);
            payload += hidden(splice.added);
            JournalFormat::appendRecord(out, Type::Splice, payload);
        }
    }
    if (!addText.empty())
        JournalFormat::appendRecord(out, Type::AddText, hidden(addText));
    return out;
}

bool JournalWriter::compact(std::string_view addText) {
    if (!m_started)
        return true;
    diffAddText(addText);
    closeSplice();
    if (!m_folder.create())
        return false;
    // The file about to be replaced is not being synced meanwhile.
    m_sync.wait();
    const std::string state = snapshot(addText);
    const std::filesystem::path next = m_folder.newJournalPath(m_start.header.path);
    std::optional<JournalFile> file = JournalFile::create(next);
    std::error_code error;
    if (!file || !file->appendBytes(state) || !file->sync()) {
        file.reset();
        std::filesystem::remove(next, error);
        return false;
    }
    // The new file takes the old one's name only once it is whole on disk.
    if (m_file.isOpen()) {
#ifdef _WIN32
        // Windows replaces no file that is open, so the old journal is let go first. Should
        // the move still fail, the new file, whole on disk, stays the journal under its own
        // name and the old one goes.
        m_file = JournalFile();
        if (::MoveFileExW(next.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
            std::filesystem::remove(m_path, error);
            m_path = next;
        }
#else
        if (std::rename(next.c_str(), m_path.c_str()) != 0) {
            file.reset();
            std::filesystem::remove(next, error);
            return false;
        }
#endif
    } else {
        m_path = next;
    }
    JournalFile::syncFolder(m_folder.path());
    m_file = std::move(*file);
    m_pending.clear();
    m_addJournaled.assign(addText);
    m_addDirty = false;
    m_bound = std::max(m_minBound, 2 * state.size());
    return true;
}
