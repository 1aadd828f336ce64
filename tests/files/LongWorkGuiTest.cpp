// Reads, saves and searches that take longer than a moment: the busy cursor while they
// run, and how far they have come in status panel 0, which gets its text back afterwards.
#include "support/MainWindowFixture.h"

#include "gui/WorkFeedback.h"
#include "search/FindDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What panel 0 showed each time it was drawn, and whether the busy cursor was up.
struct PanelWatch : QObject {
    struct Drawn {
        QString text;
        bool busy;
    };
    std::vector<Drawn> drawn;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            drawn.push_back({static_cast<QLabel*>(watched)->text(),
                             cursor && cursor->shape() == Qt::WaitCursor});
        }
        return false;
    }
    QStringList texts(const QString& caption) const {
        QStringList out;
        for (const Drawn& d : drawn)
            if (d.text.startsWith(caption))
                out << d.text;
        return out;
    }
    bool allBusy(const QString& caption) const {
        for (const Drawn& d : drawn)
            if (d.text.startsWith(caption) && !d.busy)
                return false;
        return true;
    }
};

struct MomentForTests {
    MomentForTests() { WorkFeedback::setMomentForTesting(0); }
    ~MomentForTests() { WorkFeedback::setMomentForTesting(WorkFeedback::momentMs); }
};

} // namespace

TEST(LongWork, ReadsSavesAndSearchesShowTheBusyCursorAndHowFarTheyHaveCome) {
    // Progress shows at once here; the program waits a moment before it shows any.
    MomentForTests moment;
    std::string text;
    while (text.size() < (3u << 20))
        text += "entry " + std::to_string(text.size()) + "\r\n" + std::string(60, 'x') + "\r\n\r\n";
    MainWindowFixture f;
    TMainFm& w = f.start();
    const QString big = f.writeFile("big.txt", text);
    w.statusPanel(0)->setText(QStringLiteral("hint"));

    PanelWatch watch;
    w.statusPanel(0)->installEventFilter(&watch);
    f.ui.openChoices = {big};
    w.M_Open->trigger();
    // A part at a time, each drawn as it comes in, to the whole file.
    const QStringList read = watch.texts(QStringLiteral("読み込み中... "));
    EXPECT_GE(read.size(), 3) << read.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(read.last(), QStringLiteral("読み込み中... 100%"));
    EXPECT_TRUE(watch.allBusy(QStringLiteral("読み込み中")));
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("hint"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    w.REdit->setFocus();
    w.selectEntry(0);
    typeInto(w.REdit, "y");
    watch.drawn.clear();
    w.M_Save->trigger();
    const QStringList saved = watch.texts(QStringLiteral("保存中... "));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.last(), QStringLiteral("保存中... 100%"));
    EXPECT_TRUE(watch.allBusy(QStringLiteral("保存中")));
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("hint"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(f.readFile("big.txt"), "y" + text);

    // A search through every entry for a text none holds.
    watch.drawn.clear();
    w.M_FindStartClick();
    w.FindDialog1->textField->setText(QStringLiteral("nowhere"));
    QTest::mouseClick(w.FindDialog1->findNextButton, Qt::LeftButton);
    EXPECT_FALSE(watch.texts(QStringLiteral("検索中... ")).isEmpty());
    EXPECT_TRUE(watch.allBusy(QStringLiteral("検索中")));
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("hint"));
    EXPECT_EQ(f.ui.messages, QStringList({QStringLiteral("「nowhere」は見つかりません。")}));
    EXPECT_TRUE(f.ui.errors.isEmpty());
}
