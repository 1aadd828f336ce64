#include "document/ByteText.h"

#include <algorithm>
#include <ostream>
#include <utility>

// The pieces of an edited large text. Runs of the bytes it had stay where they are
// (`base` keeps them alive, when anyone does); added bytes go into blocks of their
// own that are only ever appended to, so that a run in them never moves.
struct ByteText::Pieces {
    struct Run {
        const char* data;
        std::size_t size;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> starts; // the offset each run starts at
    std::shared_ptr<const std::string> base;
    std::vector<std::shared_ptr<std::string>> blocks;

    static constexpr std::size_t kBlock = std::size_t{64} << 10;
    // More runs than this and they are joined: reading and editing stay quick.
    static constexpr std::size_t kMaxRuns = 4096;

    // The run that holds `offset` (the last when `offset` is the end).
    std::size_t runAt(std::size_t offset) const {
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        return next == starts.begin() ? 0 : static_cast<std::size_t>(next - starts.begin()) - 1;
    }
    void restart(std::size_t from) {
        starts.resize(runs.size());
        std::size_t at = from == 0 ? 0 : starts[from - 1] + runs[from - 1].size;
        for (std::size_t i = from; i < runs.size(); ++i) {
            starts[i] = at;
            at += runs[i].size;
        }
    }
    // Where `bytes` are kept from now on: the last block when nobody else appends to it
    // and they fit, or a new one.
    const char* keep(std::string_view bytes) {
        if (blocks.empty() || blocks.back().use_count() != 1 ||
            blocks.back()->capacity() - blocks.back()->size() < bytes.size()) {
            auto block = std::make_shared<std::string>();
            block->reserve(std::max(kBlock, bytes.size()));
            blocks.push_back(std::move(block));
        }
        std::string& block = *blocks.back();
        const std::size_t at = block.size();
        // Within the capacity reserved: the block's bytes never move.
        block.append(bytes);
        return block.data() + at;
    }
    // Whether `run` ends where the last block's bytes end (typing goes on after it).
    bool endsLastBlock(const Run& run) const {
        return !blocks.empty() && blocks.back().use_count() == 1 &&
               run.data + run.size == blocks.back()->data() + blocks.back()->size();
    }
};

ByteText::ByteText(std::string bytes) {
    // Made mutable, so that replace() may change it while it is nobody else's.
    auto owned = std::make_shared<std::string>(std::move(bytes));
    m_data = owned->data();
    m_size = owned->size();
    m_owner = std::move(owned);
}

std::string ByteText::str() const {
    if (!m_pieces)
        return std::string(m_data, m_size);
    std::string out;
    out.reserve(m_size);
    for (const Pieces::Run& run : m_pieces->runs)
        out.append(run.data, run.size);
    return out;
}

std::string_view ByteText::span(std::size_t offset) const {
    if (offset >= m_size)
        return {};
    if (!m_pieces)
        return {m_data + offset, m_size - offset};
    const std::size_t i = m_pieces->runAt(offset);
    const Pieces::Run& run = m_pieces->runs[i];
    const std::size_t into = offset - m_pieces->starts[i];
    return {run.data + into, run.size - into};
}

bool ByteText::ownsBytes() const {
    return !m_pieces && m_owner && m_owner.get() && m_owner.use_count() == 1 &&
           m_data == m_owner->data() && m_size == m_owner->size();
}

void ByteText::join() const {
    std::string joined = str();
    auto owned = std::make_shared<std::string>(std::move(joined));
    m_data = owned->data();
    m_owner = std::move(owned);
    m_pieces.reset();
}

ByteText::Pieces& ByteText::ownPieces() {
    if (!m_pieces) {
        auto pieces = std::make_shared<Pieces>();
        pieces->base = m_owner;
        if (m_size > 0)
            pieces->runs.push_back({m_data, m_size});
        pieces->restart(0);
        m_pieces = std::move(pieces);
    } else if (m_pieces.use_count() != 1) {
        // Another text shares them: the runs are copied, the blocks shared (neither
        // appends to a block the other holds).
        m_pieces = std::make_shared<Pieces>(*m_pieces);
    }
    return *m_pieces;
}

void ByteText::replace(std::size_t offset, std::size_t count, std::string_view with) {
    offset = std::min(offset, m_size);
    count = std::min(count, m_size - offset);
    if (!m_pieces && m_size < kPiecesFrom) {
        if (!ownsBytes()) {
            // The first change: from here on the bytes are a string of its own.
            const std::string_view old = view();
            std::string edited;
            edited.reserve(old.size() + with.size());
            edited.append(old.substr(0, offset)).append(with).append(old.substr(offset + count));
            *this = ByteText(std::move(edited));
            return;
        }
        // Nobody else holds the string, and it was made mutable by the constructor.
        auto& bytes = const_cast<std::string&>(*m_owner);
        bytes.replace(offset, count, with);
        m_data = bytes.data();
        m_size = bytes.size();
        return;
    }

    Pieces& p = ownPieces();
    using Run = Pieces::Run;
    // Split the runs at both ends of the cut; the runs between go.
    std::size_t first = 0; // the first run at or after `offset`
    if (!p.runs.empty()) {
        const std::size_t i = p.runAt(offset);
        const std::size_t into = offset - p.starts[i];
        if (into == 0) {
            first = i;
        } else if (into >= p.runs[i].size) {
            first = i + 1;
        } else {
            const Run run = p.runs[i];
            p.runs[i].size = into;
            p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          Run{run.data + into, run.size - into});
            first = i + 1;
        }
    }
    std::size_t last = first; // one past the last run cut
    std::size_t left = count;
    while (left > 0 && last < p.runs.size()) {
        Run& run = p.runs[last];
        if (run.size > left) {
            run.data += left;
            run.size -= left;
            left = 0;
            break;
        }
        left -= run.size;
        ++last;
    }
    p.runs.erase(p.runs.begin() + static_cast<std::ptrdiff_t>(first),
                 p.runs.begin() + static_cast<std::ptrdiff_t>(last));
    if (!with.empty()) {
        if (first > 0 && p.endsLastBlock(p.runs[first - 1]) &&
            p.blocks.back()->capacity() - p.blocks.back()->size() >= with.size()) {
            // Typing on after the last bytes added: their run grows.
            p.keep(with);
            p.runs[first - 1].size += with.size();
        } else {
            const char* kept = p.keep(with);
            p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(first),
                          Run{kept, with.size()});
        }
    }
    m_size = m_size - count + with.size();
    p.restart(first > 0 ? first - 1 : 0);
    if (p.runs.size() > Pieces::kMaxRuns)
        join();
}

std::ostream& operator<<(std::ostream& out, const ByteText& text) {
    return out << text.view();
}
