#include "app/UMain.h"

#include "app/ButtonIcons.h"
#include "editing/EditorText.h"
#include "editing/TitleListDelegate.h"
#include "editing/TitleListModel.h"
#include "platform/QtText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidths[4] = {300, 70, 150, 20};

} // namespace

TMainFm::TMainFm(UiServices& ui, MainFmOptions options, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_options(std::move(options)) {
    setObjectName(QStringLiteral("MainFm"));
    setWindowTitle(QStringLiteral("Folimar"));
    move(192, 108);
    resize(595, 438);
    QFont designFont(QStringLiteral("ＭＳ Ｐゴシック"));
    designFont.setPixelSize(12);
    setFont(designFont);

    buildEditors();
    buildMenus();
    buildPopupMenus();
    buildToolBar();
    buildStatusBar();

    runGuarded([this] { FormCreate(); });
}

TMainFm::~TMainFm() {
    // The list view goes before the model it shows.
    if (ListBox1)
        ListBox1->setModel(nullptr);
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

    ListBox1 = new QListView(Splitter1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    m_model = new TitleListModel(m_document, this);
    m_delegate = new TitleListDelegate(ListBox1);
    ListBox1->setModel(m_model);
    ListBox1->setItemDelegate(m_delegate);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox1->setAccessibleName(QStringLiteral("ListBox1"));
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selecting)
            runGuarded([this] { ListBox1Click(); });
    });
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        runGuarded([this] { M_ListClick(); });
        PopupMenu1->exec(ListBox1->viewport()->mapToGlobal(pos));
    });

    auto* pane = new QWidget(Splitter1);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeEditor = [&](const char* name) {
        auto* editor = new QPlainTextEdit(pane);
        editor->setObjectName(QLatin1String(name));
        editor->setAccessibleName(QLatin1String(name));
        editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        editor->setTabChangesFocus(false);
        QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
        font.setPixelSize(13);
        editor->setFont(font);
        layout->addWidget(editor);
        return editor;
    };
    REdit3 = makeEditor("REdit3");
    REdit3->hide();
    REdit = makeEditor("REdit");
    REdit2 = makeEditor("REdit2");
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
                    PopupMenu2->exec(editor->viewport()->mapToGlobal(pos));
                });
    }
    // Every change of an editor's text goes into the bytes it shows.
    m_browseText = std::make_unique<EditorText>(REdit, m_programChanges);
    m_addText = std::make_unique<EditorText>(REdit2, m_programChanges);
    connect(REdit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                runGuarded([&] { REditChange(position, removed, added); });
            });
    connect(REdit2->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                runGuarded([&] { addEditorChange(position, removed, added); });
            });

    for (QWidget* w : {static_cast<QWidget*>(ListBox1), ListBox1->viewport(),
                       static_cast<QWidget*>(REdit), REdit->viewport(),
                       static_cast<QWidget*>(REdit2), REdit2->viewport()})
        w->installEventFilter(this);

    Splitter1->addWidget(ListBox1);
    Splitter1->addWidget(pane);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({177, 418});
    setCentralWidget(Splitter1);
}

void TMainFm::connectHandler(QAction* action, void (TMainFm::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { runGuarded([this, handler] {
        (this->*handler)();
    }); });
}

