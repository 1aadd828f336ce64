// The real dialogs' translation of the windows' filter texts and default extensions.
#include "gui/QtUiServices.h"

#include "gui/QtText.h"
#include "support/core/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks how QtUiServices turns bar-separated description and pattern pairs into Qt name filters,
// adds a default extension, seeds its file dialogs from the last name, masks an input box, and
// maps a lossy name from a dialog back to the file's real bytes. The dialog tests queue a
// zero-delay timer before the blocking call; it fires inside the modal dialog's own event loop,
// reads what the dialog shows, then accepts or rejects it so the call returns. kMemoFilter holds
// six pairs, the last with the pattern "*.*".
const QString kMemoFilter = QStringLiteral(
    "txt (テキスト)|*.txt|log (Logファイル)|*.log|pas (Delphiファイル)|*.pas|"
    "flm (Folimarファイル)|*.flm|ini (INIファイル)|*.ini|all (すべてのファイル)|*.*");

} // namespace

TEST(QtUiServicesFilters, EachPairBecomesOneQtFilterInOrder) {
    // The result keeps the pairs' order, and "*.*" becomes "*" so that names without a dot match
    // too.
    const QStringList filters = QtUiServices::nameFilters(kMemoFilter);
    EXPECT_EQ(filters, QStringList({"txt (テキスト) (*.txt)", "log (Logファイル) (*.log)",
                                    "pas (Delphiファイル) (*.pas)", "flm (Folimarファイル) (*.flm)",
                                    "ini (INIファイル) (*.ini)", "all (すべてのファイル) (*)"}));
    // Patterns joined by ";" in one pair become one filter with the patterns separated by blanks.
    EXPECT_EQ(QtUiServices::nameFilters("docs|*.txt;*.log"), QStringList({"docs (*.txt *.log)"}));
    // A description that shows its patterns already keeps them once; the trailing bar
    // starts no further pair.
    EXPECT_EQ(QtUiServices::nameFilters("Notes (*.ang)|*.ang|All Files (*.*)|*.*|"),
              QStringList({"Notes (*.ang)", "All Files (*)"}));

    // Qt's own dialog reads the pattern back out of each, the description's
    // parentheses notwithstanding.
    QFileDialog dialog;
    // The widget dialog is needed here because the test reads the QFileSystemModel child that it
    // uses, which a native dialog would not provide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Every file, a name without a dot included, for the last pair.
    const char* patterns[] = {"*.txt", "*.log", "*.pas", "*.flm", "*.ini", "*"};
    for (int i = 0; i < filters.size(); ++i) {
        // Each filter is selected by its full text, so the model's pattern list shows what Qt
        // extracted from that text.
        dialog.selectNameFilter(filters[i]);
        EXPECT_EQ(model->nameFilters(), QStringList({patterns[i]})) << i;
    }
}

TEST(QtUiServicesFilters, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    };
    // An extension is added only when the last path component has no dot of its own: a dot in a
    // folder name, as in "/d/memo.ang/a", does not count, and an empty name or an empty extension
    // leaves the name unchanged.
    const Case cases[] = {
        {"/d/memo", "txt", "/d/memo.txt"},
        {"/d/メモ", "txt", "/d/メモ.txt"},
        {"/d/memo.log", "txt", "/d/memo.log"},
        {"/d/memo.TXT", "txt", "/d/memo.TXT"},
        {"/d/a.ang", "txt", "/d/a.ang"},
        {"/d/memo.ang/a", "txt", "/d/memo.ang/a.txt"},
        {"/d/memo", "", "/d/memo"},
        {"", "txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            QtUiServices::withDefaultExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
            QString::fromUtf8(c.expected))
            << c.name;
}

TEST(QtUiServicesFileDialogs, OfferTheLastNameInItsOwnFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("メモ")));
    const QString folder = dir.filePath(QStringLiteral("メモ"));
    const QString last = folder + QStringLiteral("/a.txt");
    QFile(last).open(QIODevice::WriteOnly);

    struct Case {
        const char* what;
        QString fileName;
        QString directory;
        QStringList selected;
    };
    // When the last name's folder no longer exists, the dialog falls back to the initial folder
    // and keeps only the base name, so "gone/b.txt" is offered as "b.txt" there.
    const Case cases[] = {
        {"last name", last, folder, {last}},
        {"no name yet: the initial folder", QString(), dir.path(), {}},
        {"the last name's folder is gone",
         dir.filePath(QStringLiteral("gone/b.txt")),
         dir.path(),
         {dir.filePath(QStringLiteral("b.txt"))}},
    };
    QtUiServices ui;
    for (const bool save : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (save ? " (save)" : " (open)"));
            UiServices::FileDialogState state;
            state.filter = kMemoFilter;
            state.initialDir = dir.path();
            state.fileName = c.fileName;
            QString shownFolder;
            QStringList shownSelection;
            // The timer must be queued before the call below, because that call blocks until the
            // dialog closes; rejecting it makes the call return no value.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                shownFolder = dialog->directory().absolutePath();
                shownSelection = dialog->selectedFiles();
                dialog->reject();
            });
            const auto chosen =
                save ? ui.saveFileName(nullptr, state) : ui.openFileName(nullptr, state);
            EXPECT_FALSE(chosen.has_value());
            EXPECT_EQ(shownFolder, QDir(c.directory).absolutePath())
                << shownFolder.toStdString() << " | " << c.directory.toStdString();
            // An empty expected selection means only the folder is checked for that case.
            if (!c.selected.isEmpty()) {
                EXPECT_EQ(shownSelection, c.selected);
            }
        }
    }
}

