/*
 * Builds the four-page settings dialog, fills it, and turns its fields into settings-file entries
 * and an Appearance. The constructor lays out the pages first; FormCreate then fills the font
 * lists, and FillDialog takes fonts and colours from the shown Appearance and every other option
 * from the settings file. Each button and list pick goes through runGuarded into its handler. A
 * program-made showing centres the dialog, empties the password fields and redraws both previews.
 * OK checks both sizes, writes path, start, font, colour and password entries, builds m_chosen and
 * accepts; every close, by any route, wipes the password fields.
 */
#include "settings/TSetFm.h"

#include "config/FontSettings.h"
#include "config/SettingsKeys.h"
#include "config/StartGeometry.h"
#include "gui/BusyCursor.h"
#include "gui/DesignLayout.h"
#include "gui/HandlerGuard.h"
#include "gui/QtAccessibility.h"
#include "gui/QtFontFallback.h"
#include "gui/QtText.h"
#include "gui/StoredColor.h"
#include "gui/UiServices.h"
#include "gui/WindowPlacement.h"
#include "platform/IniFile.h"
#include "scramble/SavePassword.h"
#include "scramble/Scramble.h"
#include "scramble/SecretBytes.h"
#include "settings/TPathFm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace Keys = SettingsKeys;

// The family the dialog is laid out in; buildPages hands it with size 12 to DesignLayout::font and
// sets the result as the dialog's font before any child exists, so every child inherits it.
const QString kDesignFamily = QStringLiteral("ＭＳ Ｐゴシック");
// The style lists are filled from these four captions, and storedStyle and styleCaption both map
// through the same constants, so a caption edited here stays consistent in both directions.
const QString kRegular = QStringLiteral("標準");
const QString kItalic = QStringLiteral("斜体");
const QString kBold = QStringLiteral("太字");
const QString kBoldItalic = QStringLiteral("太字　斜体");

// The style text stored for a caption of the style lists; nullopt for any other text.
std::optional<std::string_view> storedStyle(const QString& caption) {
    // The comparison is exact: "太字 斜体" typed with an ASCII space instead of the full-width one
    // matches no caption and gives nullopt.
    if (caption == kBold)
        return Keys::Font::styleBold;
    if (caption == kItalic)
        return Keys::Font::styleItalic;
    if (caption == kBoldItalic)
        return Keys::Font::styleBoldItalic;
    if (caption == kRegular)
        return Keys::Font::styleDefault;
    return std::nullopt;
}

// Plain text, so a caption is shown as it stands and never read as rich text.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The widget is created with its parent, so Qt deletes it together with the dialog; the name
// becomes its objectName.
template <class T> T* make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title) {
    auto* box = make<QGroupBox>(parent, name);
    box->setTitle(title);
    return box;
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QStringList& items,
                     const QString& accessibleName) {
    auto* combo = make<QComboBox>(parent, name);
    combo->setEditable(true);
    // Typed text is taken as it stands; it never joins the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setAccessibleName(accessibleName);
    return combo;
}

QLineEdit* makePasswordEdit(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* edit = make<QLineEdit>(parent, name);
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet sets the mask character by its code point, next to the Password echo mode.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setAccessibleName(accessibleName);
    // Screen readers hear "*" for what is typed, never the characters.
    QtAccessibility::maskPasswordChanges();
    return edit;
}

// Empties a password field, overwriting the characters it held first: the text the
// field hands out shares its buffer with the field itself. (A text the program set from
// a constant has no buffer of its own, and holds nothing typed.)
void wipePasswordField(QLineEdit* edit) {
    const QString text = edit->text();
    // A QString built from static data is not mutable, so nothing is wiped for it. The byte count
    // is characters times sizeof(QChar): 5 characters give 10 bytes. The const_cast is needed
    // because constData is read-only.
    if (!text.isEmpty() && text.data_ptr().isMutable())
        SecretBytes::wipeMemory(const_cast<QChar*>(text.constData()),
                                static_cast<std::size_t>(text.size()) * sizeof(QChar));
    // Set, not cleared: setting the text also forgets the field's undo steps.
    edit->setText(QString());
}

// The dynamic-property name under which a preview keeps the font the user chose, apart from the
// possibly smaller font it draws with; chosenFont reads it back.
const char* const kChosenFont = "chosenFont";

