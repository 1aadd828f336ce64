#include "app/UMain.h"

#include "app/ButtonIcons.h"
#include "app/TAboutFm.h"
#include "config/StartGeometry.h"
#include "editing/EditCommands.h"
#include "editing/EntryCommands.h"
#include "editing/TitleListDelegate.h"
#include "editing/TitleListModel.h"
#include "editing/TitleListView.h"
#include "files/FileCommands.h"
#include "files/HistoryCommands.h"
#include "gui/Appearance.h"
#include "gui/QtAccessibility.h"
#include "gui/QtInputMethodMode.h"
#include "gui/QtKeyFilter.h"
#include "gui/QtMenuStyle.h"
#include "gui/QtText.h"
#include "gui/ViewCommands.h"
#include "platform/IoError.h"
#include "recovery/RecoveryCommands.h"
#include "scramble/ScrambleCommands.h"
#include "search/FindCommands.h"
#include "settings/SettingsCommands.h"
#include "settings/TPathFm.h"
#include "settings/TSetFm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSize>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPanelWidths[4] = {300, 70, 150, 20};

bool isFileNotFound(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const IoError& e) {
        return e.code() == IoError::fileNotFound;
    } catch (...) {
        return false;
    }
}

} // namespace

// ---- the command classes' forwarders ----
void TMainFm::M_NewClick() {
    m_files->newDocument();
}
void TMainFm::M_OpenClick() {
    m_files->open();
}
void TMainFm::M_SaveClick() {
    m_files->save();
}
void TMainFm::M_SaveAsClick() {
    m_files->saveAs();
}
void TMainFm::ReloadFile() {
    m_files->reload();
}
std::optional<FileStamp> TMainFm::diskStamp() const {
    return m_files->diskStamp();
}

QString TMainFm::memoFilter() {
    return FileCommands::memoFilter();
}
void TMainFm::UpdateHistory() {
    m_history->rebuildMenu();
}
void TMainFm::HistMenuClick(int slot) {
    m_history->reopen(slot);
}
void TMainFm::HisMenDeleteClick() {
    m_history->clearHistory();
}
void TMainFm::M_AngOpenClick() {
    m_scramble->open();
}
void TMainFm::M_AngSaveClick() {
    m_scramble->save();
}
// ---- the settings commands' forwarders ----
void TMainFm::LoadSettings() {
    applyAppearance(m_settings->load());
}
void TMainFm::SaveFormGeometry() {
    m_settings->saveGeometry(shownGeometry());
}
void TMainFm::M_SetClick() {
    // The chosen appearance is applied once the dialog has closed with OK.
    if (const std::optional<Appearance> chosen = m_settings->showDialog(FileName))
        applyAppearance(*chosen);
}

