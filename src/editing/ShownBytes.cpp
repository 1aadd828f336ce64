#include "editing/ShownBytes.h"

#include "editing/SpanMatch.h"
#include "platform/ShiftJis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

bool isLeadByteEscape(char16_t c) {
    return c >= ShiftJis::escapeBase && c < ShiftJis::escapeBase + 0x80 &&
           ShiftJis::isLeadByte(static_cast<unsigned char>(0x80 + (c - ShiftJis::escapeBase)));
}

// Whether the unit at `at` is stored otherwise than typing its character would store it:
// a line end other than CR LF, or a character with several codes under another one.
// Only such units lose something when encoded afresh.
bool isOwnForm(std::string_view bytes, std::size_t at, const ShownBytes::Unit& unit) {
    if (unit.shown == ShownBytes::kBreak)
        return unit.length != 2;
    if (unit.length != 2)
        return false;
    const unsigned code =
        static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
    return ShiftJis::codeOf(unit.shown) != code;
}

} // namespace

ShownBytes::Unit ShownBytes::unitAt(std::string_view bytes, std::size_t at) {
    const char c = bytes[at];
    if (c == '\r')
        return {kBreak, at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2u : 1u};
    if (c == '\n')
        return {kBreak, 1};
    const ShiftJis::Decoded d = ShiftJis::decodeAt(bytes, at);
    return {d.unit, d.length};
}

std::string ShownBytes::encodeTyped(std::u16string_view text, char16_t before) {
    std::u16string units;
    units.reserve(text.size() + 8);
    // After a lead byte that stands alone the encoder picks, where it can, a code that
    // does not pair with it; it needs to see that byte for that.
    const bool afterLoneLead = isLeadByteEscape(before);
    if (afterLoneLead)
        units.push_back(before);
    for (const char16_t c : text) {
        if (c == kBreak || c == u'\u2028' || c == u'\n' || c == u'\r') {
            units.push_back(u'\r');
            units.push_back(u'\n');
        } else if (c == kEndOfText) {
            units.push_back(u'?');
        } else {
            units.push_back(c);
        }
    }
    std::string bytes = ShiftJis::encode(units);
    if (afterLoneLead)
        bytes.erase(0, 1);
    return bytes;
}

std::u16string ShownBytes::show(std::string_view bytes) {
    m_checkpoints.assign(1, {0, 0});
    m_steps.clear();
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (text.size() % kSpacing == 0 && !text.empty())
            m_checkpoints.push_back({text.size(), at});
        const Unit u = unitAt(bytes, at);
        text.push_back(u.shown);
        at += u.length;
    }
    m_count = text.size();
    return text;
}

const ShownBytes::Checkpoint& ShownBytes::checkpointFor(std::size_t position) const {
    const auto next =
        std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), position,
                         [](std::size_t p, const Checkpoint& c) { return p < c.position; });
    return *(next - 1);
}

std::size_t ShownBytes::byteOffset(std::string_view bytes, std::size_t position) const {
    const Checkpoint& c = checkpointFor(position);
    std::size_t at = c.offset;
    for (std::size_t n = c.position; n < position; ++n)
        at += unitAt(bytes, at).length;
    return at;
}

void ShownBytes::replaceUnits(std::string_view now, std::size_t position, std::size_t offset,
                              std::size_t oldUnits, std::size_t newUnits, std::size_t oldBytes,
                              std::size_t newBytes) {
    std::vector<Checkpoint> fresh;
    std::size_t at = offset;
    for (std::size_t n = 0; n < newUnits; ++n) {
        if (n > 0 && n % kSpacing == 0)
            fresh.push_back({position + n, at});
        at += unitAt(now, at).length;
    }
    std::vector<Checkpoint> checkpoints;
    checkpoints.reserve(m_checkpoints.size() + fresh.size());
    for (const Checkpoint& c : m_checkpoints) {
        if (c.position <= position) {
            checkpoints.push_back(c);
        } else if (c.position >= position + oldUnits) {
            if (!fresh.empty()) {
                checkpoints.insert(checkpoints.end(), fresh.begin(), fresh.end());
                fresh.clear();
            }
            checkpoints.push_back(
                {c.position - oldUnits + newUnits, c.offset - oldBytes + newBytes});
        }
    }
    checkpoints.insert(checkpoints.end(), fresh.begin(), fresh.end());
    m_checkpoints = std::move(checkpoints);
    m_count = m_count - oldUnits + newUnits;

    // Keep the walk from a checkpoint short where the edits go.
    const auto next =
        std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), position,
                         [](std::size_t p, const Checkpoint& c) { return p < c.position; });
    const std::size_t gapEnd = next == m_checkpoints.end() ? m_count : next->position;
    const Checkpoint from = *(next - 1);
    if (gapEnd - from.position > 2 * kSpacing) {
        std::vector<Checkpoint> added;
        std::size_t walk = from.offset;
        for (std::size_t n = from.position; n + kSpacing / 2 < gapEnd; ++n) {
            if (n > from.position && (n - from.position) % kSpacing == 0)
                added.push_back({n, walk});
            walk += unitAt(now, walk).length;
        }
        m_checkpoints.insert(next, added.begin(), added.end());
    }
}