// The preview shows the sample whole: a size too large for it is drawn as large as fits.
void showInPreview(QLabel* preview, const QFont& font) {
    // Stored before any shrinking, so chosenFont reports the full size even when the sample is
    // drawn smaller.
    preview->setProperty(kChosenFont, font);
    QFont shown = font;
    const QRect room = preview->contentsRect();
    // Each step cuts the size by 10% with 1 point as the floor; the loop stops once the sample
    // fits both width and height, at 1 point, or after 60 steps. Example: 20 pt becomes 18, then
    // 16.2, then 14.58, and so on until it fits.
    for (int step = 0; step < 60 && shown.pointSizeF() > 1; ++step) {
        const QFontMetrics metrics(shown);
        if (metrics.horizontalAdvance(preview->text()) <= room.width() &&
            metrics.height() <= room.height())
            break;
        shown.setPointSizeF(std::max(1.0, shown.pointSizeF() * 0.9));
    }
    preview->setFont(shown);
}

void setFontFromFields(QLabel* preview, const QComboBox* name, const QComboBox* size,
                       const QComboBox* style) {
    // Starts from the font the preview already stands for, so a field that contributes nothing
    // keeps the value held before. A non-whole size and an unknown style caption are such fields.
    QFont font = TSetFm::chosenFont(preview);
    font.setFamily(name->currentText());
    font = QtFontFallback::withFallback(font);
    // A size that is not a whole number keeps the size the preview has.
    if (const auto points = FontSettings::pointSize(toCp932(size->currentText())))
        font.setPointSize(*points);
    const QString caption = style->currentText();
    if (const auto stored = storedStyle(caption)) {
        // Only the four list captions reach this point. Text typed into a style list that matches
        // none of them leaves bold and italic as they were.
        const auto parsed = FontSettings::style(*stored);
        font.setBold(parsed->bold);
        font.setItalic(parsed->italic);
    }
    showInPreview(preview, font);
}

// The previews fill their own background, so the Window role paints the background and WindowText
// the sample.
void setPanelColors(QLabel* panel, const QColor& text, const QColor& back) {
    QPalette p = panel->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    panel->setPalette(p);
}

// What a preview shows: its whole font and both its colours.
Appearance::Font previewFont(const QLabel* preview) {
    return Appearance::Font::of(TSetFm::chosenFont(preview));
}
// Read back from the palette, which is where setPanelColors and chooseColor keep the colours.
Appearance::Colors previewColors(const QLabel* preview) {
    return {preview->palette().color(QPalette::WindowText),
            preview->palette().color(QPalette::Window)};
}

} // namespace

// buildPages must run before FormCreate: FormCreate and FillDialog fill and set the combo boxes
// and check boxes that buildPages creates.
TSetFm::TSetFm(UiServices& ui, std::filesystem::path settingsFile, const Appearance& shown,
               QWidget* parent)
    : QDialog(parent), m_ui(ui), m_settingsFile(std::move(settingsFile)) {
    setObjectName(QStringLiteral("SetFm"));
    setWindowTitle(QStringLiteral("SetFm"));
    // The caption is the dialog's name in the program; screen readers say what it is.
    setAccessibleName(QStringLiteral("設定"));
    // Sizeable, with the system menu and the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildPages();
    FormCreate(shown);
}