// ---- the entry, clipboard, find and view commands' forwarders ----
void TMainFm::ListBox1Click() {
    m_entries->listClick();
}
void TMainFm::REditChange(int position, int removed, int added) {
    m_entries->browseEditorChange(position, removed, added);
}
void TMainFm::M_ListNewClick() {
    m_entries->startAdding();
}
void TMainFm::M_ListAddClick() {
    m_entries->storeTyped();
}
void TMainFm::M_ListCancelClick() {
    m_entries->cancelAdding();
}
void TMainFm::M_ListDelClick() {
    m_entries->deleteSelected();
}
void TMainFm::M_ListClick() {
    m_entries->listMenuOpens();
}
int TMainFm::selectedIndex() const {
    return m_entries->selectedIndex();
}
void TMainFm::selectEntry(int index) {
    m_entries->selectEntry(index);
}
void TMainFm::changeEntries(const std::function<void()>& change) {
    m_entries->changeEntries(change);
}
QString TMainFm::shownPartMessage(EditorPart::Fit fit) {
    return EntryCommands::shownPartMessage(fit);
}
QString TMainFm::deleteQuestion(std::string_view title) {
    return EntryCommands::deleteQuestion(title);
}
const std::string& TMainFm::addEditorBytes() const {
    return m_entries->addEditorBytes();
}
void TMainFm::setAddEditorBytes(std::string bytes) {
    m_entries->setAddEditorBytes(std::move(bytes));
}
QPlainTextEdit* TMainFm::targetEditor() const {
    return m_edit->targetEditor();
}
bool TMainFm::clipboardHasText() {
    return EditCommands::clipboardHasText();
}
void TMainFm::M_CutClick() {
    m_edit->cut();
}
void TMainFm::M_CopyClick() {
    m_edit->copy();
}
void TMainFm::M_PasteClick() {
    m_edit->paste();
}
void TMainFm::M_SellectAllClick() {
    m_edit->selectAll();
}
void TMainFm::M_WordwrapClick() {
    m_edit->switchWordWrap();
}
void TMainFm::M_FindStartClick() {
    m_find->start();
}
void TMainFm::FindDialog1Find() {
    m_find->find();
}
void TMainFm::M_FindNextClick() {
    m_find->findNext();
}
void TMainFm::M_ToolClick() {
    m_view->switchToolBar();
}
void TMainFm::M_StatusClick() {
    m_view->switchStatusBar();
}
void TMainFm::M_StayOnTopClick() {
    m_view->switchStayOnTop();
}
void TMainFm::M_HelpOpenClick() {
    m_view->showHelpNote();
}
void TMainFm::M_AboutClick() {
    m_view->showAbout();
}
void TMainFm::M_ExitClick() {
    m_view->exit();
}

TMainFm::TMainFm(UiServices& ui, MainFmOptions options, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_options(std::move(options)),
      m_host(*this, m_ui, m_options, m_document),
      m_entries(std::make_unique<EntryCommands>(m_host)),
      m_files(std::make_unique<FileCommands>(m_host, *m_entries)),
      m_history(std::make_unique<HistoryCommands>(m_host, *m_files, *m_entries)),
      m_scramble(std::make_unique<ScrambleCommands>(m_host, *m_files, *m_entries, *m_history)),
      m_edit(std::make_unique<EditCommands>(m_host)),
      m_find(std::make_unique<FindCommands>(m_host, *m_entries)),
      m_view(std::make_unique<ViewCommands>(m_host)),
      m_settings(std::make_unique<SettingsCommands>(m_host)), BarTitleMode(m_host.titleOption()),
      EditMode(m_host.modeState()), FileName(m_files->documentFile()),
      FindIndex(m_find->findIndex()), FindDialog1(m_find->findDialog()),
      OpenDialog1(m_host.openDialog()), SaveDialog1(m_host.saveDialog()) {
    setObjectName(QStringLiteral("MainFm"));
    setWindowTitle(QStringLiteral("Folimar"));
    move(192, 108);
    resize(595, 438);
    QFont designFont(QStringLiteral("ＭＳ Ｐゴシック"));
    designFont.setPixelSize(12);
    setFont(designFont);

    buildEditors();
    buildCommands();
    buildStatusBar();
    m_host.setControls({ListBox1, REdit, REdit2, m_panels});
    m_host.setFollowers({[this] { UpdateModeControls(); }, [this] { FormResize(); }});
    // Every change of an editor's text goes into the bytes it shows.
    m_entries->attachEditors();
    m_files->setNotices({[this] { UpdateHistory(); },
                         [this](WindowHost::Shown shown) {
                             if (m_recovery)
                                 m_recovery->documentMatchesFile(shown == WindowHost::Shown::Read);
                         }});
    m_edit->setControls({REdit3, M_Wordwrap});
    m_view->setControls({this, ToolBar1, M_Tool, StatusBar1, M_Status, M_StayOnTop});
    m_view->setAboutBox([this] {
        makeDialogs();
        return AboutFm;
    });
    m_settings->setDialog([this] {
        makeDialogs();
        return SetFm;
    });
    auto* keys = new QtKeyFilter(menuBar(), this);
    for (QWidget* w : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(REdit),
                       static_cast<QWidget*>(REdit2)})
        keys->watch(w);
    QtMenuStyle::applyToMenus(this);
    m_recovery = std::make_unique<RecoveryCommands>(m_host, *m_files, *m_entries,
                                                    m_options.recoveryFolder.empty()
                                                        ? RecoveryFolder::standardPath()
                                                        : m_options.recoveryFolder);

    runGuarded([this] { FormCreate(); });
}

