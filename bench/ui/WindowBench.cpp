// The real main window, offscreen: opening a memo file of about 1, 10 and 100 MB until
// its list is filled and drawn, beside a plain read of the same file; opening a 10 MB
// file that is one line (its one title is all of it) beside the 10 MB file of short
// lines; storing one entry into, and deleting the first of, a document of 270,000
// entries as the user does; showing an entry of 10 MB whose one line has no place to
// break, beside one of ordinary lines.
#include "BenchFiles.h"
#include "BenchRatios.h"
#include "BenchSizes.h"
#include "BenchText.h"

#include "app/UMain.h"
#include "editing/TitleListView.h"
#include "gui/QtText.h"
#include "recovery/RecoveryCommands.h"
#include "search/FindDialog.h"
#include "support/FakeUiServices.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <string.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A main window as the program starts it, with its settings in a folder of its own.
class Window {
public:
    Window() {
        MainFmOptions options;
        options.settingsFile = toPath(m_dir.filePath(QStringLiteral("Folimar.ini")));
        options.historyFile = options.settingsFile;
        options.screenSize = QSize(1024, 768);
        options.recoveryFolder = toPath(m_dir.filePath(QStringLiteral("recovery")));
        m_window = std::make_unique<TMainFm>(m_ui, options);
        bool finished = false;
        QObject watch;
        QObject::connect(m_window.get(), &TMainFm::startupFinished, &watch,
                         [&] { finished = true; });
        m_window->show();
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    TMainFm& operator*() { return *m_window; }
    TMainFm* operator->() { return m_window.get(); }
    FakeUiServices& ui() { return m_ui; }

    // Open as the user does; the list laid out and drawn.
    void open(const fs::path& path) {
        m_ui.openChoices = {fromPath(path)};
        m_window->M_OpenClick();
        settle();
    }
    // What the event loop does next: the list's layout and the window's drawing.
    void settle() {
        QCoreApplication::processEvents();
        m_window->ListBox1->viewport()->repaint();
    }

private:
    FakeUiServices m_ui;
    QTemporaryDir m_dir;
    std::unique_ptr<TMainFm> m_window;
};

void BM_Ui_Baseline_CatRead(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    std::vector<char> buffer(128u << 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchFiles::catRead(path, buffer));
}

// Open after open: each iteration opens the file again over the one open before.
void BM_Ui_Open(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memo(static_cast<int>(state.range(0)));
    Window w;
    for (auto _ : state)
        w.open(path);
    state.counters["entries"] = static_cast<double>(w->document().entryCount());
    if (w.ui().errors.size() > 0)
        state.SkipWithError("the open failed");
}

// A file of one line of about 10 MB: its title is the whole line.
void BM_Ui_OpenOneLine(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memoOneLine(static_cast<int>(state.range(0)));
    Window w;
    for (auto _ : state)
        w.open(path);
    if (w.ui().errors.size() > 0 || w.ui().unexpected > 0 || w->document().entryCount() != 1 ||
        w->IsModified())
        state.SkipWithError("the open failed");
}

constexpr std::size_t kEntries = 270000;

// Made at its first use and closed by closeBenchWindows() while the application still
// runs: a window must not outlive it.
std::unique_ptr<Window> g_largeWindow;

Window& largeWindow() {
    if (!g_largeWindow) {
        g_largeWindow = std::make_unique<Window>();
        g_largeWindow->open(BenchFiles::instance().memoOfEntries(kEntries));
    }
    return *g_largeWindow;
}

void BM_Ui_StoreOneEntry(benchmark::State& state) {
    Window& w = largeWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->M_ListNewClick();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("新しいメモ\n本文"));
        QCoreApplication::sendEvent(w->REdit2, &typed);
        state.ResumeTiming();
        w->M_ListAddClick();
        w.settle();
    }
    state.counters["entries"] = static_cast<double>(w->document().entryCount());
}

void BM_Ui_DeleteFirstEntry(benchmark::State& state) {
    Window& w = largeWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->selectEntry(0);
        w.ui().answers = {UiServices::Answer::Yes};
        state.ResumeTiming();
        w->M_ListDelClick();
        w.settle();
    }
    state.counters["entries"] = static_cast<double>(w->document().entryCount());
}

// Find of a text that no entry holds, over the 270,000 entries, as the user asks for it
// (find text typed, Find Next pressed) until the message that says so; beside memmem
// of the same bytes over the file's text, held in memory.
constexpr const char* kMissing = "Folimar";

void BM_Ui_FindMiss(benchmark::State& state) {
    Window& w = largeWindow();
    w->M_FindStartClick();
    w->FindDialog1->textField->setText(QString::fromLatin1(kMissing));
    w->FindDialog1->matchCaseBox->setChecked(true);
    for (auto _ : state) {
        w.ui().messages.clear();
        w->FindDialog1->findNextButton->click();
        if (w.ui().messages.size() != 1)
            state.SkipWithError("no message that nothing was found");
    }
    w->FindDialog1->hide();
}