TEST(QtUiServicesInputBox, AMaskedBoxShowsAStarForEveryCharacter) {
    QtUiServices ui;
    for (const bool masked : {true, false}) {
        SCOPED_TRACE(masked);
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // The input dialog's text field is its only QLineEdit child, and the timer types into
            // it directly.
            auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit)
                return;
            edit->setText(QStringLiteral("pä"));
            shown = edit->displayText();
            dialog->accept();
        });
        const auto answer = ui.inputBox(nullptr, QStringLiteral("パスワード"),
                                        QStringLiteral("prompt"), QString(), masked);
        EXPECT_EQ(answer, std::optional(QStringLiteral("pä")));
        // "pä" is two characters but three UTF-8 bytes, so two stars show that masking counts
        // characters.
        EXPECT_EQ(shown, masked ? QStringLiteral("**") : QStringLiteral("pä"));
    }
}

// A file dialog hands back a name that is not UTF-8 with replacement characters; the
// answer still names the file itself.
TEST(QtUiServicesFileDialogs, ANameThatIsNotUtf8IsTheFileItself) {
    namespace fs = std::filesystem;
    // Removed by its bytes: Qt's own clean-up cannot name these files.
    TempDir temp;
    const fs::path& root = temp.path();
    const QDir dir(fromPath(root));
    // The file and folder names are raw bytes that are not UTF-8, so Qt decodes them with
    // replacement characters.
    const std::string sjis = "\x83\x81\x83\x82.txt"; // メモ.txt in Shift-JIS
    std::ofstream(root / sjis) << "A\r\n\r\n";
    fs::create_directory(root / "\x97\x5c\x92\xe8"); // 予定
    std::ofstream(root / "\x97\x5c\x92\xe8" / sjis) << "B\r\n\r\n";
    // Two names that the dialog shows alike.
    std::ofstream(root / "\x81.txt");
    // Each single byte decodes to the same replacement character, so these two files look alike in
    // the dialog; the fourth case below expects the literal U+FFFD encoded as UTF-8 in that case,
    // not a guess at either file.
    std::ofstream(root / "\x82.txt");
    // These decoded forms imitate what the dialog hands back, and the assertion makes sure the
    // premise holds before any case depends on it.
    const QString lossyName = QFile::decodeName(QByteArray::fromStdString(sjis));
    const QString lossyFolder = QFile::decodeName("\x97\x5c\x92\xe8");
    ASSERT_TRUE(lossyName.contains(QChar::ReplacementCharacter));

    struct Case {
        const char* what;
        QString chosen;
        fs::path meant;
    };
    // The "a new name" case has no file on disk: only the existing folder is resolved to its real
    // bytes, and the new last part is kept as UTF-8.
    const Case cases[] = {
        {"a file", dir.filePath(lossyName), root / sjis},
        {"in a folder of such a name", dir.filePath(lossyFolder + "/" + lossyName),
         root / "\x97\x5c\x92\xe8" / sjis},
        {"a new name", dir.filePath(lossyFolder + "/new\uFFFD.txt"),
         root / "\x97\x5c\x92\xe8" / "new\xef\xbf\xbd.txt"},
        {"names shown alike are not guessed", dir.filePath(QFile::decodeName("\x81.txt")),
         root / "\xef\xbf\xbd.txt"},
        {"a text name", dir.filePath("メモ.txt"), root / "\xe3\x83\xa1\xe3\x83\xa2.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toPath(QtUiServices::onDiskName(c.chosen)), c.meant) << c.what;

    // Through the real dialogs, given the name as a dialog shows it.
    QtUiServices ui;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        UiServices::FileDialogState state;
        state.filter = kMemoFilter;
        state.initialDir = dir.path();
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The name is selected in its lossy shown form, just as a user would pick it from the
            // list.
            dialog->selectFile(lossyName);
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
        const auto chosen =
            save ? ui.saveFileName(nullptr, state) : ui.openFileName(nullptr, state);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(toPath(*chosen), root / sjis);
        // The dialog state records the chosen name, and the second showing below is seeded from
        // it.
        EXPECT_EQ(state.fileName, *chosen);

        // The next showing offers that name again, readably, and picks the same file.
        QString offered;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // value(0) gives an empty string if nothing is selected, and the comparison below then
            // fails.
            offered = dialog->selectedFiles().value(0);
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
        const auto again = save ? ui.saveFileName(nullptr, state) : ui.openFileName(nullptr, state);
        // The offered name is the readable lossy form, yet accepting it still leads back to the
        // file's own bytes.
        EXPECT_EQ(offered, dir.filePath(lossyName));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(toPath(*again), root / sjis);
    }
}