void TSetFm::buildPages() {
    DesignLayout design(this);
    setFont(design.font(kDesignFamily, 12));

    PageControl1 = make<QTabWidget>(this, "PageControl1");
    auto addPage = [&](const char* name, const QString& caption) {
        auto* page = make<QWidget>(PageControl1, name);
        PageControl1->addTab(page, caption);
        // Every page has the same design size, 356 by 228 design units.
        design.setDesignSize(page, {356, 228});
        return page;
    };
    TabSheet1 = addPage("TabSheet1", QStringLiteral("設定１"));
    TabSheet2 = addPage("TabSheet2", QStringLiteral("設定２"));
    TabSheet3 = addPage("TabSheet3", QStringLiteral("フォント"));
    TabSheet4 = addPage("TabSheet4", QStringLiteral("暗号化"));

    // Page 1: start position and functions. The radio buttons lie on the page over the
    // frame (made first, so it stays beneath them) and exclude one another.
    RadioGroup2 = makeGroup(TabSheet1, "RadioGroup2", QStringLiteral("起動位置の設定"));
    RadioGroup1 = makeGroup(TabSheet1, "RadioGroup1", QStringLiteral("機能の設定"));
    Option1 = make<QRadioButton>(TabSheet1, "Option1");
    Option1->setText(QStringLiteral("前回終了時の位置ｻｲｽﾞで起動"));
    Option2 = make<QRadioButton>(TabSheet1, "Option2");
    Option2->setText(QStringLiteral("前回終了時のｻｲｽﾞで中央に起動"));
    Option3 = make<QRadioButton>(TabSheet1, "Option3");
    Option3->setText(QStringLiteral("Folimarデフォルトの位置ｻｲｽﾞで起動"));
    IMECBox = make<QCheckBox>(TabSheet1, "IMECBox");
    IMECBox->setText(QStringLiteral("起動時にIMEをONにする。"));
    BtnCBox = make<QCheckBox>(TabSheet1, "BtnCBox");
    BtnCBox->setText(QStringLiteral("ボタンをフラットにする。"));
    // Positions and sizes are in design units, as in every place call, and are relative to the
    // widget's parent.
    design.place(RadioGroup2, 20, 8, 301, 81);
    design.place(Option1, 32, 24, 225, 17);
    design.place(Option2, 32, 44, 193, 17);
    design.place(Option3, 32, 64, 229, 17);
    design.place(RadioGroup1, 20, 100, 301, 89);
    design.place(IMECBox, 36, 120, 201, 17);
    design.place(BtnCBox, 36, 140, 145, 17);

    // Page 2: default folder and the title bar.
    GroupBox3 = makeGroup(TabSheet2, "GroupBox3", QStringLiteral("標準フォルダの設定"));
    Label14 = makeLabel(GroupBox3, "Label14",
                        QStringLiteral("よく使うフォルダを指定するとファイルを開く時や保存の"));
    Label15 =
        makeLabel(GroupBox3, "Label15", QStringLiteral("ときデフォルトでそのフォルダを開けます。"));
    PathEdit = make<QLineEdit>(GroupBox3, "PathEdit");
    PathEdit->setAccessibleName(QStringLiteral("標準フォルダ"));
    PathBtn = make<QPushButton>(GroupBox3, "PathBtn");
    PathBtn->setText(QStringLiteral("..."));
    PathBtn->setAccessibleName(QStringLiteral("フォルダの指定"));
    GroupBox5 = makeGroup(TabSheet2, "GroupBox5", QStringLiteral("タイトルバーのファイル名表示"));
    Label16 = makeLabel(GroupBox5, "Label16", QString());
    FileCBox = make<QCheckBox>(GroupBox5, "FileCBox");
    FileCBox->setText(QStringLiteral("チェックするとタイトルバーのファイル名よりパスを"));
    FileCBox->setAccessibleName(
        QStringLiteral("チェックするとタイトルバーのファイル名よりパスを表示しません。"));
    Label17 = makeLabel(GroupBox5, "Label17", QStringLiteral("表示しません。"));
    design.place(GroupBox3, 20, 16, 305, 81);
    // Labels are placed by position only and keep their own size.
    design.place(Label14, 12, 16);
    design.place(Label15, 12, 32);
    design.place(PathEdit, 12, 48, 245, 20);
    design.place(PathBtn, 264, 48, 21, 21);
    design.place(GroupBox5, 20, 108, 305, 77);
    design.place(Label16, 16, 16);
    design.place(FileCBox, 16, 28, 277, 17);
    design.place(Label17, 36, 48);

    // Page 3: the fonts and colours of the title list and of the editors.
    const QStringList sizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20"};
    const QStringList styles = {kRegular, kItalic, kBold, kBoldItalic};
    // Holds references to the dialog's member pointers, so the loop below assigns the members
    // themselves, together with their object names. The two entries are the list box frame at left
    // 8 and the memo frame at left 176.
    struct FontGroup {
        QGroupBox*& box;
        const char* boxName;
        QString title;
        int left;
        QLabel*& fontLabel;
        const char* fontLabelName;
        QLabel*& sizeLabel;
        const char* sizeLabelName;
        QLabel*& styleLabel;
        const char* styleLabelName;
        QComboBox*& fontBox;
        const char* fontBoxName;
        QComboBox*& sizeBox;
        const char* sizeBoxName;
        QComboBox*& styleBox;
        const char* styleBoxName;
        QPushButton*& textButton;
        const char* textButtonName;
        QPushButton*& backButton;
        const char* backButtonName;
        QLabel*& preview;
        const char* previewName;
    };
    FontGroup groups[] = {
        {GroupBox2,
         "GroupBox2",
         QStringLiteral("ﾘｽﾄﾎﾞｯｸｽ"),
         8,
         Label1,
         "Label1",
         Label2,
         "Label2",
         Label3,
         "Label3",
         FontCmbBox1,
         "FontCmbBox1",
         SizeCmbBox1,
         "SizeCmbBox1",
         StyleCmbBox1,
         "StyleCmbBox1",
         ListFColor,
         "ListFColor",
         ListBColor,
         "ListBColor",
         ListPnl1,
         "ListPnl1"},
        {GroupBox4,
         "GroupBox4",
         QStringLiteral("ﾒﾓﾎﾞｯｸｽ"),
         176,
         Label4,
         "Label4",
         Label5,
         "Label5",
         Label6,
         "Label6",
         FontCmbBox2,
         "FontCmbBox2",
         SizeCmbBox2,
         "SizeCmbBox2",
         StyleCmbBox2,
         "StyleCmbBox2",
         MemoFColor,
         "MemoFColor",
         MemoBColor,
         "MemoBColor",
         ListPnl2,
         "ListPnl2"},
    };
    for (FontGroup& g : groups) {
        g.box = makeGroup(TabSheet3, g.boxName, g.title);
        g.fontLabel = makeLabel(g.box, g.fontLabelName, QStringLiteral("ﾌｫﾝﾄ"));
        g.sizeLabel = makeLabel(g.box, g.sizeLabelName, QStringLiteral("ｻｲｽﾞ"));
        g.styleLabel = makeLabel(g.box, g.styleLabelName, QStringLiteral("書体"));
        g.fontBox = makeCombo(g.box, g.fontBoxName, {}, g.title + QStringLiteral(" ﾌｫﾝﾄ"));
        g.sizeBox = makeCombo(g.box, g.sizeBoxName, sizes, g.title + QStringLiteral(" ｻｲｽﾞ"));
        g.styleBox = makeCombo(g.box, g.styleBoxName, styles, g.title + QStringLiteral(" 書体"));
        // Each caption label is tied to its combo box as its buddy.
        g.fontLabel->setBuddy(g.fontBox);
        g.sizeLabel->setBuddy(g.sizeBox);
        g.styleLabel->setBuddy(g.styleBox);
        g.textButton = make<QPushButton>(g.box, g.textButtonName);
        g.textButton->setText(QStringLiteral("文字色"));
        g.textButton->setAccessibleName(g.title + QStringLiteral(" 文字色"));
        g.backButton = make<QPushButton>(g.box, g.backButtonName);
        g.backButton->setText(QStringLiteral("背景色"));
        g.backButton->setAccessibleName(g.title + QStringLiteral(" 背景色"));
        g.preview = makeLabel(g.box, g.previewName, QStringLiteral("あ　い　う　え　お"));
        g.preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        g.preview->setAlignment(Qt::AlignCenter);
        g.preview->setAutoFillBackground(true);
        // Black on white until FillDialog puts in the shown colours, and it does so only for
        // colours that are present.
        setPanelColors(g.preview, Qt::black, Qt::white);
        design.place(g.box, g.left, 8, 161, 181);
        design.place(g.fontLabel, 12, 20);
        design.place(g.sizeLabel, 12, 48);
        design.place(g.styleLabel, 12, 76);
        design.place(g.fontBox, 44, 16, 105, 20);
        design.place(g.sizeBox, 44, 44, 45, 20);
        design.place(g.styleBox, 44, 72, 105, 20);
        design.place(g.textButton, 16, 100, 61, 17);
        design.place(g.backButton, 80, 100, 61, 17);
        design.place(g.preview, 12, 124, 137, 45);
    }
    // Below each frame: the family its preview is really drawn with. The text comes with
    // the preview, after the places are worked out, so a long name never widens them.
    FontInUse1 = makeLabel(TabSheet3, "FontInUse1", QString());
    FontInUse2 = makeLabel(TabSheet3, "FontInUse2", QString());
    design.place(FontInUse1, 12, 192, 157, 15);
    design.place(FontInUse2, 180, 192, 157, 15);

    // Page 4: the password.
    GroupBox1 = makeGroup(TabSheet4, "GroupBox1", QStringLiteral("暗号化復元パスワード"));
    Label7 = makeLabel(GroupBox1, "Label7",
                       QStringLiteral("暗号化ファイルを復元するためのパスワードを設定します。"));
    Label10 = makeLabel(GroupBox1, "Label10",
                        QStringLiteral("パスワードを設定しないと暗号化ファイルは見れません。"));
    Label12 = makeLabel(GroupBox1, "Label12",
                        QStringLiteral("現在、パスワードを設定してなければ現在のパスワードは"));
    Label13 =
        makeLabel(GroupBox1, "Label13", QStringLiteral("空白にしてOKボタンを押下してください。"));
    Label8 = makeLabel(GroupBox1, "Label8", QStringLiteral("現在のパスワード入力"));
    // Each password field takes its label's text as its accessible name.
    Edit1 = makePasswordEdit(GroupBox1, "Edit1", Label8->text());
    Label9 = makeLabel(GroupBox1, "Label9", QStringLiteral("新しいパスワード"));
    Edit2 = makePasswordEdit(GroupBox1, "Edit2", Label9->text());
    Label11 = makeLabel(GroupBox1, "Label11", QStringLiteral("新しいパスワード再入力"));
    Edit3 = makePasswordEdit(GroupBox1, "Edit3", Label11->text());
    Label8->setBuddy(Edit1);
    Label9->setBuddy(Edit2);
    Label11->setBuddy(Edit3);
    // What scrambling is, below the fields, in one sentence.
    Label18 = makeLabel(TabSheet4, "Label18",
                        QString::fromUtf8(scrambleIsNoEncryption.data(),
                                          static_cast<qsizetype>(scrambleIsNoEncryption.size())));
    // Wraps so the sentence fits the two-line box, 321 by 30 design units, placed below the frame.
    Label18->setWordWrap(true);
    design.place(GroupBox1, 12, 8, 321, 177);
    design.place(Label7, 16, 20);
    design.place(Label10, 16, 36);
    design.place(Label12, 16, 52);
    design.place(Label13, 16, 68);
    design.place(Label8, 20, 100);
    design.place(Edit1, 168, 96, 113, 20);
    design.place(Label9, 20, 124);
    design.place(Edit2, 168, 120, 113, 20);
    design.place(Label11, 20, 148);
    design.place(Edit3, 168, 144, 113, 20);
    design.place(Label18, 12, 190, 321, 30);

    // The buttons below the pages. Neither is pressed by Enter.
    Panel3 = make<QWidget>(this, "Panel3");
    OKBtn = make<QPushButton>(Panel3, "OKBtn");
    OKBtn->setText(QStringLiteral("OK (&Y)"));
    EndBtn = make<QPushButton>(Panel3, "EndBtn");
    EndBtn->setText(QStringLiteral("Cancel(&C)"));
    // With autoDefault and default off, Enter in a field never presses OK, so it never writes the
    // settings by accident.
    for (QPushButton* b : {OKBtn, EndBtn}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    design.setDesignSize(Panel3, {364, 44});
    design.place(OKBtn, 92, 8, 75, 25);
    design.place(EndBtn, 188, 8, 75, 25);

    design.apply();

    // Each page is at least as large as what lies on it, so the window never cuts it.
    const int room = design.scaled(8);
    // Example: if the children reach as far right as x 340 and as far down as y 200, with room 8
    // the page's minimum becomes 348 by 208.
    for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        page->setMinimumSize(page->childrenRect().bottomRight().x() + room,
                             page->childrenRect().bottomRight().y() + room);
    // The button panel never gets shorter than 44 design units, nor shorter than its buttons plus
    // the margin.
    Panel3->setFixedHeight(std::max(design.scaled(44), Panel3->childrenRect().bottom() + room));
    Panel3->setMinimumWidth(Panel3->childrenRect().right() + room);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tab control takes every extra pixel (stretch 1), while the panel keeps its fixed height.
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel3);
    PageControl1->setCurrentWidget(TabSheet1);
    // The design size of 364 by 299, scaled, but never less than the layout's minimum size hint.
    resize(design.scaled(QSize(364, 299)).expandedTo(minimumSizeHint()));

    // Every handler runs through runGuarded rather than being connected directly.
    connect(OKBtn, &QPushButton::clicked, this, [this] { runGuarded(&TSetFm::OKBtnClick); });
    connect(EndBtn, &QPushButton::clicked, this, [this] { runGuarded(&TSetFm::EndBtnClick); });
    connect(PathBtn, &QPushButton::clicked, this, [this] { runGuarded(&TSetFm::PathBtnClick); });
    connect(ListFColor, &QPushButton::clicked, this,
            [this] { runGuarded(&TSetFm::ListFColorClick); });
    connect(ListBColor, &QPushButton::clicked, this,
            [this] { runGuarded(&TSetFm::ListBColorClick); });
    connect(MemoFColor, &QPushButton::clicked, this,
            [this] { runGuarded(&TSetFm::MemoFColorClick); });
    connect(MemoBColor, &QPushButton::clicked, this,
            [this] { runGuarded(&TSetFm::MemoBColorClick); });
    // Picking an item updates the preview; typing into a field does not.
    for (QComboBox* combo :
         {FontCmbBox1, SizeCmbBox1, StyleCmbBox1, FontCmbBox2, SizeCmbBox2, StyleCmbBox2})
        connect(combo, &QComboBox::activated, this,
                [this] { runGuarded(&TSetFm::FontCmbBox1Click); });
}