QAction* TMainFm::addItem(QMenu* menu, const char* name, const QString& caption,
                          const QString& hint, void (TMainFm::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    if (handler)
        connectHandler(action, handler);
    return action;
}

void TMainFm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->installEventFilter(this);
    // The menu bar's menus and the two submenus of the file menu.
    auto addMenu = [&](const char* name, const QString& caption, QMenu* parent = nullptr) {
        QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };

    M_File = addMenu("M_File", QStringLiteral("ファイル(&F)"));
    connect(M_File, &QMenu::aboutToShow, this, [this] { runGuarded([this] { M_FileClick(); }); });
    M_New = addItem(M_File, "M_New", QStringLiteral("新規作成(&N)"),
                    QStringLiteral("新規にファイルを作成します"), &TMainFm::M_NewClick);
    M_Open = addItem(M_File, "M_Open", QStringLiteral("開く(&O)"),
                     QStringLiteral("既存のファイルを開きます"), &TMainFm::M_OpenClick);
    M_ROpen = addMenu("M_ROpen", QStringLiteral("開き直す"), M_File);
    M_ROpen->menuAction()->setStatusTip(QStringLiteral("過去に開いたファイルを開きます"));
    QAction** hist[10] = {&HistMenu0, &HistMenu1, &HistMenu2, &HistMenu3, &HistMenu4,
                          &HistMenu5, &HistMenu6, &HistMenu7, &HistMenu8, &HistMenu9};
    for (int i = 0; i < 10; ++i) {
        QAction* item = M_ROpen->addAction(QString());
        item->setObjectName(QStringLiteral("HistMenu%1").arg(i));
        item->setVisible(false);
        connect(item, &QAction::triggered, this,
                [this, i] { runGuarded([this, i] { HistMenuClick(i); }); });
        *hist[i] = item;
    }
    M_Bar1 = M_ROpen->addSeparator();
    M_Bar1->setObjectName(QStringLiteral("M_Bar1"));
    M_Bar1->setVisible(false);
    HisMenDelete = addItem(M_ROpen, "HisMenDelete", QStringLiteral("履歴の削除(&D)"), QString(),
                           &TMainFm::HisMenDeleteClick);
    HisMenDelete->setVisible(false);
    M_Save = addItem(M_File, "M_Save", QStringLiteral("上書保存(&S)"),
                     QStringLiteral("上書き保存します"), &TMainFm::M_SaveClick);
    M_SaveAs = addItem(M_File, "M_SaveAs", QStringLiteral("名前を付けて保存(&A)"),
                       QStringLiteral("別名で保存します"), &TMainFm::M_SaveAsClick);
    M_File->addSeparator()->setObjectName(QStringLiteral("N2"));
    M_Ang = addMenu("M_Ang", QStringLiteral("暗号化"), M_File);
    M_AngOpen = addItem(M_Ang, "M_AngOpen", QStringLiteral("暗号化ファイルを開く(&O)"),
                        QStringLiteral("暗号化ファイルを開きます"));
    M_AngSave = addItem(M_Ang, "M_AngSave", QStringLiteral("暗号化して保存(&S)"),
                        QStringLiteral("暗号化して保存します"));
    M_File->addSeparator()->setObjectName(QStringLiteral("N4"));
    M_Exit = addItem(M_File, "M_Exit", QStringLiteral("終了(&X)"),
                     QStringLiteral("Folimarを終了します"), &TMainFm::M_ExitClick);

    M_List = addMenu("M_List", QStringLiteral("リスト(&L)"));
    connect(M_List, &QMenu::aboutToShow, this, [this] { runGuarded([this] { M_ListClick(); }); });
    M_ListNew = addItem(M_List, "M_ListNew", QStringLiteral("リスト追加(&N)"),
                        QStringLiteral("リストを新規に作成します"), &TMainFm::M_ListNewClick);
    M_ListAdd = addItem(M_List, "M_ListAdd", QStringLiteral("リスト格納(&S)"),
                        QStringLiteral("リストへ格納します"), &TMainFm::M_ListAddClick);
    M_ListCancel = addItem(M_List, "M_ListCancel", QStringLiteral("リスト追加取消(&C)"),
                           QStringLiteral("リストの追加を取り消します"), &TMainFm::M_ListCancelClick);
    M_List->addSeparator()->setObjectName(QStringLiteral("N9"));
    M_ListDel = addItem(M_List, "M_ListDel", QStringLiteral("リスト削除(&D)"),
                        QStringLiteral("リストを削除します"), &TMainFm::M_ListDelClick);

    M_Edit = addMenu("M_Edit", QStringLiteral("編集(&E)"));
    M_Cut = addItem(M_Edit, "M_Cut", QStringLiteral("切り取り(&T)"),
                    QStringLiteral("選択範囲の切り取り"));
    M_Cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    M_Copy = addItem(M_Edit, "M_Copy", QStringLiteral("コピー(&C)"),
                     QStringLiteral("選択範囲のコピー"));
    M_Copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    M_Paste = addItem(M_Edit, "M_Paste", QStringLiteral("貼り付け(&P)"), QStringLiteral("貼り付け"));
    M_Paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    M_Edit->addSeparator()->setObjectName(QStringLiteral("N5"));
    M_SellectAll = addItem(M_Edit, "M_SellectAll", QStringLiteral("全て選択(&A)"),
                           QStringLiteral("全て選択します"));

    M_Show = addMenu("M_Show", QStringLiteral("表示(&V)"));
    M_Tool = addItem(M_Show, "M_Tool", QStringLiteral("ツールバー(&B)"),
                     QStringLiteral("ツールバーの表示・非表示"));
    M_Status = addItem(M_Show, "M_Status", QStringLiteral("ステータスバー(&S)"),
                       QStringLiteral("ステータスバーの表示・非表示"));
    M_Show->addSeparator()->setObjectName(QStringLiteral("N11"));
    M_Wordwrap = addItem(M_Show, "M_Wordwrap", QStringLiteral("右端で折り返す(&W)"),
                         QStringLiteral("右端で折り返します"));
    M_StayOnTop = addItem(M_Show, "M_StayOnTop", QStringLiteral("常に手前に表示(&T)"),
                          QStringLiteral("常に手前に表示します"));
    for (QAction* a : {M_Tool, M_Status, M_Wordwrap, M_StayOnTop})
        a->setCheckable(true);
    M_Tool->setChecked(true);
    M_Status->setChecked(true);
    M_Wordwrap->setChecked(true);

    M_Find = addMenu("M_Find", QStringLiteral("検索(&F)"));
    M_FindStart = addItem(M_Find, "M_FindStart", QStringLiteral("文字列検索(&T)"),
                          QStringLiteral("文字列を検索します"));
    M_FindNext = addItem(M_Find, "M_FindNext", QStringLiteral("次を検索(&N)"),
                         QStringLiteral("次を検索します"));
    M_FindNext->setShortcut(QKeySequence(Qt::Key_F3));

    M_Option = addMenu("M_Option", QStringLiteral("オプション(&O)"));
    M_Set = addItem(M_Option, "M_Set", QStringLiteral("設定(&T)"), QStringLiteral("各設定をします"));

    M_Help = addMenu("M_Help", QStringLiteral("ヘルプ(&H)"));
    M_HelpOpen = addItem(M_Help, "M_HelpOpen", QStringLiteral("ヘルプ(&Q)"),
                         QStringLiteral("ヘルプの表示"));
    M_HelpOpen->setShortcut(QKeySequence(Qt::Key_F1));
    M_About = addItem(M_Help, "M_About", QStringLiteral("バージョン情報(&V)"),
                      QStringLiteral("バージョン情報"));

    // Shortcuts work while the menus are closed too.
    for (QAction* a : {M_Cut, M_Copy, M_Paste, M_FindNext, M_HelpOpen})
        addAction(a);
}

