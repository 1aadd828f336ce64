/*
 * Drives a real TMainFm window over a temporary folder. Settings and history share one file there,
 * the screen size is fixed, and recovery journals go to a subfolder. start() builds the window,
 * shows it and blocks until startupFinished fires, or fails the test after ten seconds. The file
 * helpers read and write raw bytes through std::filesystem paths, so no text conversion alters
 * them.
 */
#include "support/MainWindowFixture.h"

#include "gui/QtText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QListView>
#include <QTest>
#include <fstream>
#include <iterator>
#include <system_error>

MainWindowFixture::MainWindowFixture() {
    options.settingsFile = dir() / "Folimar.ini";
    // Settings and history go into the same file.
    options.historyFile = dir() / "Folimar.ini";
    options.screenSize = QSize(1024, 768);
    options.recoveryFolder = dir() / "recovery";
}

MainWindowFixture::~MainWindowFixture() {
    // The window is destroyed before the folder is removed, since its files live there.
    m_window.reset();
    // By the files' own bytes: Qt's clean-up cannot remove a name that is not UTF-8.
    std::error_code ignored;
    // Failures to remove are ignored so the destructor never throws.
    std::filesystem::remove_all(dir(), ignored);
}

std::filesystem::path MainWindowFixture::dir() const {
    return toPath(m_dir.path());
}

QString MainWindowFixture::path(const QString& name) const {
    return m_dir.filePath(name);
}

QString MainWindowFixture::writeFile(const QString& name, const std::string& bytes) const {
    const QString p = path(name);
    // Binary mode with truncation leaves exactly the given bytes, with no line-ending conversion.
    std::ofstream out(toPath(p), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string MainWindowFixture::readFile(const QString& name) const {
    return readPath(path(name));
}

std::string MainWindowFixture::readPath(const QString& p) const {
    std::ifstream in(toPath(p), std::ios::binary);
    // A missing file leaves the stream unopened, so the iterators meet at once and the result is
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TMainFm& MainWindowFixture::start(const QStringList& arguments) {
    options.arguments = arguments;
    m_window = std::make_unique<TMainFm>(ui, options);
    bool finished = false;
    // watch is the connection's context object. When it goes out of scope at return, the
    // connection ends, so the lambda can never touch the dead local finished.
    QObject watch;
    // The connection is made before show(), since start-up can finish while the window is being
    // shown.
    QObject::connect(m_window.get(), &TMainFm::startupFinished, &watch,
                     [&finished] { finished = true; });
    m_window->show();
    // Start-up ends once the window is on screen, with the start-up file read.
    if (!QTest::qWaitFor([&finished] { return finished; }, 10000))
        ADD_FAILURE() << "start-up did not end";
    // Events queued as start-up ended are handled before the test sees the window.
    QCoreApplication::processEvents();
    return *m_window;
}

void MainWindowFixture::closeWindow() {
    if (m_window)
        m_window->close();
}

void MainWindowFixture::abandonWindow() {
    m_window.reset();
}

void MainWindowFixture::commitText(QWidget* editor, const QString& text) {
    // Only a commit string is set, with no preedit, so the editor inserts the text at once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(editor, &event);
}

// Reads column 0 of every row of the list's model.
QStringList titles(TMainFm& w) {
    QStringList out;
    const QAbstractItemModel* model = w.ListBox1->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data().toString();
    return out;
}

QString saveFailure(const QString& path, const QString& reason) {
    // The box shows the file's display name, a CRLF, the fixed line saying it could not be saved,
    // another CRLF, and then the reason.
    return shownName(path) + QStringLiteral("\r\nを保存できませんでした。\r\n") + reason;
}

void typeInto(QWidget* editor, const QString& text) {
    editor->setFocus();
    MainWindowFixture::commitText(editor, text);
}

void makeActive(QWidget* window) {
    window->activateWindow();
    // The object name is attached to the failure so the test report shows which window did not
    // become active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
    // Every activation still queued (showing a window asks for one too) is over before
    // the test goes on, so none of them lands later.
    QTest::qWait(10);
}
