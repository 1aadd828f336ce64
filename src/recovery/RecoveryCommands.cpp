#include "recovery/RecoveryCommands.h"

#include "document/MemoDocument.h"
#include "editing/EntryCommands.h"
#include "files/FileCommands.h"
#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "recovery/DocumentDigest.h"
#include "recovery/JournalReplay.h"
#include "scramble/Scramble.h"
#include "scramble/ScrambleKeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <vector>

namespace {

std::string pathBytesOf(const QString& fileName) {
    return fileName.isEmpty() ? std::string() : RecoveryFolder::pathBytes(toPath(fileName));
}

// Time the window has to settle after an open or a save before the digest is worked out.
constexpr int kDigestDelayMs = 300;

} // namespace

// The text a digest is worked out for, kept alive (its blocks with it) until it is known.
struct RecoveryCommands::Digest {
    FileLines lines;
    std::string trailer;
    std::string scrambledTrailer;
    std::shared_future<std::array<unsigned char, 32>> result;
    // Set by the worker as it begins: work still queued behind other work is not waited for.
    std::atomic<bool> started{false};
};

RecoveryCommands::RecoveryCommands(WindowHost& window, FileCommands& files, EntryCommands& entries,
                                   std::filesystem::path folder)
    : m_window(window), m_files(files), m_entries(entries), m_folder(std::move(folder)) {
    m_writer = std::make_unique<JournalWriter>(
        window.document(), RecoveryFolder(m_folder), [this] { return startJournal(); },
        [this](bool urgent) { changed(urgent); });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { flush(); });
    m_digestTimer.setSingleShot(true);
    connect(&m_digestTimer, &QTimer::timeout, this, [this] { digestAhead(); });
    if (QWidget* shown = window.dialogParent())
        shown->installEventFilter(this);
    // Whatever changes the add editor's text (typing, a store, a cancel) is compared
    // with the journal at its next write.
    if (QPlainTextEdit* editor = window.addEditor())
        connect(editor, &QPlainTextEdit::textChanged, this, [this] { m_writer->addTextChanged(); });
}

RecoveryCommands::~RecoveryCommands() {
    // A window that goes without being closed (the session ends) still leaves the
    // last changes behind.
    m_writer->flush(m_entries.addEditorBytes());
}

QString RecoveryCommands::question(const QString& fileName, bool fileChanged) {
    QString text =
        QStringLiteral(
            "前回 Folimar が終了したとき、次の文書に保存されていない変更が残っていました。\r\n") +
        (fileName.isEmpty() ? QStringLiteral("(新規作成の文書)") : shownName(fileName)) +
        QStringLiteral("\r\n\r\n");
    if (fileChanged)
        text += QStringLiteral(
            "ファイルはその後ほかで変更されています。復元すると、変更した項目と追加中の文章を"
            "新しい文書として開きます (ファイルには何も書き込みません)。\r\n\r\n");
    return text +
           QStringLiteral("復元: 保存されていない変更を元に戻します。\r\n"
                          "破棄: 保存されていない変更を捨てます。\r\n"
                          "後で: 今は何もしません (変更は残し、次に開いたときにまた尋ねます)。");
}

JournalWriter::Start RecoveryCommands::startJournal() {
    JournalWriter::Start start;
    JournalFormat::Header& h = start.header;
    const QString fileName = m_files.documentFile();
    h.pid = RecoveryFolder::processId();
    h.hasFile = !fileName.isEmpty();
    h.path = pathBytesOf(fileName);
    h.stamp = m_files.diskStamp().value_or(FileStamp{});
    if (const std::optional<std::array<unsigned char, 32>> ahead = digestWorkedOut())
        h.digest = *ahead;
    else
        h.digest = documentDigest(m_window.document());
    m_digest.reset();
    // The journal is no easier to read than the file it came from.
    h.scrambled = fileName.endsWith(QStringLiteral(".ang"), Qt::CaseInsensitive);
    if (h.scrambled)
        start.scramble = scrambler();
    return start;
}

void RecoveryCommands::digestAhead() {
    const MemoDocument& doc = m_window.document();
    if (m_closed || m_writer->started() || !doc.fileLines())
        return;
    auto digest = std::make_shared<Digest>();
    digest->lines = *doc.fileLines();
    digest->trailer = doc.trailer();
    digest->scrambledTrailer = doc.scrambledTrailer();
    auto promise = std::make_shared<std::promise<std::array<unsigned char, 32>>>();
    digest->result = promise->get_future().share();
    m_digest = digest;
    QThreadPool::globalInstance()->start([digest, promise] {
        digest->started = true;
        promise->set_value(
            textDigest(digest->lines.pieces(), digest->trailer, digest->scrambledTrailer));
    });
}

std::optional<std::array<unsigned char, 32>> RecoveryCommands::digestWorkedOut() {
    const MemoDocument& doc = m_window.document();
    if (!m_digest || !doc.fileLines() || doc.trailer() != m_digest->trailer ||
        doc.scrambledTrailer() != m_digest->scrambledTrailer)
        return std::nullopt;
    // The same text: the same pieces where they stand (their blocks are kept alive by
    // the copy, so no other text can stand there).
    const std::vector<std::string_view>& now = doc.fileLines()->pieces();
    const std::vector<std::string_view>& then = m_digest->lines.pieces();
    if (now.size() != then.size())
        return std::nullopt;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].data() != then[i].data() || now[i].size() != then[i].size())
            return std::nullopt;
    // Still queued (the pool busy making a large entry's text): working it out here is
    // sooner than waiting for a thread. Started: what is left is less than starting over.
    if (!m_digest->started &&
        m_digest->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return m_digest->result.get();
}