void TMainFm::buildPopupMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    P_ListNew = addItem(PopupMenu1, "P_ListNew", QStringLiteral("リスト追加"), QString(),
                        &TMainFm::M_ListNewClick);
    P_ListAdd = addItem(PopupMenu1, "P_ListAdd", QStringLiteral("リスト格納"), QString());
    P_ListAdd->setEnabled(false);
    P_ListCancel = addItem(PopupMenu1, "P_ListCancel", QStringLiteral("リスト追加取消"), QString());
    P_ListCancel->setEnabled(false);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    P_ListDel = addItem(PopupMenu1, "P_ListDel", QStringLiteral("リスト削除"), QString(),
                        &TMainFm::M_ListDelClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    P_Cut = addItem(PopupMenu2, "P_Cut", QStringLiteral("カット"), QString());
    P_Copy = addItem(PopupMenu2, "P_Copy", QStringLiteral("コピー"), QString());
    P_Paste = addItem(PopupMenu2, "P_Paste", QStringLiteral("貼り付け"), QString());
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N3"));
    P_SellectAll = addItem(PopupMenu2, "P_SellectAll", QStringLiteral("全て選択"), QString());
}

QToolButton* TMainFm::addButton(const char* name, const QString& hint, const QString& iconName,
                                void (TMainFm::*handler)()) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setStatusTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
    button->setIcon(ButtonIcons::icon(iconName));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(25, 25);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(this);
    if (handler)
        connect(button, &QToolButton::clicked, this,
                [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    ToolBar1->addWidget(button);
    return button;
}

void TMainFm::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setFixedHeight(30);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    auto space = [&](const char* name, int width) {
        auto* w = new QWidget(ToolBar1);
        w->setObjectName(QLatin1String(name));
        w->setFixedWidth(width);
        ToolBar1->addWidget(w);
    };
    auto divider = [&](const char* name) {
        QAction* a = ToolBar1->addSeparator();
        a->setObjectName(QLatin1String(name));
    };
    space("BtnLeftSpace", 4);
    B_New = addButton("B_New", QStringLiteral("新規にファイルを作成します"), QStringLiteral("new"),
                      &TMainFm::M_NewClick);
    B_Open = addButton("B_Open", QStringLiteral("既存のファイルを開きます"), QStringLiteral("open"),
                       &TMainFm::M_OpenClick);
    B_Save = addButton("B_Save", QStringLiteral("ﾌｧｲﾙを保存する"), QStringLiteral("save"),
                       &TMainFm::M_SaveClick);
    divider("ToolButton1");
    B_ListNew = addButton("B_ListNew", QStringLiteral("リスト追加"), QStringLiteral("listnew"),
                          &TMainFm::M_ListNewClick);
    B_ListAdd = addButton("B_ListAdd", QStringLiteral("リスト格納"), QStringLiteral("listadd"),
                          &TMainFm::M_ListAddClick);
    B_ListCancel = addButton("B_ListCancel", QStringLiteral("リスト追加取消"),
                             QStringLiteral("listcancel"), &TMainFm::M_ListCancelClick);
    B_ListDel = addButton("B_ListDel", QStringLiteral("リスト削除"), QStringLiteral("listdel"),
                          &TMainFm::M_ListDelClick);
    divider("ToolButton2");
    B_Cut = addButton("B_Cut", QStringLiteral("切り取り"), QStringLiteral("cut"), nullptr);
    B_Copy = addButton("B_Copy", QStringLiteral("コピー"), QStringLiteral("copy"), nullptr);
    B_Paste = addButton("B_Paste", QStringLiteral("貼り付け"), QStringLiteral("paste"), nullptr);
    divider("ToolButton3");
    B_Find = addButton("B_Find", QStringLiteral("検索"), QStringLiteral("find"), nullptr);
    B_FindNext = addButton("B_FindNext", QStringLiteral("次を検索　F3キーでも検索できます"),
                           QStringLiteral("findnext"), nullptr);
    divider("ToolButton4");
    B_Tool = addButton("B_Tool", QStringLiteral("設定"), QStringLiteral("settings"), nullptr);
    divider("ToolButton5");
    B_Help = addButton("B_Help", QStringLiteral("ヘルプ"), QStringLiteral("help"), nullptr);
    B_About = addButton("B_About", QStringLiteral("このソフトについて"), QStringLiteral("about"),
                        nullptr);
    divider("BtnSpacer");
    B_Exit = addButton("B_Exit", QStringLiteral("Folimarの終了"), QStringLiteral("exit"),
                       &TMainFm::M_ExitClick);
    B_Exit->setText(QStringLiteral("終了(&X)"));
    B_Exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Exit->setFixedSize(73, 25);
    B_Exit->setAccessibleName(QStringLiteral("終了"));
}