// Every handler reaches its member function through here, with m_ui and the parent window handed
// to HandlerGuard::run along with the call.
void TSetFm::runGuarded(void (TSetFm::*handler)()) {
    HandlerGuard::run(m_ui, parentWidget(), [this, handler] { (this->*handler)(); });
}

void TSetFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a showing made by the program recentres the dialog, wipes the fields and redraws the
    // previews.
    if (!event->spontaneous())
        runGuarded(&TSetFm::FormShow);
}

// ---------------------------------------------------------------------------
// Handlers

void TSetFm::FormCreate(const Appearance& shown) {
    // A family that several foundries make is listed once, by its own name.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    QStringList families;
    // Private families are skipped, and a trailing foundry in brackets is cut off: "Sans
    // [Foundry]" becomes "Sans".
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << QString(family).remove(foundry);
    // Sorted without regard to case, but removeDuplicates drops only exact copies, so two names
    // that differ only in case both stay.
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    families.removeDuplicates();
    for (QComboBox* combo : {FontCmbBox1, FontCmbBox2})
        combo->addItems(families);
    // Runs after the lists are filled, so a shown family that is listed becomes the current item
    // rather than mere typed text.
    FillDialog(shown);
}

void TSetFm::FormShow() {
    // The dialog is centred only when it has a parent.
    if (parentWidget())
        WindowPlacement::centreOn(parentWidget(), this);
    wipePasswordFields();
    UpdatePreview();
}

