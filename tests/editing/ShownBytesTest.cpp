#include "editing/ShownBytes.h"

#include "editing/StringBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr char16_t B = ShownBytes::kBreak;

// An editor as the program drives it: the user's change, then the correction the map
// asks for. After every step the editor must show exactly what the bytes read back as.
struct Editor {
    explicit Editor(std::string initial) : bytes(std::move(initial)) { text = map.show(bytes); }

    void change(std::size_t position, std::size_t removed, std::u16string added,
                bool undo = false) {
        text.replace(position, removed, added);
        StringBytes target(bytes);
        const ShownBytes::Shown shown{
            text.size(), [this](std::size_t p, std::size_t n) { return text.substr(p, n); }};
        undone = undo && map.undo(target, position, added.size(), shown);
        redrawn.reset();
        if (!undone) {
            redrawn = map.edit(target, position, removed, added);
            if (redrawn)
                text.replace(redrawn->position, redrawn->count, redrawn->text);
        }
        ShownBytes fresh;
        ASSERT_EQ(text, fresh.show(bytes)) << "the editor shows what the bytes read back as";
        ASSERT_EQ(map.size(), text.size());
    }
    void type(std::size_t position, std::u16string added) { change(position, 0, std::move(added)); }
    void erase(std::size_t position, std::size_t count) { change(position, count, u""); }
    // An undo back to `earlier`, reported as one change over the part that differs.
    void undoTo(const std::u16string& earlier) {
        std::size_t head = 0;
        while (head < text.size() && head < earlier.size() && text[head] == earlier[head])
            ++head;
        std::size_t tail = 0;
        while (tail < text.size() - head && tail < earlier.size() - head &&
               text[text.size() - 1 - tail] == earlier[earlier.size() - 1 - tail])
            ++tail;
        change(head, text.size() - head - tail, earlier.substr(head, earlier.size() - head - tail),
               true);
    }

    std::string bytes;
    ShownBytes map;
    std::u16string text;
    std::optional<ShownBytes::Change> redrawn;
    bool undone = false;
};

// Units by a plain walk, for checking the map's offsets.
std::vector<std::size_t> unitOffsets(std::string_view bytes) {
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    while (at < bytes.size()) {
        offsets.push_back(at);
        at += ShownBytes::unitAt(bytes, at).length;
    }
    offsets.push_back(at);
    return offsets;
}

} // namespace

TEST(ShownBytes, ShowsEveryLineEndAsOneBreakAndEveryByte) {
    ShownBytes map;
    // CR LF, a lone CR, a bare LF, LF CR (two breaks), a duplicate code, an undecodable
    // byte, a lone lead byte before a line end.
    const std::string bytes = "a\r\nb\rc\nd\n\r\xED\x40\x80\x81\r\n";
    EXPECT_EQ(map.show(bytes), u"a\u2029b\u2029c\u2029d\u2029\u2029\u7E8A\uF780\uF781\u2029");
    const std::vector<std::size_t> offsets = unitOffsets(bytes);
    ASSERT_EQ(map.size() + 1, offsets.size());
    for (std::size_t i = 0; i <= map.size(); ++i)
        EXPECT_EQ(map.byteOffset(bytes, i), offsets[i]) << i;
}