std::array<QToolButton*, 16> TMainFm::toolButtons() const {
    return {B_New,  B_Open,  B_Save,  B_ListNew, B_ListAdd,  B_ListCancel, B_ListDel, B_Cut,
            B_Copy, B_Paste, B_Find,  B_FindNext, B_Tool,    B_Help,       B_About,   B_Exit};
}

void TMainFm::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setContentsMargins(0, 0, 0, 0);
    // The panels are placed by hand (FormResize): a layout would let their fixed
    // widths set the window's minimum width, which panel 0 follows in turn.
    m_panelStrip = new QWidget(StatusBar1);
    m_panelStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panelStrip->setMinimumSize(0, 0);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(m_panelStrip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setAccessibleName(QStringLiteral("StatusPanel%1").arg(i));
        label->resize(kPanelWidths[i], 19);
        m_panels[static_cast<std::size_t>(i)] = label;
    }
    StatusBar1->addWidget(m_panelStrip, 1);
    StatusBar1->installEventFilter(this);
    m_panelStrip->installEventFilter(this);
    setStatusBar(StatusBar1);
}

// ---------------------------------------------------------------------------
// Start-up

void TMainFm::FormCreate() {
    LoadSettings();

    std::exception_ptr failure;
    if (!m_options.arguments.isEmpty()) {
        const QString fileName = fullPath(m_options.arguments.first());
        try {
            loadDocument(fileName);
            EditMode = 0;
        } catch (...) {
            // The window still opens usable: an empty document in add mode, saved to
            // the named file, as its title says.
            failure = std::current_exception();
            FileName = fileName;
            EditMode = 1;
        }
        SetNameFirstTitle();
    } else {
        EditMode = 1;
    }
    UpdateModeControls();
    if (EditMode == 1)
        setStatusText(2, QStringLiteral("ﾃﾞｰﾀ追加ﾓｰﾄﾞ"));

    HistMenus = {HistMenu0, HistMenu1, HistMenu2, HistMenu3, HistMenu4,
                 HistMenu5, HistMenu6, HistMenu7, HistMenu8, HistMenu9};
    setStatusText(1, QStringLiteral("0 / %1").arg(m_document.entryCount()));
    if (failure)
        std::rethrow_exception(failure);
}