void TSetFm::OKBtnClick() {
    // Runs before anything is written, so a bad size leaves the settings file untouched.
    if (!sizesAreWhole())
        return;
    // The writes come before ApplySettings, which opens the settings file again to work out the
    // start geometry.
    SavePathOptions();
    SaveStartOptions();
    SaveFontOptions();
    SaveColorOptions();
    // A password message is shown, but the dialog still applies the settings and closes.
    SavePassword();
    ApplySettings();
    accept();
}

void TSetFm::EndBtnClick() {
    reject();
}

void TSetFm::done(int result) {
    // However the dialog closes (OK, Cancel, the close box, Escape), no password stays
    // in it until the next showing.
    wipePasswordFields();
    QDialog::done(result);
}

void TSetFm::wipePasswordFields() {
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        wipePasswordField(edit);
}

// All six font, size and style lists call this on a pick.
void TSetFm::FontCmbBox1Click() {
    UpdatePreview();
}

void TSetFm::ListFColorClick() {
    chooseColor(ListPnl1, QPalette::WindowText);
}
void TSetFm::ListBColorClick() {
    chooseColor(ListPnl1, QPalette::Window);
}
void TSetFm::MemoFColorClick() {
    chooseColor(ListPnl2, QPalette::WindowText);
}
void TSetFm::MemoBColorClick() {
    chooseColor(ListPnl2, QPalette::Window);
}