void BM_Ui_Baseline_Memmem(benchmark::State& state) {
    const fs::path& path = BenchFiles::instance().memoOfEntries(kEntries);
    std::string text(BenchFiles::sizeOf(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(text.data(), static_cast<std::streamsize>(text.size()));
    for (auto _ : state) {
        const void* hit = ::memmem(text.data(), text.size(), kMissing, std::strlen(kMissing));
        if (hit)
            state.SkipWithError("the text occurs");
        benchmark::DoNotOptimize(hit);
    }
}

// A very large entry is made on another thread, the editor under the busy cursor until
// it is all in.
void waitUntilShown(const QPlainTextEdit* editor) {
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents();
    while (editor->viewport()->cursor().shape() == Qt::WaitCursor && waited.elapsed() < 60000);
}

// Showing an entry as the user does: chosen in the list, the editor laid out and drawn.
// The file holds the entry (a title, then 10 MB) and a small one, shown between two
// iterations so that each shows the large one afresh.
void showLargeEntry(benchmark::State& state, const std::string& body) {
    QTemporaryDir dir;
    const fs::path path = toPath(dir.filePath(QStringLiteral("large.txt")));
    {
        std::ofstream out(path, std::ios::binary);
        out << "large\r\n" << body << "\r\n\r\nsmall\r\n\r\n";
    }
    Window w;
    w.open(path);
    for (auto _ : state) {
        state.PauseTiming();
        w->selectEntry(1);
        w.settle();
        state.ResumeTiming();
        w->selectEntry(0);
        waitUntilShown(w->REdit);
        w->REdit->viewport()->repaint();
    }
    if (w->REdit->toPlainText().size() < 1000)
        state.SkipWithError("the entry was not shown");
}

constexpr std::size_t kLargeEntryBytes = std::size_t{10} << 20;

// One line of 10 MB without a place to break (shown in part, wrapped anywhere).
void BM_Ui_ShowUnbreakableLine(benchmark::State& state) {
    showLargeEntry(state, std::string(kLargeEntryBytes, 'x'));
}

// The baseline: 10 MB of ordinary lines of 100 characters in words.
void BM_Ui_ShowOrdinaryLines(benchmark::State& state) {
    std::string body;
    body.reserve(kLargeEntryBytes + 128);
    while (body.size() < kLargeEntryBytes)
        body += "the quick brown fox jumps over the lazy dog and on it goes, line by line, "
                "to fill up a hundred.\r\n";
    showLargeEntry(state, body);
}

// A file of a title and 10 MB of ordinary text (lines of Japanese and ASCII), and a small
// entry after it.
fs::path largeEntryFile() {
    const fs::path path = BenchFiles::instance().out("large-entry.txt");
    if (!fs::exists(path)) {
        std::string body;
        for (const std::string& b : makeBenchBodies(kLargeEntryBytes))
            body += b;
        const fs::path part =
            BenchFiles::instance().out("large-entry.part" + std::to_string(::getpid()));
        std::ofstream(part, std::ios::binary) << "large\r\n" << body << "\r\nsmall\r\n\r\n";
        fs::rename(part, path);
    }
    return path;
}

// The 10 MB entry chosen in the list: the time until the window takes input again (the
// choice handled and the event loop run once), or (argument 1) until all of the text
// is in the editor.
void BM_Ui_SelectLargeEntry(benchmark::State& state) {
    Window w;
    w.open(largeEntryFile());
    for (auto _ : state) {
        w->selectEntry(1);
        w.settle();
        QElapsedTimer shown;
        shown.start();
        w->selectEntry(0);
        QCoreApplication::processEvents();
        const double back = static_cast<double>(shown.nsecsElapsed()) / 1e9;
        waitUntilShown(w->REdit);
        state.SetIterationTime(
            state.range(0) == 0 ? back : static_cast<double>(shown.nsecsElapsed()) / 1e9);
    }
    if (w->REdit->document()->characterCount() < 1000000)
        state.SkipWithError("the entry was not shown");
}

// The first three keystrokes in the 10 MB entry once it is shown: a character typed in
// the middle, one after it, one deleted; the slowest of the three, each until the window
// has drawn it.
void BM_Ui_FirstThreeKeystrokesInALargeEntry(benchmark::State& state) {
    Window w;
    w.open(largeEntryFile());
    for (auto _ : state) {
        w->selectEntry(0);
        waitUntilShown(w->REdit);
        w.settle();
        QTextCursor caret = w->REdit->textCursor();
        caret.setPosition(w->REdit->document()->characterCount() / 2);
        w->REdit->setTextCursor(caret);
        w->REdit->setFocus();
        w.settle();
        double slowest = 0;
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Delete}) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                            key == Qt::Key_Delete ? QString()
                                                  : QString(QChar(u'a' + (key - Qt::Key_A))));
            QCoreApplication::sendEvent(w->REdit, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(w->REdit, &release);
            QCoreApplication::processEvents();
            w->REdit->viewport()->repaint();
            slowest = std::max(
                slowest,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(slowest);
    }
    if (!w->IsModified())
        state.SkipWithError("the keystrokes changed nothing");
}

// A keystroke in the middle of an entry of 10 MB (ordinary lines), as an input method
// commits it, with the recovery journal taking it down (written once a second, synced)
// or without one.
void typeInLargeEntry(benchmark::State& state, bool journal) {
    QTemporaryDir dir;
    const fs::path path = toPath(dir.filePath(QStringLiteral("large.txt")));
    {
        std::string body;
        body.reserve(kLargeEntryBytes + 128);
        while (body.size() < kLargeEntryBytes)
            body += "the quick brown fox jumps over the lazy dog and on it goes, line by line, "
                    "to fill up a hundred.\r\n";
        std::ofstream out(path, std::ios::binary);
        out << "large\r\n" << body << "\r\n\r\nsmall\r\n\r\n";
    }
    Window w;
    if (!journal)
        w->recovery().suspendForTesting();
    w.open(path);
    w->selectEntry(0);
    w.settle();
    QTextCursor cursor = w->REdit->textCursor();
    cursor.setPosition(w->REdit->document()->characterCount() / 2);
    w->REdit->setTextCursor(cursor);
    w->REdit->setFocus();
    // The first keystroke gives the entry bytes of its own; that is not what is measured.
    QInputMethodEvent first;
    first.setCommitString(QStringLiteral("x"));
    QCoreApplication::sendEvent(w->REdit, &first);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("a"));
        QCoreApplication::sendEvent(w->REdit, &event);
        QCoreApplication::processEvents();
    }
    if (journal && !w->recovery().writer().started())
        state.SkipWithError("nothing was journaled");
    state.counters["journal_bytes"] = static_cast<double>(w->recovery().writer().fileSize());
}

