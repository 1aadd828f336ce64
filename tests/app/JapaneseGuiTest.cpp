// Japanese wherever the user reads or hears the program, whatever the system's language.
#include "support/ProgramWindows.h"

#include "app/Application.h"
#include "gui/QtFontFallback.h"
#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(QtTranslations, StandardButtonsAreJapaneseUnderAnyLocale) {
    // Whatever language the test runs under (C, as a rule).
    Application::installTranslations(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "キャンセル");
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith("はい"));
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

TEST(DialogNames, TheSettingsDialogAndTheFolderPickerAreHeardByWhatTheyAre) {
    MainWindowFixture f;
    ProgramWindows p(f);
    // The captions stay as they are.
    EXPECT_EQ(p.setFm->windowTitle(), "SetFm");
    EXPECT_EQ(p.pathFm->windowTitle(), "PathFm");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.setFm)->text(QAccessible::Name), "設定");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.pathFm)->text(QAccessible::Name),
              "標準フォルダの選択");
}

// The default fonts are Windows fonts: where one is missing, its name is kept and written
// back, a Japanese monospaced font of this system draws the text, and the settings
// dialog says which.
TEST(MissingFonts, KeepTheirNameAndAreDrawnWithAJapaneseMonospacedFont) {
    const QString fallback = QtFontFallback::japaneseMonospace();
    ASSERT_FALSE(fallback.isEmpty());
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("ＭＳ ゴシック")));
    MainWindowFixture f;
    ProgramWindows p(f);
    for (QWidget* widget :
         {static_cast<QWidget*>(p.main.ListBox1), static_cast<QWidget*>(p.main.REdit)}) {
        EXPECT_EQ(widget->font().family(), "ＭＳ ゴシック");
        EXPECT_EQ(QFontInfo(widget->font()).family(), fallback);
    }
    f.ui.dialogScripts.push_back(whileShown([&](QDialog& dialog) {
        auto& d = static_cast<TSetFm&>(dialog);
        EXPECT_EQ(d.FontCmbBox2->currentText(), "ＭＳ ゴシック");
        EXPECT_EQ(d.FontInUse2->text(), "表示: " + fallback);
        click(d.OKBtn);
    }));
    p.main.M_SetClick();
    EXPECT_EQ(QFontInfo(p.main.REdit->font()).family(), fallback);
    // A font the system has is drawn as it is.
    EXPECT_EQ(QtFontFallback::withFallback(QFont(fallback)).families(), QStringList({fallback}));
}