// Cancelling the chooser changes neither the panel nor m_lastColor. A confirmed colour becomes the
// chooser's start for any panel and either role.
void TSetFm::chooseColor(QLabel* panel, QPalette::ColorRole role) {
    const auto chosen = m_ui.chooseColor(this, m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    QPalette p = panel->palette();
    p.setColor(role, *chosen);
    panel->setPalette(p);
}

void TSetFm::PathBtnClick() {
    // Nothing happens without a picker. Only the picker's OK replaces the path text.
    if (m_pathFm && m_ui.execDialog(*m_pathFm) == QDialog::Accepted)
        PathEdit->setText(m_pathFm->chosenFolder());
}

// ---------------------------------------------------------------------------
// Filling, preview, OK

QFont TSetFm::chosenFont(const QLabel* preview) {
    // Before the first showInPreview the property is unset, and the label's own font stands in.
    const QVariant chosen = preview->property(kChosenFont);
    return chosen.isValid() ? chosen.value<QFont>() : preview->font();
}

// Bold together with italic takes precedence over either one alone; neither gives the regular
// caption.
QString TSetFm::styleCaption(bool bold, bool italic) {
    if (bold && italic)
        return kBoldItalic;
    if (bold)
        return kBold;
    if (italic)
        return kItalic;
    return kRegular;
}

void TSetFm::FillDialog(const Appearance& shown) {
    // What the window shows is whole: every part is there.
    auto showFont = [](const Appearance::Font& font, QComboBox* name, QComboBox* size,
                       QComboBox* style) {
        // A missing family or size shows as empty text.
        name->setCurrentText(font.family.value_or(QString()));
        size->setCurrentText(font.pointSize ? QString::number(*font.pointSize) : QString());
        // A missing style shows the caption of a default-constructed Style.
        const FontSettings::Style parts = font.style.value_or(FontSettings::Style{});
        style->setCurrentText(styleCaption(parts.bold, parts.italic));
    };
    showFont(shown.listFont, FontCmbBox1, SizeCmbBox1, StyleCmbBox1);
    showFont(shown.memoFont, FontCmbBox2, SizeCmbBox2, StyleCmbBox2);
    // Missing colours leave the black on white set by buildPages.
    for (auto [panel, colors] :
         {std::pair{ListPnl1, shown.listColors}, std::pair{ListPnl2, shown.memoColors}})
        if (colors)
            setPanelColors(panel, colors->text, colors->back);

    const IniFile settings(m_settingsFile);
    // A stored value matching none of the three options leaves all three buttons unchecked;
    // SaveStartOptions then writes no start style, and ApplySettings sets no geometry.
    const std::string start = settings.readString(Keys::Form::section, Keys::Form::startStyle,
                                                  Keys::Form::startStyleDialogDefault);
    Option1->setChecked(start == Keys::Form::startOption1);
    Option2->setChecked(start == Keys::Form::startOption2);
    Option3->setChecked(start == Keys::Form::startOption3);
    // Only the exact on-values check these boxes; anything else counts as off.
    IMECBox->setChecked(settings.readString(Keys::Option::section, Keys::Option::imeUse,
                                            Keys::Option::imeUseDefault) == Keys::Option::imeOn);
    BtnCBox->setChecked(settings.readString(Keys::Option::section, Keys::Option::btnFlat,
                                            Keys::Option::btnFlatDefault) == Keys::Option::flatOn);
    // The folder is stored as CP932 text and decoded here.
    PathEdit->setText(fromCp932(settings.readString(Keys::Option::section, Keys::Option::pathName,
                                                    Keys::Option::pathNameDefault)));
    FileCBox->setChecked(settings.readString(Keys::Option::section, Keys::Option::barTitle,
                                             Keys::Option::barTitleDefault) ==
                         Keys::Option::hidePath);
}

// Both previews are set first, so each in-use label describes the font its preview now holds.
void TSetFm::UpdatePreview() {
    setFontFromFields(ListPnl1, FontCmbBox1, SizeCmbBox1, StyleCmbBox1);
    setFontFromFields(ListPnl2, FontCmbBox2, SizeCmbBox2, StyleCmbBox2);
    for (auto [preview, label] : {std::pair{ListPnl1, FontInUse1}, std::pair{ListPnl2, FontInUse2}})
        label->setText(QStringLiteral("表示: ") + QtFontFallback::familyInUse(chosenFont(preview)));
}

// The first size that is not whole stops the check. Its page is shown, its box gets the focus, and
// its text is selected; "10.5" fails this way, as does any number outside the allowed range.
bool TSetFm::sizesAreWhole() {
    for (QComboBox* size : {SizeCmbBox1, SizeCmbBox2}) {
        if (FontSettings::pointSize(toCp932(size->currentText())))
            continue;
        m_ui.showMessage(
            this, QStringLiteral("フォントのサイズには%1から%2までの整数を入力してください。")
                      .arg(FontSettings::minPointSize)
                      .arg(FontSettings::maxPointSize));
        PageControl1->setCurrentWidget(TabSheet3);
        size->setFocus();
        size->lineEdit()->selectAll();
        return false;
    }
    return true;
}

void TSetFm::SavePathOptions() {
    IniFile settings(m_settingsFile);
    // The folder is written as CP932, the encoding FillDialog reads it back with.
    settings.writeString(Keys::Option::section, Keys::Option::pathName, toCp932(PathEdit->text()));
    settings.writeString(Keys::Option::section, Keys::Option::barTitle,
                         FileCBox->isChecked() ? Keys::Option::hidePath : Keys::Option::showPath);
}

void TSetFm::SaveStartOptions() {
    IniFile settings(m_settingsFile);
    // With no option checked, the start style entry is left untouched.
    if (Option1->isChecked())
        settings.writeString(Keys::Form::section, Keys::Form::startStyle, Keys::Form::startOption1);
    else if (Option2->isChecked())
        settings.writeString(Keys::Form::section, Keys::Form::startStyle, Keys::Form::startOption2);
    else if (Option3->isChecked())
        settings.writeString(Keys::Form::section, Keys::Form::startStyle, Keys::Form::startOption3);
    settings.writeString(Keys::Option::section, Keys::Option::imeUse,
                         IMECBox->isChecked() ? Keys::Option::imeOn : Keys::Option::imeOff);
    settings.writeString(Keys::Option::section, Keys::Option::btnFlat,
                         BtnCBox->isChecked() ? Keys::Option::flatOn : Keys::Option::flatOff);
}

void TSetFm::SaveFontOptions() {
    IniFile settings(m_settingsFile);
    auto save = [&](std::string_view fontKey, std::string_view sizeKey, std::string_view styleKey,
                    const QComboBox* name, const QComboBox* size, const QComboBox* style) {
        settings.writeString(Keys::Font::section, fontKey, toCp932(name->currentText()));
        // The size is written as typed text, which sizesAreWhole has already accepted; a style
        // caption outside the list writes nothing.
        settings.writeString(Keys::Font::section, sizeKey, toCp932(size->currentText()));
        // A style the list does not hold is not written.
        if (const auto stored = storedStyle(style->currentText()))
            settings.writeString(Keys::Font::section, styleKey, *stored);
    };
    save(Keys::Font::listFont, Keys::Font::listSize, Keys::Font::listStyle, FontCmbBox1,
         SizeCmbBox1, StyleCmbBox1);
    save(Keys::Font::memoFont, Keys::Font::memoSize, Keys::Font::memoStyle, FontCmbBox2,
         SizeCmbBox2, StyleCmbBox2);
}

// The four colours are stored as integers through StoredColor, in both previews' text and
// background roles.
void TSetFm::SaveColorOptions() {
    IniFile settings(m_settingsFile);
    const QPalette list = ListPnl1->palette();
    const QPalette memo = ListPnl2->palette();
    settings.writeInteger(Keys::Font::section, Keys::Font::listFontColor,
                          StoredColor::fromColor(list.color(QPalette::WindowText)));
    settings.writeInteger(Keys::Font::section, Keys::Font::listBackColor,
                          StoredColor::fromColor(list.color(QPalette::Window)));
    settings.writeInteger(Keys::Font::section, Keys::Font::memoFontColor,
                          StoredColor::fromColor(memo.color(QPalette::WindowText)));
    settings.writeInteger(Keys::Font::section, Keys::Font::memoBackColor,
                          StoredColor::fromColor(memo.color(QPalette::Window)));
}

void TSetFm::SavePassword() {
    // Converted into local strings before the fields are wiped.
    std::string current = toCp932(Edit1->text());
    std::string fresh = toCp932(Edit2->text());
    std::string again = toCp932(Edit3->text());
    const PasswordFields fields{SecretBytes::takeFrom(current), SecretBytes::takeFrom(fresh),
                                SecretBytes::takeFrom(again)};
    // Read once; the fields need not hold them any longer.
    wipePasswordFields();
    SavePasswordResult result;
    {
        // The verifier takes a noticeable moment to compute.
        BusyCursor busy;
        // The leading :: selects the free function; without it, name lookup would find this member
        // of the same name.
        result = ::SavePassword(fields, m_settingsFile);
    }
    // An empty message means nothing is shown.
    if (!result.message.empty())
        m_ui.showMessage(this, QString::fromUtf8(result.message.data(),
                                                 static_cast<qsizetype>(result.message.size())));
}

void TSetFm::ApplySettings() {
    Appearance chosen;
    // The fonts as the fields show them, typed or picked.
    UpdatePreview();
    chosen.listFont = previewFont(ListPnl1);
    chosen.memoFont = previewFont(ListPnl2);
    chosen.listColors = previewColors(ListPnl1);
    chosen.memoColors = previewColors(ListPnl2);

    // The dialog's own title rule: by the check box, leaving the window's title option
    // alone.
    chosen.title = QStringLiteral("Folimar - ") +
                   shownName(FileCBox->isChecked() ? fileNamePart(m_documentName) : m_documentName);
    setWindowTitle(*chosen.title);

    const IniFile settings(m_settingsFile);
    // The geometry is set only when one of the three options is checked; otherwise it stays unset.
    if (Option1->isChecked())
        chosen.geometry = StartGeometry::forStartStyle(settings, Keys::Form::startOption1);
    else if (Option2->isChecked())
        chosen.geometry = StartGeometry::forStartStyle(settings, Keys::Form::startOption2);
    else if (Option3->isChecked())
        chosen.geometry = StartGeometry::forStartStyle(settings, Keys::Form::startOption3);

    chosen.hiraganaOnFocus = IMECBox->isChecked();
    chosen.flatButtons = BtnCBox->isChecked();
    // An emptied folder leaves the file dialogs where they were until the next start.
    if (!PathEdit->text().isEmpty())
        chosen.dialogFolder = PathEdit->text();
    // The whole Appearance is replaced, so any part not set above stays at its default value.
    m_chosen = std::move(chosen);
}