TMainFm::~TMainFm() {
    // The list view goes before the model it shows; its signals reach no command on the
    // way, as the command classes go before the window's children.
    if (ListBox1) {
        ListBox1->disconnect(this);
        ListBox1->selectionModel()->disconnect(this);
        ListBox1->setModel(nullptr);
    }
    // The editors outlive the members their change handlers use.
    for (QPlainTextEdit* editor : {REdit, REdit2})
        if (editor)
            editor->document()->disconnect(this);
}

// ---------------------------------------------------------------------------
// Building the window

void TMainFm::buildEditors() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);

    ListBox1 = new TitleListView(Splitter1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("タイトル一覧"));
    m_model = new TitleListModel(m_document, this);
    m_delegate = new TitleListDelegate(ListBox1);
    ListBox1->setModel(m_model);
    ListBox1->setItemDelegate(m_delegate);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_entries->selecting())
            runGuarded([this] { ListBox1Click(); });
    });
    // A click on the title already selected shows it again.
    connect(ListBox1, &TitleListView::reselected, this,
            [this] { runGuarded([this] { ListBox1Click(); }); });
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos));
    });

    // The three editors fill the same area, one over the other: REdit3 at the bottom,
    // seen only where it is shown while the others change their wrap.
    auto* pane = new QWidget(Splitter1);
    auto* layout = new QGridLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeEditor = [&](const char* name) {
        auto* editor = new QPlainTextEdit(pane);
        editor->setObjectName(QLatin1String(name));
        editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setTabChangesFocus(false);
        QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
        font.setPixelSize(13);
        editor->setFont(font);
        layout->addWidget(editor, 0, 0);
        return editor;
    };
    REdit3 = makeEditor("REdit3");
    REdit3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REdit3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REdit3->hide();
    // Only ever shown for a moment while the wrap changes: no one to read or reach.
    REdit3->setFocusPolicy(Qt::NoFocus);
    QtAccessibility::leaveOut(REdit3);
    REdit = makeEditor("REdit");
    REdit->setAccessibleName(QStringLiteral("本文"));
    REdit2 = makeEditor("REdit2");
    REdit2->setAccessibleName(QStringLiteral("新規入力"));
    {
        QPalette p = REdit2->palette();
        p.setColor(QPalette::Base, Qt::white);
        REdit2->setPalette(p);
    }
    REdit2->hide();
    for (QPlainTextEdit* editor : {REdit, REdit2}) {
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor](const QPoint& pos) {
                    PopupMenu2->popup(editor->viewport()->mapToGlobal(pos));
                });
    }
    for (QWidget* w :
         {static_cast<QWidget*>(ListBox1), ListBox1->viewport(), static_cast<QWidget*>(REdit),
          REdit->viewport(), static_cast<QWidget*>(REdit2), REdit2->viewport()})
        w->installEventFilter(this);

    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(pane);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({177, 418});
    // Screen readers meet the children in stacking order: the list first, as on screen.
    ListBox1->lower();
    setCentralWidget(Splitter1);
}

namespace {

// The accessible name of a control with a caption: the caption without its mnemonic.
QString withoutMnemonic(const QString& caption) {
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    QString shown = caption;
    shown.remove(mnemonic);
    shown.remove(QLatin1Char('&'));
    return shown;
}

void addSeparator(QMenu* menu, const char* name, bool hidden) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    separator->setVisible(!hidden);
}

} // namespace

