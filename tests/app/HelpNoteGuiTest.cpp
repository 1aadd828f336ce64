// The help note that ships beside the program: a memo file of its own format that
// Folimar opens, with an entry for every command and option.
#include "support/MainWindowFixture.h"

#include "gui/QtText.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kResources = QStringLiteral(FOLIMAR_FIXTURES "/../../resources/");

std::string readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// Every command of the menus, by its caption without the access key.
QStringList commandCaptions(const QMenu* menu) {
    QStringList out;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        if (action->menu()) {
            out << commandCaptions(action->menu());
            if (action->menu()->objectName() == QLatin1String("M_ROpen"))
                out << QStringLiteral("開き直す");
            continue;
        }
        out << QString(action->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    }
    return out;
}

} // namespace

TEST(HelpNote, IsItsSourceInCodePage932WithCrLfAndOpensUnchangedInTheWindow) {
    const std::string bytes = readAll(kResources + "Help.flm");
    QString source = QString::fromUtf8(readAll(kResources + "help/Help.txt"));
    source.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Every character of the source is one that code page 932 holds.
    EXPECT_EQ(fromCp932(bytes), source) << "run scripts/make-help after editing the source";
    EXPECT_EQ(toCp932(source), bytes);

    MainWindowFixture f;
    TMainFm& w = f.start({kResources + "Help.flm"});
    EXPECT_TRUE(f.ui.errors.isEmpty());
    // Canonical: written back it gives the same bytes.
    EXPECT_FALSE(w.IsModified());
    EXPECT_EQ(w.document().writtenText(), bytes);

    const QStringList entries = titles(w);
    EXPECT_EQ(QStringList(entries).removeDuplicates(), 0);
    QStringList wanted;
    for (QMenu* menu : {w.M_File, w.M_List, w.M_Edit, w.M_Show, w.M_Find, w.M_Option, w.M_Help})
        wanted << commandCaptions(menu);
    wanted << QStringList{
        "起動位置の設定",     "起動時にIMEをONにする", "ボタンをフラットにする",
        "標準フォルダの設定", "フォルダの指定",        "タイトルバーのファイル名表示",
        "フォント",           "文字色と背景色",        "暗号化復元パスワード"};
    for (const QString& title : wanted)
        EXPECT_TRUE(entries.contains(title)) << title.toStdString();
}