void RecoveryCommands::changed(bool urgent) {
    if (urgent) {
        // Once the command that made the change is over, so that the journal holds
        // its whole effect.
        QTimer::singleShot(0, this, [this] { flush(); });
    } else if (!m_timer.isActive()) {
        m_timer.start(flushIntervalMs);
    }
}

void RecoveryCommands::documentClosed() {
    m_closed = true;
    m_digest.reset();
    m_digestTimer.stop();
    m_timer.stop();
    m_writer->discard();
}

void RecoveryCommands::suspendForTesting() {
    documentClosed();
    m_window.document().setJournalListener({});
}

void RecoveryCommands::flush() {
    m_timer.stop();
    if (m_closed)
        return;
    m_writer->flush(m_entries.addEditorBytes());
}

void RecoveryCommands::documentMatchesFile(bool read) {
    m_writer->discard();
    m_digest.reset();
    m_digestTimer.start(kDigestDelayMs);
    if (read)
        startupFinished();
    // Text typed in add mode and not stored stays (New and Open keep it): it is still
    // unsaved, and goes into the next journal.
    if (!m_entries.addEditorBytes().empty())
        m_writer->addTextChanged();
}

bool RecoveryCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && watched == m_window.dialogParent())
        flush();
    return QObject::eventFilter(watched, event);
}

void RecoveryCommands::startupFinished() {
    if (m_offerQueued)
        return;
    m_offerQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_offerQueued = false;
        offer();
    });
}

void RecoveryCommands::offer() {
    const QString fileName = m_files.documentFile();
    const std::string path = pathBytesOf(fileName);
    // A document without a file is offered only to a program that has none yet.
    if (fileName.isEmpty() && (m_window.document().hasFileLines() || m_writer->started()))
        return;
    std::vector<RecoveryFolder::Left> left = RecoveryFolder(m_folder).leftFor(path);
    for (RecoveryFolder::Left& journal : left) {
        const JournalFormat::Header& header = *journal.contents.header;
        std::error_code error;
        if (journal.contents.records.empty()) {
            // Nothing in it to recover.
            std::filesystem::remove(journal.file, error);
            continue;
        }
        MemoDocument& doc = m_window.document();
        const bool matches =
            header.baseEntries == doc.entryCount() && header.digest == documentDigest(doc);
        const UiServices::Answer answer = m_window.uiServices().messageBox(
            m_window.dialogParent(), question(fileName, !matches), UiServices::MessageType::Warning,
            UiServices::Buttons::RecoverDiscardLater);
        if (answer == UiServices::Answer::Yes) {
            recover(journal);
        } else if (answer != UiServices::Answer::No) {
            return; // later: the journal stays
        }
        std::filesystem::remove(journal.file, error);
        JournalFile::syncFolder(m_folder);
        return;
    }
}

void RecoveryCommands::recover(RecoveryFolder::Left& journal) {
    const JournalFormat::Header& header = *journal.contents.header;
    const JournalFormat::Scrambler key =
        header.scrambled ? scrambler() : JournalFormat::Scrambler();
    MemoDocument& doc = m_window.document();
    std::string addText;
    if (header.baseEntries == doc.entryCount() && header.digest == documentDigest(doc)) {
        // Onto the document as read; this program's own journal takes every change
        // down again as it is replayed.
        EntryOrigins origins;
        m_entries.changeEntries([&] {
            doc.createFileLinesIfAbsent();
            JournalReplay::ontoDocument(journal.contents, doc, addText, origins, key);
        });
    } else {
        // The file changed since: nothing is replayed onto it. What the journal holds
        // whole becomes a new document.
        std::vector<JournalReplay::Entry> entries;
        JournalReplay::recoveredEntries(journal.contents, entries, addText, key);
        m_files.newDocument();
        m_entries.changeEntries([&] {
            doc.createFileLinesIfAbsent();
            for (JournalReplay::Entry& e : entries)
                doc.appendEntry(std::move(e.title), std::move(e.body));
        });
    }
    showRecovered(std::move(addText));
    m_writer->addTextChanged();
    flush();
}

void RecoveryCommands::showRecovered(std::string addText) {
    m_entries.setAddEditorBytes(std::move(addText));
    m_window.setStatusText(1, QStringLiteral("0 / %1").arg(m_window.document().entryCount()));
    if (!m_entries.addEditorBytes().empty()) {
        // The text that was being typed, where it was being typed.
        m_entries.startAdding();
    } else {
        m_window.setMode(WindowHost::Mode::Browse);
        m_window.setStatusText(2, QString());
        m_window.titleList()->setFocus();
    }
}

JournalFormat::Scrambler RecoveryCommands::scrambler() const {
    ScrambleKeys keys = ScrambleKeys::load(m_window.options().settingsFile);
    // A key the scrambled commands would refuse still hides the journal's text.
    std::string key = ScrambleKeys::isUsableFileKey(keys.fileKey)
                          ? keys.fileKey
                          : std::string(ScrambleKeys::fileKeyDefault);
    return [key](std::string_view text) { return Scramble(text, key); };
}