QMenu* TMainFm::commandMenu(QMenu* TMainFm::* field) {
    QMenu*& menu = this->*field;
    if (menu)
        return menu;
    const CommandTable::Menu& row = CommandTable::menu(field);
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.place) {
    case CommandTable::Menu::Place::MenuBar:
        menu = menuBar()->addMenu(caption);
        break;
    case CommandTable::Menu::Place::Submenu: {
        // A submenu goes into its menu where its first item is built.
        QMenu* parent = commandMenu(row.parent);
        if (row.separatorBefore)
            addSeparator(parent, row.separatorBefore, false);
        menu = parent->addMenu(caption);
        break;
    }
    case CommandTable::Menu::Place::Popup:
        menu = new QMenu(this);
        break;
    }
    menu->setObjectName(QLatin1String(row.name));
    menu->menuAction()->setObjectName(QLatin1String(row.name));
    menu->menuAction()->setStatusTip(QString::fromUtf8(row.hint));
    if (row.onOpen) {
        const CommandTable::Handler onOpen = row.onOpen;
        connect(menu, &QMenu::aboutToShow, this, [this, onOpen] { runCommand(onOpen); });
    }
    return menu;
}

void TMainFm::buildCommands() {
    menuBar()->installEventFilter(this);
    for (const CommandTable::Menu& row : CommandTable::menus())
        if (row.place != CommandTable::Menu::Place::Submenu)
            commandMenu(row.field);

    ToolBar1 = addToolBar(QStringLiteral("ツールバー"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Named for screen readers in so many words: Qt 6.8 no longer reads a tool bar's
    // title as its name.
    ToolBar1->setAccessibleName(QStringLiteral("ツールバー"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setFixedHeight(30);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* leftSpace = new QWidget(ToolBar1);
    leftSpace->setObjectName(QStringLiteral("BtnLeftSpace"));
    leftSpace->setFixedWidth(4);
    ToolBar1->addWidget(leftSpace);

    for (const CommandTable::Command& command : CommandTable::commands()) {
        const CommandTable::Handler handler = command.handler;
        auto run = [this, handler] { runCommand(handler); };

        const CommandTable::MenuItem& item = command.menuItem;
        if (item.field) {
            QMenu* menu = commandMenu(item.menu);
            if (item.separatorBefore)
                addSeparator(menu, item.separatorBefore, command.hidden);
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QLatin1String(item.name));
            action->setStatusTip(QString::fromUtf8(item.hint));
            action->setCheckable(command.checkable);
            action->setChecked(command.checked);
            action->setVisible(!command.hidden);
            connect(action, &QAction::triggered, this, run);
            if (*command.shortcut) {
                // The item shows the key; the window's shortcut below acts on it, so
                // that a disabled item can be refreshed before the key is refused.
                action->setShortcut(QKeySequence(QString::fromUtf8(command.shortcut)));
                action->setShortcutContext(Qt::WidgetShortcut);
                auto* shortcut =
                    new QShortcut(QKeySequence(QString::fromUtf8(command.shortcut)), this);
                connect(shortcut, &QShortcut::activated, this,
                        [this, &command] { runShortcut(command); });
            }
            this->*item.field = action;
        }

        const CommandTable::ToolButton& b = command.button;
        if (b.field) {
            if (b.dividerBefore)
                ToolBar1->addSeparator()->setObjectName(QLatin1String(b.dividerBefore));
            auto* button = new QToolButton(ToolBar1);
            const QString hint = QString::fromUtf8(b.hint);
            const QString caption = QString::fromUtf8(b.caption);
            button->setObjectName(QLatin1String(b.name));
            button->setStatusTip(hint);
            button->setAccessibleName(caption.isEmpty() ? hint : withoutMnemonic(caption));
            button->setAccessibleDescription(hint);
            button->setIcon(ButtonIcons::icon(QString::fromUtf8(b.icon)));
            button->setIconSize(QSize(16, 16));
            if (!caption.isEmpty()) {
                button->setText(caption);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
            button->setFixedSize(b.width, 25);
            button->setAutoRaise(false);
            button->setFocusPolicy(Qt::NoFocus);
            button->installEventFilter(this);
            connect(button, &QToolButton::clicked, this, run);
            ToolBar1->addWidget(button);
            this->*b.field = button;
        }

        const CommandTable::PopupItem& p = command.popupItem;
        if (p.field) {
            QMenu* menu = commandMenu(p.menu);
            if (p.separatorBefore)
                addSeparator(menu, p.separatorBefore, false);
            QAction* action = menu->addAction(QString::fromUtf8(p.caption));
            action->setObjectName(QLatin1String(p.name));
            connect(action, &QAction::triggered, this, run);
            this->*p.field = action;
        }
    }
    M_Bar1 = M_ROpen->findChild<QAction*>(QStringLiteral("M_Bar1"));
    HistMenus = {HistMenu0, HistMenu1, HistMenu2, HistMenu3, HistMenu4,
                 HistMenu5, HistMenu6, HistMenu7, HistMenu8, HistMenu9};
    m_history->setMenu({M_ROpen, M_Bar1, HisMenDelete, HistMenus});
}

void TMainFm::runCommand(CommandTable::Handler handler) {
    runGuarded([this, handler] {
        if (m_commandSpy)
            m_commandSpy(handler);
        else
            (this->*handler)();
    });
}

void TMainFm::runShortcut(const CommandTable::Command& command) {
    if (command.beforeShortcut)
        runCommand(command.beforeShortcut);
    // As from the menu: a disabled item's key does nothing.
    if ((this->*command.menuItem.field)->isEnabled())
        runCommand(command.handler);
}

bool TMainFm::isCommandShortcut(const QKeyEvent* key) const {
    const QKeySequence pressed(key->keyCombination());
    for (const CommandTable::Command& command : CommandTable::commands())
        if (*command.shortcut && QKeySequence(QString::fromUtf8(command.shortcut)) == pressed)
            return true;
    return false;
}

void TMainFm::applyEnabledRules(CommandTable::Refresh refresh) {
    for (const CommandTable::Command& command : CommandTable::commands()) {
        if (command.refresh != refresh || !command.enabled)
            continue;
        const bool enabled = command.enabled(*this);
        if (command.menuItem.field)
            (this->*command.menuItem.field)->setEnabled(enabled);
        if (command.button.field)
            (this->*command.button.field)->setEnabled(enabled);
        if (command.popupItem.field)
            (this->*command.popupItem.field)->setEnabled(enabled);
    }
}

std::array<QToolButton*, 16> TMainFm::toolButtons() const {
    return {B_New,  B_Open,  B_Save, B_ListNew,  B_ListAdd, B_ListCancel, B_ListDel, B_Cut,
            B_Copy, B_Paste, B_Find, B_FindNext, B_Tool,    B_Help,       B_About,   B_Exit};
}

void TMainFm::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setContentsMargins(0, 0, 0, 0);
    // The panels are placed by hand over the whole bar (FormResize), outside the bar's
    // own layout: its margins would push them past the window's edge, and their widths
    // would set the window's minimum width.
    m_panelStrip = new QWidget(StatusBar1);
    m_panelStrip->setObjectName(QStringLiteral("StatusPanels"));
    static const char* const roles[4] = {"ヒント", "位置", "モードと文字数", ""};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(m_panelStrip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // No accessible name of its own: screen readers read the panel's text as its
        // name and hear of every change of it.
        label->setAccessibleDescription(QString::fromUtf8(roles[i]));
        m_panels[static_cast<std::size_t>(i)] = label;
    }
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);
    FormResize();
}

// ---------------------------------------------------------------------------
// Start-up

void TMainFm::FormCreate() {
    LoadSettings();

    if (!m_options.arguments.isEmpty()) {
        // The window comes first: a large file is read in front of it (showEvent), not
        // before anything has appeared.
        m_startupFile = fullPath(m_options.arguments.first());
        EditMode = Mode::Browse;
    } else {
        EditMode = Mode::Add;
    }
    UpdateModeControls();
    if (EditMode == Mode::Add)
        setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));
    m_entries->showSelectionStatus();
}