void TMainFm::FormResize() {
    const int others = kPanelWidths[1] + kPanelWidths[2] + kPanelWidths[3];
    const int widths[4] = {std::max(0, StatusBar1->width() - others), kPanelWidths[1],
                           kPanelWidths[2], kPanelWidths[3]};
    const int height = m_panelStrip->height();
    int x = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        m_panels[i]->setGeometry(x, 0, widths[i], height);
        x += widths[i];
    }
}

void TMainFm::ShowHintText(const QString& hint) { m_panels[0]->setText(hint); }

QString TMainFm::statusText(int panel) const {
    return m_panels[static_cast<std::size_t>(panel)]->text();
}

int TMainFm::statusPanelWidth(int panel) const {
    return m_panels[static_cast<std::size_t>(panel)]->width();
}

void TMainFm::setStatusText(int panel, const QString& text) {
    m_panels[static_cast<std::size_t>(panel)]->setText(text);
}

// ---------------------------------------------------------------------------
// Window titles

QString TMainFm::fileNamePart(const QString& path) {
#ifdef _WIN32
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('\\')),
                                    path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
#else
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    return path.mid(cut + 1);
}

void TMainFm::SetNameFirstTitle() {
    const QString shown = BarTitleMode == QLatin1String("ShowPath") ? FileName
                                                                    : fileNamePart(FileName);
    setWindowTitle(QStringLiteral("Folimar - ") + shown);
}

void TMainFm::SetPathFirstTitle() {
    const QString shown = BarTitleMode == QLatin1String("HidePath") ? fileNamePart(FileName)
                                                                    : FileName;
    setWindowTitle(QStringLiteral("Folimar - ") + shown);
}

// ---------------------------------------------------------------------------
// Events

void TMainFm::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        m_ui.showError(this, QString::fromUtf8(e.what()));
    } catch (...) {
        m_ui.showError(this, QStringLiteral("予期しないエラーが発生しました"));
    }
}

bool TMainFm::event(QEvent* event) {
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
    if ((watched == StatusBar1 || watched == m_panelStrip) && event->type() == QEvent::Resize)
        FormResize();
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

void TMainFm::M_ExitClick() { close(); }

bool TMainFm::IsModified() const { return m_document.IsModified(); }
