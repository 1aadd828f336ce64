#pragma once

#include "editing/EditedBytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an editor shows for code page 932 bytes, and the map between its characters and
// those bytes, so that an edit is spliced into the bytes instead of re-encoding them.
//
// The editor shows each character the codec decodes as one character, and each line
// end, whichever bytes stand for it (CR LF, a lone CR, a bare LF), as one paragraph
// break. Its text is therefore a sequence of units of one or two bytes. A checkpoint
// every so many units keeps the byte offset of that unit, so finding the bytes of a
// position costs a short walk, and an edit costs what it touches (and moving the bytes
// after it), not a pass over the whole text.
class ShownBytes {
public:
    // The editor's paragraph break.
    static constexpr char16_t kBreak = u'\u2029';
    // The character a typed U+001A becomes: that byte would end the file's text.
    static constexpr char16_t kEndOfText = u'\u001A';
    // Units between two checkpoints.
    static constexpr std::size_t kSpacing = 1024;

    struct Unit {
        char16_t shown;
        std::size_t length; // bytes
    };
    // The unit that starts at `at`.
    static Unit unitAt(std::string_view bytes, std::size_t at);
    // The bytes that text typed or pasted after `before` (0 at the start) is stored as:
    // every line break is CR LF, a character code page 932 cannot hold is "?", and so
    // is U+001A.
    static std::string encodeTyped(std::u16string_view text, char16_t before);

    // Starts over with `bytes` shown; returns the text the editor is to show.
    std::u16string show(std::string_view bytes);
    // Characters shown.
    std::size_t size() const { return m_count; }
    // Byte offset of the character at `position` (size() gives the end).
    std::size_t byteOffset(std::string_view bytes, std::size_t position) const;
    // The shown text of `count` characters from `position`.
    std::u16string text(std::string_view bytes, std::size_t position, std::size_t count) const;

    // A change of the editor's text: `count` characters at `position` are to become
    // `text`.
    struct Change {
        std::size_t position;
        std::size_t count;
        std::u16string text;
    };

    // Applies an edit the editor made: the `removed` characters at `position` were
    // replaced by `added`. Their bytes are cut from `bytes` and the added characters'
    // bytes put in their place; every other byte stays. Returns the change the editor
    // has to make so that it shows what the bytes now read back as: a typed character
    // code page 932 cannot hold shows as "?", and a byte that pairs with a new
    // neighbour shows as the character the two make.
    std::optional<Change> edit(EditedBytes& bytes, std::size_t position, std::size_t removed,
                               std::u16string_view added);

    // The editor's text after an undo: its length, and its characters at a position.
    struct Shown {
        std::size_t size;
        std::function<std::u16string(std::size_t position, std::size_t count)> text;
    };
    // The editor took back earlier edits and now shows `editor`; the undo changed the
    // `added` characters at `position`. Takes back the latest edits' bytes exactly, as
    // many as make the bytes read back as what the editor shows, and returns true. When
    // no number of them does, nothing changes and it returns false: the undo is then
    // an edit like any other.
    bool undo(EditedBytes& bytes, std::size_t position, std::size_t added, const Shown& editor);
    // True when the editor took back only the redrawing of the latest edit: it shows
    // that edit as it was made, which the bytes cannot read back as. The edit itself
    // is then to be undone too.
    bool undoesRedraw(const Shown& editor) const;

private:
    struct Checkpoint {
        std::size_t position;
        std::size_t offset;
    };
    // One edit as the bytes saw it: `unitsBefore` units at `position` (at byte `offset`)
    // became `unitsAfter` units; the bytes of both.
    struct Step {
        std::size_t position;
        std::size_t unitsBefore;
        std::size_t unitsAfter;
        std::size_t offset;
        std::string bytesBefore;
        std::string bytesAfter;
        std::u16string made; // the units as the edit made them, when they were redrawn
    };

    // The last checkpoint at or before `position`.
    const Checkpoint& checkpointFor(std::size_t position) const;
    // The `oldUnits` units at `position` (at byte `offset`, `oldBytes` long) became
    // `newUnits` units of `newBytes` bytes: checkpoints inside are replaced, those after
    // move.
    void replaceUnits(std::string_view now, std::size_t position, std::size_t offset,
                      std::size_t oldUnits, std::size_t newUnits, std::size_t oldBytes,
                      std::size_t newBytes);
    // The bytes for the `added` characters that replace the `removed` units (of
    // `lengths` bytes each) standing in `old` from `start` on; `before` is the character
    // before them. What the change kept (characters that stayed or only moved) keeps its
    // bytes; the rest is encoded as typed.
    static std::string spliced(std::string_view old, std::size_t start, std::u16string_view removed,
                               std::span<const std::uint8_t> lengths, std::u16string_view added,
                               char16_t before);
    // Puts a step's bytes back (`back`) or applies it again.
    void replay(EditedBytes& bytes, const Step& step, bool back);

    std::vector<Checkpoint> m_checkpoints{{0, 0}};
    std::size_t m_count = 0;
    std::vector<Step> m_steps; // since the text was shown, latest last
};