void TMainFm::openStartupFile(const QString& fileName) {
    std::exception_ptr failure;
    try {
        // What the list shows first is made ready while the rest of the file comes in.
        if (m_options.startupRead)
            ListBox1->prepareFirstTitles(*m_options.startupRead);
        m_files->loadDocument(fileName, m_options.startupRead.get());
        EditMode = Mode::Browse;
    } catch (...) {
        // The window still opens usable: an empty document in add mode.
        failure = std::current_exception();
        EditMode = Mode::Add;
        // A file that is not there yet keeps its name, so that Save creates it. One
        // that is there but could not be read (no permission, a pipe, too large)
        // must never be replaced by the empty document: without a name, Save asks
        // for one.
        if (isFileNotFound(failure))
            m_files->showDocument(fileName, std::nullopt, WindowHost::Shown::Written, std::nullopt);
    }
    if (!FileName.isEmpty())
        SetNameFirstTitle();
    UpdateModeControls();
    if (EditMode == Mode::Add)
        setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));

    m_entries->showSelectionStatus();
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

// Posted once the window is on screen.
const QEvent::Type kStartupEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Posted once start-up is over, behind the drawing of the listed window.
const QEvent::Type kDialogsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Waits for the first exposure of a window, then posts the start-up event to `target`.
class ExposedWatch : public QObject {
public:
    ExposedWatch(QWindow* window, QObject* target) : QObject(window), m_target(target) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            post();
        return false;
    }
    void post() {
        if (m_target)
            QCoreApplication::postEvent(m_target, new QEvent(kStartupEvent));
        m_target = nullptr;
        deleteLater();
    }