// Each edit changes only its own bytes; what the editor shows follows the bytes; and
// typing then taking it back (as an undo does) gives the very bytes shown first.
TEST(ShownBytes, EditsAreSplicedIntoTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t position;
        std::size_t removed;
        std::u16string added;
        std::string expected;
        std::u16string shown; // the editor's text afterwards
    };
    const Case cases[] = {
        {"typing in the middle keeps a duplicate code and a bare LF", "\xED\x40x\ny\xFA\x4A\r\n", 1,
         0, u"\u65B0", "\xED\x40\x90\x56x\ny\xFA\x4A\r\n", u"\u7E8A\u65B0x\u2029y\u2160\u2029"},
        {"typing at the start", "a\nb\r\n", 0, 0, u"Z", "Za\nb\r\n", u"Za\u2029b\u2029"},
        {"typing on the empty last line", "a\r\n", 2, 0, u"z", "a\r\nz", u"a\u2029z"},
        {"a typed break is CR LF, between a lone CR and a bare LF", "a\rb\nc", 3, 0, u"\u2029",
         "a\rb\r\n\nc", u"a\u2029b\u2029\u2029c"},
        {"a soft line break is a break too", "ab", 1, 0, u"\u2028", "a\r\nb", u"a\u2029b"},
        {"what code page 932 cannot hold is ?", "ab", 1, 0, u"\u00E9\U0001F600", "a??b", u"a??b"},
        {"Ctrl+Z never enters the text", "ab", 1, 0, u"\u001A", "a?b", u"a?b"},
        {"a wave dash takes its stored form", "", 0, 0, u"\u301C", "\x81\x60", u"\uFF5E"},
        // A Japanese keyboard's yen key sends U+00A5.
        {"a yen sign and an overline are stored as 5C and 7E", "ab", 1, 0, u"\u00A5\u203E", "a\\~b",
         u"a\\~b"},
        {"deleting a bare LF", "a\nb\r\n", 1, 1, u"", "ab\r\n", u"ab\u2029"},
        {"deleting across an undecodable byte", "x\x80y\xFD\r\n", 1, 2, u"", "x\xFD\r\n",
         u"x\uF7FD\u2029"},
        // A break of the pasted text takes the place of the break it replaced, and its bytes.
        {"pasting over a bare LF", "a\nb\r\n", 1, 1, u"X\u2029Y", "aX\nYb\r\n",
         u"aX\u2029Yb\u2029"},
        {"pasting over plain text", "a b\r\n", 1, 1, u"X\u2029Y", "aX\r\nYb\r\n",
         u"aX\u2029Yb\u2029"},
        {"a lone lead byte pairs with a typed character", "\x81\r\n", 1, 0, u"A",
         "\x81"
         "A\r\n",
         u"\u3001\u2029"},
        {"a lone lead byte pairs with its new neighbour, and the pair after it splits",
         "T\r\n\x81"
         "9\x81\x40\r\n",
         3, 1, u"", "T\r\n\x81\x81\x40\r\n", u"T\u2029\uFF1D@\u2029"},
        {"a lone CR meets an LF: two breaks become one", "A\rx\nB", 2, 1, u"", "A\r\nB",
         u"A\u2029B"},
        {"a change of format alone", "\xED\x40\n", 0, 2, u"\u7E8A\u2029", "\xED\x40\n",
         u"\u7E8A\u2029"},
        {"a change reported wider than it was",
         "\xED\x40"
         "ab\n",
         0, 4, u"\u7E8AaXb\u2029",
         "\xED\x40"
         "aXb\n",
         u"\u7E8AaXb\u2029"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.bytes);
        e.change(c.position, c.removed, c.added);
        EXPECT_EQ(e.bytes, c.expected);
        EXPECT_EQ(e.text, c.shown);
        const std::u16string first = Editor(c.bytes).text;
        e.undoTo(first);
        EXPECT_EQ(e.undone, c.expected != c.bytes);
        EXPECT_EQ(e.bytes, c.bytes);
        EXPECT_EQ(e.text, first);
    }
}

