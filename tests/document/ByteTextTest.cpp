#include "document/ByteText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The text as its pieces read, without joining them.
std::string bySpans(const ByteText& text) {
    std::string out;
    for (std::string_view span = text.span(0); !span.empty(); span = text.span(out.size()))
        out.append(span);
    return out;
}

} // namespace

// Random edits of a large text (which become pieces) against a plain string: at every
// step the pieces read as the string does, copies taken along the way keep what they
// held while the text goes on changing (and change on their own), and joining changes
// no byte. The buffer the text was read from is never written.
TEST(ByteText, RandomEditsOfPiecesAgreeWithAPlainString) {
    std::mt19937 random(23);
    std::string file(ByteText::kPiecesFrom * 3, '\0');
    for (char& c : file)
        c = static_cast<char>(random() % 256);
    const std::string fileAsRead = file;
    ByteText text = ByteText::referTo(file);
    std::string model = file;
    std::vector<std::pair<ByteText, std::string>> copies;
    const std::string added[] = {"x", "\x82\xA0", "\r\n", std::string(70000, 'y'), "abc"};
    std::size_t typing = model.size() / 2;
    for (int step = 0; step < 3000; ++step) {
        const int kind = static_cast<int>(random() % 10);
        std::size_t at = kind < 6 ? typing : random() % (model.size() + 1);
        std::size_t cut = kind == 6 ? random() % 5000 : kind == 7 ? random() % 3 : 0;
        cut = std::min(cut, model.size() - at);
        const std::string& with = added[step % 97 == 0 ? 3 : random() % 5 == 0 ? 4 : random() % 3];
        text.replace(at, cut, with);
        model.replace(at, cut, with);
        typing = std::min(at + with.size(), model.size());
        ASSERT_EQ(text.size(), model.size()) << step;
        if (step % 50 == 0) {
            ASSERT_EQ(bySpans(text), model) << step;
            ASSERT_EQ(text.str(), model) << step;
        }
        if (step % 400 == 0)
            copies.emplace_back(text, model);
        if (step % 700 == 350 && !copies.empty()) {
            // A copy edited on its own: the text it came from keeps its bytes.
            auto& [copy, held] = copies.front();
            copy.replace(held.size() / 3, 10, "copy");
            held.replace(held.size() / 3, 10, "copy");
        }
        if (step == 1500) {
            // Joined (as a search or a save asks for all of it in one piece), then edited on.
            ASSERT_EQ(text.view(), model);
            ASSERT_FALSE(text.isPieces());
        }
    }
    ASSERT_TRUE(text.isPieces());
    EXPECT_EQ(bySpans(text), model);
    EXPECT_EQ(text.view(), model);
    for (const auto& [copy, held] : copies)
        EXPECT_EQ(copy.view(), held);
    EXPECT_EQ(file, fileAsRead);
}

// Small texts become a string of their own on the first edit, as before; large ones
// pieces that a cut across several of them and an edit at either end handle.
TEST(ByteText, EditsAtTheEndsAndAcrossPieces) {
    const std::string file(ByteText::kPiecesFrom + 10, 'a');
    ByteText small = ByteText::referTo(std::string_view(file).substr(0, 10));
    small.replace(0, 1, "b");
    EXPECT_FALSE(small.isPieces());
    EXPECT_TRUE(small.ownsBytes());
    EXPECT_EQ(small, std::string_view("baaaaaaaaa"));

    ByteText large = ByteText::referTo(file);
    std::string model = file;
    const struct {
        std::size_t at, cut;
        std::string with;
    } edits[] = {{0, 0, "head"}, {model.size() + 4, 0, "tail"},
                 {100, 0, "x"},  {200, 0, "y"},
                 {50, 300, "z"}, {0, 60, ""},
                 {0, 0, ""},     {30, 1000000, ""}};
    for (const auto& e : edits) {
        large.replace(e.at, e.cut, e.with);
        const std::size_t at = std::min(e.at, model.size());
        model.replace(at, std::min(e.cut, model.size() - at), e.with);
        ASSERT_EQ(bySpans(large), model) << e.at << " " << e.cut;
    }
    EXPECT_EQ(large.view(), model);
}