private:
    QPointer<QObject> m_target;
};

// A window that is never exposed (started minimised) still gets its file.
constexpr int kExposeWaitMs = 1000;

} // namespace

void TMainFm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_startupScheduled)
        return;
    m_startupScheduled = true;
    // The event comes after the window has been exposed and drawn.
    QWindow* window = windowHandle();
    if (!window || window->isExposed()) {
        QCoreApplication::postEvent(this, new QEvent(kStartupEvent));
        return;
    }
    auto* watch = new ExposedWatch(window, this);
    QTimer::singleShot(kExposeWaitMs, watch, [watch] { watch->post(); });
}

void TMainFm::finishStartup() {
    if (!m_startupFile.isEmpty()) {
        const QString fileName = std::exchange(m_startupFile, QString());
        runGuarded([&] { openStartupFile(fileName); });
    }
    // Taken or not, the early read is over.
    m_options.startupRead.reset();
    m_recovery->startupFinished();
    emit startupFinished();
    // The dialogs take as long to make as a tenth of a 100 MB file takes to read, and
    // none shows before the user asks: they are made after the window has drawn its
    // list (the drawing is posted at low priority too, and came first).
    QCoreApplication::postEvent(this, new QEvent(kDialogsEvent), Qt::LowEventPriority);
}

void TMainFm::FormResize() {
    // Panels 1 and 2 keep their designed widths unless their text needs more; panel 0
    // takes what the others leave, and the last panel ends at the bar's right edge.
    const int barWidth = StatusBar1->width();
    const int height = StatusBar1->height();
    m_panelStrip->setGeometry(0, 0, barWidth, height);
    int widths[4] = {0, kPanelWidths[1], kPanelWidths[2], kPanelWidths[3]};
    for (std::size_t i : {1u, 2u})
        widths[i] = std::max(widths[i], m_panels[i]->sizeHint().width());
    widths[0] = std::max(0, barWidth - widths[1] - widths[2] - widths[3]);
    int x = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        m_panels[i]->setGeometry(x, 0, widths[i], height);
        x += widths[i];
    }
}

void TMainFm::ShowHintText(const QString& hint) {
    setStatusText(0, hint);
}

QString TMainFm::statusText(int panel) const {
    return m_panels[static_cast<std::size_t>(panel)]->text();
}

int TMainFm::statusPanelWidth(int panel) const {
    return m_panels[static_cast<std::size_t>(panel)]->width();
}

QLabel* TMainFm::statusPanel(int panel) const {
    return m_host.statusPanel(panel);
}