// Delete, then undo: the text comes back with its own bytes, also when one undo takes
// back several edits at once.
TEST(ShownBytes, AnUndoPutsBackTheBytesOfWhatItTakesBack) {
    const std::string original = "\xED\x40\xFA\x4A\x87\x90\n\r\x80z\r\nend";
    struct Step {
        std::size_t position;
        std::size_t removed;
        std::u16string added;
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"one selection", {{0, 9, u""}}},
        {"a backspace run", {{5, 1, u""}, {4, 1, u""}, {3, 1, u""}, {2, 1, u""}, {1, 1, u""}}},
        {"a delete-key run", {{2, 1, u""}, {2, 1, u""}, {2, 1, u""}, {2, 1, u""}}},
        {"typed over a selection", {{3, 4, u"n"}, {4, 0, u"e"}, {5, 0, u"w"}}},
        {"a duplicate code deleted and typed again", {{0, 1, u""}, {0, 0, u"\u7E8A"}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        Editor e(original);
        const std::u16string shown = e.text;
        for (const Step& s : steps)
            e.change(s.position, s.removed, s.added);
        e.undoTo(shown);
        EXPECT_TRUE(e.undone);
        EXPECT_EQ(e.bytes, original);
    }

    // A change that is no undo of the edits made is an edit like any other, and the
    // edits can still be undone after it is.
    Editor e(original);
    const std::u16string shown = e.text;
    e.erase(0, 1);
    const std::u16string afterErase = e.text;
    e.change(1, 0, u"\u7E8A", true);
    EXPECT_FALSE(e.undone);
    EXPECT_EQ(e.bytes.substr(2, 2), "\xFA\x5C");
    e.undoTo(afterErase);
    EXPECT_TRUE(e.undone);
    e.undoTo(shown);
    EXPECT_TRUE(e.undone);
    EXPECT_EQ(e.bytes, original);
}

// Many edits of a long text at random places, each checked against a plain model: the
// bytes before and after the edit stay, the editor shows what the bytes read back as,
// and the map's offsets agree with a plain walk. Then the edits are undone, last first,
// one or two at a time, and the bytes of each earlier state are back.
TEST(ShownBytes, RandomEditsAgreeWithAPlainModel) {
    const std::vector<std::string> pieces = {"a",        "\r\n", "\r",       "\n",   "\x81", "\x40",
                                             "\xED\x40", "\x80", "\x82\xA0", "\xFF", "9",    " "};
    const std::vector<std::u16string> typed = {u"x",      u"\u2029",   u"\u3042\u3044", u"\u00E9",
                                               u"\uF781", u"A\u2029B", u"\u001A"};
    std::mt19937 random(8);
    std::string text;
    while (text.size() < 5 * ShownBytes::kSpacing)
        text += pieces[random() % pieces.size()];
    Editor e(text);
    std::vector<std::pair<std::u16string, std::string>> states = {{e.text, e.bytes}};
    for (int step = 0; step < 400; ++step) {
        const std::string before = e.bytes;
        const std::vector<std::size_t> offsets = unitOffsets(before);
        const std::size_t position = random() % (e.text.size() + 1);
        const std::size_t removed =
            random() % 3 == 0 ? std::min<std::size_t>(random() % 40, e.text.size() - position) : 0;
        const std::u16string added =
            removed > 0 && random() % 2 ? u"" : typed[random() % typed.size()];
        e.change(position, removed, added);
        if (::testing::Test::HasFatalFailure())
            return;
        if (e.bytes != before)
            states.emplace_back(e.text, e.bytes);
        // Bytes before the unit ahead of the edit, and after the units right behind it,
        // are the same bytes.
        const std::size_t head = offsets[position > 0 ? position - 1 : 0];
        const std::size_t tailFrom = offsets[std::min(position + removed + 1, offsets.size() - 1)];
        const std::size_t tail = before.size() - tailFrom;
        ASSERT_EQ(e.bytes.substr(0, head), before.substr(0, head)) << step;
        ASSERT_EQ(e.bytes.substr(e.bytes.size() - tail), before.substr(tailFrom)) << step;
        const std::vector<std::size_t> now = unitOffsets(e.bytes);
        for (std::size_t i = 0; i < now.size(); i += 97)
            ASSERT_EQ(e.map.byteOffset(e.bytes, i), now[i]) << step;
        ASSERT_EQ(e.map.byteOffset(e.bytes, now.size() - 1), e.bytes.size());
    }
    states.pop_back();
    while (!states.empty()) {
        if (states.size() > 1 && random() % 3 == 0)
            states.pop_back();
        e.undoTo(states.back().first);
        ASSERT_TRUE(e.undone) << states.size();
        ASSERT_EQ(e.bytes, states.back().second) << states.size();
        states.pop_back();
    }
    EXPECT_EQ(e.bytes, text);
}

// One change that Qt reports over a span whose characters partly stay: a drag-move (the
// moved text cut and put back elsewhere in one edit), a replaced span. Every character
// that only moved or stayed keeps its own bytes; only what is really new is encoded.
TEST(ShownBytes, AChangeOverASpanKeepsTheBytesOfEveryCharacterItKeeps) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t position;
        std::size_t removed;
        std::u16string added;
        std::string expected;
    };
    const Case cases[] = {
        // mv moved past 纊 (ED40), ≒ (8790), a bare LF and a lone CR.
        {"a drag-move forward past duplicate codes and odd line ends",
         "mv\xED\x40\x87\x90\n\rz\r\n", 0, 6, u"\u7E8A\u2252\u2029\u2029mv",
         "\xED\x40\x87\x90\n\rmvz\r\n"},
        {"a drag-move backward keeps the moved text's codes and line ends",
         "ab\xED\x40\n\xFA\x4A\rz", 0, 6, u"\u7E8A\u2029\u2160\u2029ab", "\xED\x40\n\xFA\x4A\rabz"},
        // a, LF, CR LF, b: one line of the file. Written as CR LF CR LF it would be an
        // empty line, and the entry would split.
        {"a bare LF before a CR LF stays a bare LF", "a\n\r\nb", 0, 4, u"ba\u2029\u2029",
         "ba\n\r\n"},
        {"a replaced span keeps the characters it did not replace",
         "a\xED\x40"
         "b\n",
         0, 4, u"x\u7E8Ay\u2029", "x\xED\x40y\n"},
        {"a character typed into the span takes the usual code", "ab\xED\x40", 0, 3,
         u"\u7E8Ax\u7E8A",
         "\xFA\x5C"
         "x\xED\x40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.bytes);
        e.change(c.position, c.removed, c.added);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EQ(e.bytes, c.expected);
        const std::u16string first = Editor(c.bytes).text;
        e.undoTo(first);
        EXPECT_EQ(e.bytes, c.bytes);
    }
}