void ShownBytes::replay(EditedBytes& bytes, const Step& step, bool back) {
    const std::string& from = back ? step.bytesAfter : step.bytesBefore;
    const std::string& to = back ? step.bytesBefore : step.bytesAfter;
    bytes.replace(step.offset, from.size(), to);
    replaceUnits(bytes.bytes(), step.position, step.offset,
                 back ? step.unitsAfter : step.unitsBefore,
                 back ? step.unitsBefore : step.unitsAfter, from.size(), to.size());
}

std::u16string ShownBytes::text(std::string_view bytes, std::size_t position,
                                std::size_t count) const {
    std::u16string text;
    text.reserve(count);
    std::size_t at = byteOffset(bytes, position);
    for (std::size_t i = 0; i < count; ++i) {
        const Unit u = unitAt(bytes, at);
        text.push_back(u.shown);
        at += u.length;
    }
    return text;
}

bool ShownBytes::undo(EditedBytes& bytes, std::size_t position, std::size_t added,
                      const Shown& editor) {
    // Take back one edit after another (the editor may take back several at once)
    // until the bytes read back as what the editor shows, over every unit the undo
    // and the steps touched.
    std::size_t from = 0; // the units the steps taken back touched
    std::size_t to = 0;
    std::size_t taken = 0;
    while (taken < m_steps.size()) {
        const Step& step = m_steps[m_steps.size() - 1 - taken];
        replay(bytes, step, true);
        // Where the range stands once the step is back.
        auto moved = [&](std::size_t p, bool end) {
            if (p <= step.position)
                return p;
            if (p >= step.position + step.unitsAfter)
                return p - step.unitsAfter + step.unitsBefore;
            return end ? step.position + step.unitsBefore : step.position;
        };
        from = taken == 0 ? step.position : std::min(moved(from, false), step.position);
        to = taken == 0 ? step.position + step.unitsBefore
                        : std::max(moved(to, true), step.position + step.unitsBefore);
        ++taken;
        if (m_count != editor.size)
            continue;
        const std::size_t end = std::min(std::max(to, position + added), m_count);
        const std::size_t begin = std::min(std::min(from, position), end);
        if (text(bytes.bytes(), begin, end - begin) == editor.text(begin, end - begin)) {
            m_steps.resize(m_steps.size() - taken);
            return true;
        }
    }
    // Not an undo of these edits: everything goes back as it was.
    for (std::size_t i = taken; i > 0; --i)
        replay(bytes, m_steps[m_steps.size() - i], false);
    return false;
}

bool ShownBytes::undoesRedraw(const Shown& editor) const {
    if (m_steps.empty() || m_steps.back().made.empty())
        return false;
    const Step& step = m_steps.back();
    return editor.size == m_count - step.unitsAfter + step.made.size() &&
           editor.text(step.position, step.made.size()) == step.made;
}

std::string ShownBytes::spliced(std::string_view old, std::size_t start,
                                std::u16string_view removed, std::span<const std::uint8_t> lengths,
                                std::u16string_view added, char16_t before) {
    // Where each removed unit starts, and whether any has a form of its own to keep:
    // without one, encoding the whole span afresh gives the same bytes.
    std::vector<std::size_t> offsets(removed.size() + 1, start);
    std::vector<bool> kept(removed.size());
    bool anyKept = false;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        kept[i] = isOwnForm(old, offsets[i], {removed[i], lengths[i]});
        anyKept = anyKept || kept[i];
        offsets[i + 1] = offsets[i] + lengths[i];
    }
    if (!anyKept)
        return encodeTyped(added, before);

    const std::vector<std::uint32_t> match = SpanMatch::of(removed, added, kept);
    std::string put;
    put.reserve(added.size() * 2);
    for (std::size_t i = 0; i < added.size();) {
        if (match[i] != SpanMatch::none) {
            const std::size_t unit = match[i];
            put.append(old.substr(offsets[unit], lengths[unit]));
            before = added[i++];
            continue;
        }
        std::size_t run = i;
        while (run < added.size() && match[run] == SpanMatch::none)
            ++run;
        put.append(encodeTyped(added.substr(i, run - i), before));
        before = added[run - 1];
        i = run;
    }
    return put;
}