void TMainFm::setStatusText(int panel, const QString& text) {
    m_host.setStatusText(panel, text);
}

void TMainFm::makeDialogs() {
    if (SetFm)
        return;
    // Filled from what the settings file gave this window at start-up; nothing the user
    // does can have changed it before the first command that shows one of them.
    SetFm = new TSetFm(m_ui, m_options.settingsFile, appearance(), this);
    AboutFm = new TAboutFm(this);
    SetFm->setPathFm(new TPathFm(SetFm, this));
}

// ---------------------------------------------------------------------------
// Window titles

void TMainFm::SetNameFirstTitle() {
    m_host.showFileTitle(WindowHost::Title::NameFirst, FileName);
}

void TMainFm::SetPathFirstTitle() {
    m_host.showFileTitle(WindowHost::Title::PathFirst, FileName);
}

// ---------------------------------------------------------------------------
// The controls after the mode

void TMainFm::UpdateModeControls() {
    const bool browse = EditMode == Mode::Browse;
    const bool selected = selectedIndex() >= 0;
    applyEnabledRules(CommandTable::Refresh::Mode);
    REdit->setVisible(browse);
    REdit2->setVisible(!browse);
    ListBox1->setEnabled(browse);
    // Typing with no entry selected would be stored nowhere, and into a part of an
    // entry it would not be the entry's text.
    REdit->setReadOnly(!selected || m_entries->browseEditorShowsPart());
}

void TMainFm::M_EditClick() {
    applyEnabledRules(CommandTable::Refresh::EditMenu);
}

// ---------------------------------------------------------------------------
// Events

void TMainFm::runGuarded(const std::function<void()>& handler) {
    m_host.runGuarded(handler);
}

