// What a screen reader is told about the main window.
#include "support/MainWindowFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString accessibleName(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The objects a screen reader finds among the children of `object`.
QList<QObject*> accessibleChildren(QObject* object) {
    QList<QObject*> out;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            out << child->object();
    return out;
}

} // namespace

TEST(MainWindowAccessibility, TheListAndEditorsHaveJapaneseNamesAndTheHelperEditorNone) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", "A\r\n\r\nB\r\n\r\n")});
    EXPECT_EQ(accessibleName(w.ListBox1), "タイトル一覧");
    EXPECT_EQ(accessibleName(w.REdit), "本文");
    EXPECT_EQ(accessibleName(w.REdit2), "新規入力");
    EXPECT_EQ(accessibleName(w.ToolBar1), "ツールバー");
    EXPECT_EQ(accessibleName(w.B_Exit), "終了");

    const QList<QObject*> editors = accessibleChildren(w.REdit->parentWidget());
    EXPECT_TRUE(editors.contains(w.REdit));
    EXPECT_TRUE(editors.contains(w.REdit2));
    EXPECT_FALSE(editors.contains(w.REdit3));
    // The list comes before the editors, as on screen.
    const QList<QObject*> panes = accessibleChildren(w.Splitter1);
    ASSERT_GE(panes.size(), 2);
    EXPECT_EQ(panes[0], w.ListBox1);
}

TEST(MainWindowAccessibility, EachStatusPanelIsReadByItsText) {
    MainWindowFixture f;
    TMainFm& w = f.start({f.writeFile("m.txt", "A\r\n\r\nB\r\n\r\n")});
    w.selectEntry(1);
    w.ShowHintText(QStringLiteral("リスト削除"));
    const char* expected[4] = {"リスト削除", "2 / 2", "文字数 1 文字", ""};
    for (int i = 0; i < 4; ++i) {
        QLabel* panel = w.statusPanel(i);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::StaticText);
        EXPECT_EQ(accessibleName(panel), expected[i]) << i;
        // With no name of its own the label announces each change of its text itself.
        EXPECT_TRUE(panel->accessibleName().isEmpty()) << i;
    }
    EXPECT_EQ(accessibleChildren(w.statusPanel(0)->parentWidget()).size(), 4);
}