std::optional<ShownBytes::Change> ShownBytes::edit(EditedBytes& bytes, std::size_t position,
                                                   std::size_t removed, std::u16string_view added) {
    if (position > m_count || removed > m_count - position)
        throw std::out_of_range("edit outside the shown text");
    const std::string_view old = bytes.bytes();

    // The unit before the change takes part: a lead byte that stood alone may pair with
    // what follows it now.
    std::size_t before = position > 0 ? byteOffset(old, position - 1) : 0;
    std::size_t start = position > 0 ? before + unitAt(old, before).length : 0;

    std::u16string removedText;
    std::vector<std::uint8_t> lengths;
    removedText.reserve(removed);
    lengths.reserve(removed);
    std::size_t end = start;
    for (std::size_t i = 0; i < removed; ++i) {
        const Unit u = unitAt(old, end);
        removedText.push_back(u.shown);
        lengths.push_back(static_cast<std::uint8_t>(u.length));
        end += u.length;
    }

    // What the change left as it was keeps its bytes: the editor may report more than
    // it changed, and a change of format alone changes nothing.
    std::size_t head = 0;
    while (head < removed && head < added.size() && removedText[head] == added[head])
        ++head;
    std::size_t tail = 0;
    while (tail < removed - head && tail < added.size() - head &&
           removedText[removed - 1 - tail] == added[added.size() - 1 - tail])
        ++tail;
    if (head == removed && head == added.size())
        return std::nullopt;
    // A move (the span turned around a point, as a drag-move inside the text is
    // reported) is matched over the whole span: its ends may read alike without being
    // the same characters.
    if (head + tail > 0 && SpanMatch::isMove(removedText, added))
        head = tail = 0;
    for (std::size_t i = 0; i < head; ++i) {
        before = start;
        start += lengths[i];
    }
    for (std::size_t i = 0; i < tail; ++i)
        end -= lengths[removed - 1 - i];
    const std::size_t pos = position + head;
    const std::size_t cut = removed - head - tail;
    const std::u16string_view text = added.substr(head, added.size() - head - tail);
    const char16_t previous = pos > 0 ? unitAt(old, before).shown : char16_t{0};
    const std::size_t windowStart = pos > 0 ? pos - 1 : pos;
    const std::size_t windowOffset = pos > 0 ? before : start;
    std::string bytesBefore(old.substr(windowOffset, end - windowOffset));

    // The bytes: the removed characters' bytes go, the added characters' bytes come.
    // Characters of the span that only stayed or moved keep their own bytes.
    const std::string put = spliced(old, start, std::u16string_view(removedText).substr(head, cut),
                                    {lengths.data() + head, cut}, text, previous);
    const std::size_t removedBytes = end - start;
    bytes.replace(start, removedBytes, put);
    const std::string_view now = bytes.bytes();

    // Read the bytes back from the unit before the change until the units meet those
    // that followed the change before; compare with what the editor shows there now.
    const std::size_t putEnd = start + put.size();
    std::u16string readBack;
    std::u16string following; // units after the change, as they were
    std::size_t at = windowOffset;
    std::size_t next = putEnd; // the next of those units
    for (;;) {
        if (at >= putEnd) {
            while (next < at) {
                const Unit u = unitAt(now, next);
                following.push_back(u.shown);
                next += u.length;
            }
            if (next == at)
                break;
        }
        const Unit u = unitAt(now, at);
        readBack.push_back(u.shown);
        at += u.length;
    }
    const std::size_t oldUnits = (pos - windowStart) + cut + following.size();
    bytesBefore.append(now.substr(putEnd, next - putEnd));
    replaceUnits(now, windowStart, windowOffset, oldUnits, readBack.size(), bytesBefore.size(),
                 at - windowOffset);
    m_steps.push_back({windowStart,
                       oldUnits,
                       readBack.size(),
                       windowOffset,
                       std::move(bytesBefore),
                       std::string(now.substr(windowOffset, at - windowOffset)),
                       {}});

    std::u16string shown;
    if (pos > 0)
        shown.push_back(previous);
    shown.append(text);
    shown.append(following);
    if (readBack == shown)
        return std::nullopt;
    m_steps.back().made = shown;
    return Change{windowStart, shown.size(), std::move(readBack)};
}