bool TMainFm::event(QEvent* event) {
    if (event->type() == kStartupEvent) {
        finishStartup();
        return true;
    }
    if (event->type() == kDialogsEvent) {
        runGuarded([this] { makeDialogs(); });
        return true;
    }
    // Hints go to panel 0 only; the panels are never covered by a status message.
    if (event->type() == QEvent::StatusTip) {
        ShowHintText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainFm::eventFilter(QObject* watched, QEvent* event) {
    // Two menus share a mnemonic (ファイル(&F) and 検索(&F)): Alt+F opens the first
    // of them every time, as the menu bar of the system does, instead of taking turns.
    if (watched == menuBar() && event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous()) {
            for (QAction* a : menuBar()->actions()) {
                if (a->isVisible() && a->isEnabled() &&
                    QKeySequence::mnemonic(a->text()) == shortcut->key()) {
                    menuBar()->setActiveAction(a);
                    return true;
                }
            }
        }
    }
    if (watched == StatusBar1 && event->type() == QEvent::Resize)
        FormResize();
    // The commands' keys act in the editors and the list too, before their own use of
    // the same keys (an editor copies on Ctrl+C by itself).
    if (event->type() == QEvent::ShortcutOverride &&
        isCommandShortcut(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // Pointing at a control without a hint empties the hint panel.
    if (event->type() == QEvent::Enter && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->statusTip().isEmpty())
        ShowHintText(QString());
    // A read-only editor takes no input-method text either.
    if (event->type() == QEvent::InputMethod && watched == REdit && REdit->isReadOnly())
        return true;
    // Hints reach the user through the status bar alone, never as tool tips.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TMainFm::closeEvent(QCloseEvent* event) {
    // A close that fails part-way (a save that failed) keeps the window open.
    bool close = false;
    runGuarded([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TMainFm::IsModified() const {
    return m_document.IsModified();
}

bool TMainFm::FormClose() {
    if (!m_files->close([this] { SaveFormGeometry(); }))
        return false;
    m_recovery->documentClosed();
    return true;
}

// ---------------------------------------------------------------------------
// Appearance: what start-up or the settings dialog chose, and where the window stands

namespace {

void applyFont(QWidget* widget, const Appearance::Font& font) {
    if (font.family || font.pointSize || font.style)
        widget->setFont(font.over(widget->font()));
}

void applyColors(QWidget* widget, const Appearance::Colors& colors) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Base, colors.back);
    widget->setPalette(palette);
}

Appearance::Colors colorsOf(const QWidget* widget) {
    return {widget->palette().color(QPalette::Text), widget->palette().color(QPalette::Base)};
}

} // namespace

void TMainFm::applyAppearance(const Appearance& appearance) {
    applyFont(ListBox1, appearance.listFont);
    for (QPlainTextEdit* editor : {REdit, REdit2})
        applyFont(editor, appearance.memoFont);
    if (appearance.listColors)
        applyColors(ListBox1, *appearance.listColors);
    if (appearance.memoColors) {
        for (QPlainTextEdit* editor : {REdit, REdit2})
            applyColors(editor, *appearance.memoColors);
        if (appearance.hiddenEditorTakesMemoColors)
            applyColors(REdit3, *appearance.memoColors);
    }
    if (appearance.geometry)
        placeWindow(*appearance.geometry);
    if (appearance.hiraganaOnFocus)
        for (QPlainTextEdit* editor : {REdit, REdit2})
            QtInputMethodMode::apply(editor, *appearance.hiraganaOnFocus);
    if (appearance.flatButtons)
        for (QToolButton* button : toolButtons())
            button->setAutoRaise(*appearance.flatButtons);
    if (appearance.dialogFolder) {
        OpenDialog1.initialDir = *appearance.dialogFolder;
        SaveDialog1.initialDir = *appearance.dialogFolder;
    }
    if (appearance.barTitleMode)
        BarTitleMode = *appearance.barTitleMode;
    if (appearance.title)
        setWindowTitle(*appearance.title);
}

Appearance TMainFm::appearance() const {
    Appearance shown;
    shown.listFont = Appearance::Font::of(ListBox1->font());
    shown.memoFont = Appearance::Font::of(REdit->font());
    shown.listColors = colorsOf(ListBox1);
    shown.memoColors = colorsOf(REdit);
    return shown;
}

StartGeometry TMainFm::shownGeometry() const {
    // Position is the frame's, size the client area's: what placeWindow takes.
    return {.height = height(),
            .width = width(),
            .top = y(),
            .left = x(),
            .splitWidth = ListBox1->width()};
}

void TMainFm::placeWindow(const StartGeometry& geometry) {
    QSize screen;
    if (m_options.screenSize)
        screen = *m_options.screenSize;
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->size();
    // The stored values are kept on the screen they point at (the primary one when they
    // point at none): a window larger than that screen would cost memory and time for
    // nothing, and one above or beside it could not be reached.
    const auto area = [&](QPoint at) {
        if (m_options.screenSize)
            return QRect(QPoint(0, 0), *m_options.screenSize);
        const QScreen* shown = QGuiApplication::screenAt(at);
        if (!shown)
            shown = QGuiApplication::primaryScreen();
        return shown ? shown->availableGeometry() : QRect(QPoint(0, 0), screen);
    };
    const QRect first = area(QPoint(geometry.left.value_or(0), geometry.top.value_or(0)));
    // Position is the frame's (move), size the client area's (resize): exactly what
    // SaveFormGeometry stores, so a window reopens as it was closed.
    resize(std::min(geometry.width, first.width()), std::min(geometry.height, first.height()));
    // Centring uses the size the window really took.
    const int top = geometry.top.value_or(StartGeometry::centred(screen.height(), height()));
    const int left = geometry.left.value_or(StartGeometry::centred(screen.width(), width()));
    const QRect on = area(QPoint(left, top));
    move(std::clamp(left, on.left(), std::max(on.left(), on.right() + 1 - width())),
         std::clamp(top, on.top(), std::max(on.top(), on.bottom() + 1 - height())));
    // The list has no stretch, so the editor pane takes whatever is left.
    const int list = std::clamp(geometry.splitWidth, 0, width());
    const int rest = std::max(1, width() - list - Splitter1->handleWidth());
    Splitter1->setSizes({list, rest});
}