// Large spans: a move of thousands of lines over thousands, and a long span replaced
// by other text with one kept character inside. The work stays bounded, and the bytes
// that stay are kept all the same.
TEST(ShownBytes, LargeChangesOverASpanKeepTheBytesTheyKeep) {
    std::string moved;
    for (int i = 0; i < 3000; ++i)
        moved += "\x87\x90\n";
    std::string passed;
    for (int i = 0; i < 3000; ++i)
        passed += "ab\r\n";
    {
        Editor e(moved + passed + "end");
        const std::u16string shownMoved = ShownBytes().show(moved);
        const std::u16string shownPassed = ShownBytes().show(passed);
        e.change(0, shownMoved.size() + shownPassed.size(), shownPassed + shownMoved);
        EXPECT_TRUE(e.bytes == passed + moved + "end"); // too long to print
    }
    {
        const std::string a(20000, 'a');
        const std::u16string b(20000, u'b');
        Editor e(a + "\xED\x40" + a);
        e.change(0, 40001, b + u"\u7E8A" + b);
        EXPECT_TRUE(e.bytes == std::string(20000, 'b') + "\xED\x40" + std::string(20000, 'b'));
    }
}

// Random moves of random blocks over texts of every kind of unit, each reported as one
// change over the span from the first place to the last: the bytes are the old bytes
// with the block's bytes moved. Where the text repeats itself, the move cannot be told
// from another that reads the same, and units that look alike may trade places.
TEST(ShownBytes, RandomMovesMoveTheBytes) {
    const std::vector<std::string> pieces = {"a",        "\r\n",     "\r",       "\n",
                                             "\x81",     "\x40",     "\xED\x40", "\xFA\x5C",
                                             "\x87\x90", "\x81\xE0", "\x80",     " "};
    std::mt19937 random(18);
    int moves = 0;
    int exact = 0;
    while (moves < 500) {
        std::string text;
        for (int n = 2 + static_cast<int>(random() % 60); n > 0; --n)
            text += pieces[random() % pieces.size()];
        Editor e(text);
        const std::vector<std::size_t> offsets = unitOffsets(text);
        const std::size_t units = e.text.size();
        const std::size_t from = random() % units;
        const std::size_t to = from + 1 + random() % (units - from);
        const std::size_t drop = random() % (units + 1);
        if (drop >= from && drop <= to)
            continue; // dropped onto itself: no move
        ++moves;
        const std::string block = text.substr(offsets[from], offsets[to] - offsets[from]);
        std::string expected = text;
        const std::u16string shownBlock = e.text.substr(from, to - from);
        std::u16string shown = e.text;
        if (drop > to) {
            expected.insert(offsets[drop], block);
            expected.erase(offsets[from], block.size());
            shown.insert(drop, shownBlock);
            shown.erase(from, to - from);
            e.change(from, drop - from, shown.substr(from, drop - from));
        } else {
            expected.erase(offsets[from], block.size());
            expected.insert(offsets[drop], block);
            shown.erase(from, to - from);
            shown.insert(drop, shownBlock);
            e.change(drop, to - drop, shown.substr(drop, to - drop));
        }
        if (::testing::Test::HasFatalFailure())
            return;
        if (e.bytes == expected) {
            ++exact;
            continue;
        }
        ASSERT_TRUE(
            std::is_permutation(e.bytes.begin(), e.bytes.end(), expected.begin(), expected.end()))
            << moves;
    }
    EXPECT_GT(exact, moves * 95 / 100);
}