void BM_Ui_TypeInLargeEntry(benchmark::State& state) {
    typeInLargeEntry(state, true);
}
void BM_Ui_TypeInLargeEntryNoJournal(benchmark::State& state) {
    typeInLargeEntry(state, false);
}

const bool kRatios = [] {
    for (const int mb : kBenchSizesMb) {
        addBenchRatio({"open in the window until the list is drawn", std::to_string(mb) + " MB",
                       withSize("BM_Ui_Open", mb), withSize("BM_Ui_Baseline_CatRead", mb), 4.0});
    }
    addBenchRatio({"open a file of one line (the title is all of it), until drawn", "10 MB",
                   "BM_Ui_OpenOneLine/10", "BM_Ui_Open/10", 2.0});
    addBenchRatio({"store one entry (window)", "270,000 entries", "BM_Ui_StoreOneEntry", "", 5.0});
    addBenchRatio(
        {"delete the first entry (window)", "270,000 entries", "BM_Ui_DeleteFirstEntry", "", 5.0});
    addBenchRatio({"show an entry whose line has no break (against ordinary lines)", "10 MB",
                   "BM_Ui_ShowUnbreakableLine", "BM_Ui_ShowOrdinaryLines", 1.0});
    addBenchRatio({"show an entry whose line has no break", "10 MB", "BM_Ui_ShowUnbreakableLine",
                   "", 2000.0});
    addBenchRatio({"find, no hit, until the message (window)", "270,000 entries", "BM_Ui_FindMiss",
                   "BM_Ui_Baseline_Memmem", 2.0});
    addBenchRatio({"choose an entry in the list until the window takes input again", "10 MB",
                   "BM_Ui_SelectLargeEntry/0", "", 300.0});
    addBenchRatio({"choose an entry in the list until all of it is in the editor", "10 MB",
                   "BM_Ui_SelectLargeEntry/1", "", 2000.0});
    addBenchRatio({"the slowest of the first three keystrokes, each until drawn (window)", "10 MB",
                   "BM_Ui_FirstThreeKeystrokesInALargeEntry", "", 16.0});
    addBenchRatio({"a keystroke in an entry, with the recovery journal (against without)", "10 MB",
                   "BM_Ui_TypeInLargeEntry", "BM_Ui_TypeInLargeEntryNoJournal", 1.2});
    return true;
}();

} // namespace

BENCHMARK(BM_Ui_Baseline_CatRead)->Apply(benchSizes);
BENCHMARK(BM_Ui_Open)->Apply(benchSizes);
BENCHMARK(BM_Ui_OpenOneLine)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ui_StoreOneEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_Ui_DeleteFirstEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_Ui_ShowUnbreakableLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Ui_ShowOrdinaryLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_Ui_FindMiss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Ui_Baseline_Memmem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Ui_SelectLargeEntry)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_Ui_FirstThreeKeystrokesInALargeEntry)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
// Long enough (some seconds) that the journal is written a few times, once a second.
BENCHMARK(BM_Ui_TypeInLargeEntry)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(400);
BENCHMARK(BM_Ui_TypeInLargeEntryNoJournal)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(400);

void closeBenchWindows() {
    g_largeWindow.reset();
}
