// The entry commands against the small stand-in for the window.
#include "editing/EntryCommands.h"
#include "support/FakeWindow.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

// A change of the entries that fails part-way (memory runs out) leaves the list with no
// selection and taking the user's selections again, and the entry the user then picks is
// the one shown.
TEST(EntryCommandsOnTheHost, AChangeThatFailsLeavesTheListTakingSelections) {
    FakeWindow w;
    EntryCommands& entries = w.entries;
    entries.changeEntries([&] {
        w.doc.createFileLinesIfAbsent();
        w.doc.appendEntries(std::vector<std::string>{"A", "a1", "", "B", "b1"});
    });
    entries.selectEntry(0);
    ASSERT_EQ(w.browse.toPlainText(), QStringLiteral("A\na1\n"));

    EXPECT_THROW(entries.changeEntries([] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_FALSE(entries.selecting());
    EXPECT_EQ(entries.selectedIndex(), -1);

    w.list.selectionModel()->setCurrentIndex(w.model.index(1, 0),
                                             QItemSelectionModel::ClearAndSelect);
    entries.listClick();
    EXPECT_EQ(w.browse.toPlainText(), QStringLiteral("B\nb1\n"));
}
