/*
 * A folder picker dialog. The list shows the chain from the root down to the current folder,
 * indented by depth, followed by that folder's subfolders. The combo lists the roots of mounted
 * volumes, and a label shows the current path shortened to fit. enterFolder is the one step that
 * every move goes through: activating a list item, choosing a drive, and each showing of the
 * dialog. It settles on a folder that exists, remembers it for its drive, selects that drive,
 * refills the list and updates the label. m_directory keeps the folder between showings. OK stores
 * it with native separators as the chosen folder.
 */
#include "settings/TPathFm.h"

#include "gui/DesignLayout.h"
#include "gui/WindowPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The path role holds the item's absolute folder; the level role holds its depth, which the
// delegate uses for indenting.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Indents each folder by its depth, so the list reads as a path down and its branches.
class FolderDelegate : public QStyledItemDelegate {
public:
    // Indent per level and minimum item height in pixels; the constructor passes them already
    // scaled for DPI.
    FolderDelegate(int indent, int itemHeight, QObject* parent)
        : QStyledItemDelegate(parent), m_indent(indent), m_itemHeight(itemHeight) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted = option;
        // The row's rect starts level × indent further right, so level 2 with an indent of 10 is
        // drawn 20 pixels in.
        shifted.rect.setLeft(shifted.rect.left() + index.data(kLevelRole).toInt() * m_indent);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint grows by the same shift so scrolling reaches the indented text, and no row is
        // lower than m_itemHeight.
        size.setWidth(size.width() + index.data(kLevelRole).toInt() * m_indent);
        size.setHeight(std::max(size.height(), m_itemHeight));
        return size;
    }

private:
    int m_indent;
    int m_itemHeight;
};

// Relative paths are resolved against the current directory, then "." and ".." are removed and
// separators become '/'.
QString cleanFolder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

bool sameFolder(const QString& a, const QString& b) {
#ifdef _WIN32
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

// `folder` lies on the drive mounted at `root`.
bool onDrive(const QString& folder, QString root) {
    // A trailing '/' on both sides stops sibling matches: "/mnt/data2/" does not start with
    // "/mnt/data/", and the root "/" matches every absolute folder.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString within = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
#ifdef _WIN32
    return within.startsWith(root, Qt::CaseInsensitive);
#else
    return within.startsWith(root);
#endif
}

} // namespace

// m_mainWindow is only used to centre the dialog on each showing, and may differ from the parent.
TPathFm::TPathFm(QWidget* parent, QWidget* mainWindow) : QDialog(parent), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("PathFm"));
    setWindowTitle(QStringLiteral("PathFm"));
    // The caption is the dialog's name in the program; screen readers say what it is.
    setAccessibleName(QStringLiteral("標準フォルダの選択"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (parent)
        setFont(parent->font());
    DesignLayout design(this);

    Label1 = new QLabel(QStringLiteral("パスの指定"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setAccessibleName(Label1->text());
    DirectoryListBox1->setUniformItemSizes(true);
    // Indent of 10 and row height of 16 design pixels, scaled like the rest of the layout.
    DirectoryListBox1->setItemDelegate(new FolderDelegate(static_cast<int>(10 * design.dpiScale()),
                                                          static_cast<int>(16 * design.dpiScale()),
                                                          DirectoryListBox1));
    Label1->setBuddy(DirectoryListBox1);
    Label2 = new QLabel(QStringLiteral("ドライブの指定"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setAccessibleName(Label2->text());
    Label2->setBuddy(DriveComboBox1);
    OKBtn = new QPushButton(QStringLiteral("OK (&Y)"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ (&N)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Enter in the list opens a folder; it never presses a button.
    for (QPushButton* b : {OKBtn, CancelBtn})
        b->setAutoDefault(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);

    // The design's client size; scaled below, it is the least size the dialog gets.
    const QSize client(236, 268);
    design.setDesignSize(this, client);
    design.place(Label1, 20, 8);
    design.place(DirectoryListBox1, 20, 20, 193, 161);
    design.place(Label2, 20, 188);
    design.place(DriveComboBox1, 20, 200, 193, 18);
    design.place(OKBtn, 36, 232, 75, 25);
    design.place(CancelBtn, 124, 232, 75, 25);
    design.place(Label3, 4, 256, 229, 12);
    design.apply();
    // A caption taller than the design's 12 pixels pushes the list below it down.
    for (auto [caption, list] :
         {std::pair<QWidget*, QWidget*>{Label1, DirectoryListBox1}, {Label2, DriveComboBox1}})
        if (list->y() <= caption->geometry().bottom())
            list->move(list->x(), caption->geometry().bottom() + 1);
    // Taken after the captions may have pushed widgets down, so the fixed size grows to hold any
    // child that reaches past the scaled design size.
    const QRect used = childrenRect();
    setFixedSize(design.scaled(client).expandedTo(QSize(used.right() + 1, used.bottom() + 1)));

    setTabOrder(DriveComboBox1, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(DirectoryListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openItem(DirectoryListBox1->row(item)); });
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) { chooseDrive(index); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    // The lists are filled at each showing (FormShow); until then the picker only
    // keeps the folder it starts in, so that making it reads no folder and no drive.
    m_directory = cleanFolder(QDir::currentPath());
}

void TPathFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events that the window system sends on its own do not refill the lists or move the
    // dialog.
    if (!event->spontaneous())
        FormShow();
}

void TPathFm::FormShow() {
    if (m_mainWindow)
        WindowPlacement::centreOn(m_mainWindow, this);
    // Drives come and go between showings; the folder may have gone too.
    fillDriveList();
    enterFolder(m_directory);
    DirectoryListBox1->setFocus();
}

void TPathFm::OKBtnClick() {
    // Only the folder shown at the moment of OK becomes the choice; Cancel leaves m_chosenFolder
    // untouched.
    m_chosenFolder = QDir::toNativeSeparators(m_directory);
    accept();
}

void TPathFm::CancelBtnClick() {
    reject();
}

void TPathFm::enterFolder(const QString& folder) {
    // Empty means the current directory; a folder that is gone climbs to its nearest existing
    // parent or to the root, so "/a/b/gone" with "/a/b" present gives "/a/b".
    QString current = cleanFolder(folder.isEmpty() ? QDir::currentPath() : folder);
    while (!QFileInfo(current).isDir() && !QDir(current).isRoot())
        current = QFileInfo(current).absolutePath();
    m_directory = current;
    // When no drive holds the folder, nothing is remembered and the combo's selection stays as it
    // was.
    const int drive = driveIndexOf(current);
    if (drive >= 0) {
        m_driveFolders.insert(DriveComboBox1->itemData(drive).toString(), current);
        DriveComboBox1->setCurrentIndex(drive);
    }
    fillDirectoryList();
    const QString shown = QDir::toNativeSeparators(current);
    // The label gets a text that fits its width; the accessible name and tooltip keep the full
    // path.
    Label3->setText(shortenedPath(shown, Label3->fontMetrics(), Label3->width()));
    Label3->setAccessibleName(shown);
    Label3->setToolTip(shown);
}

void TPathFm::openItem(int row) {
    const QListWidgetItem* item = DirectoryListBox1->item(row);
    if (item)
        enterFolder(item->data(kPathRole).toString());
}

void TPathFm::chooseDrive(int index) {
    // Guards against an index outside the combo's items.
    if (index < 0 || index >= DriveComboBox1->count())
        return;
    const QString root = DriveComboBox1->itemData(index).toString();
    // A drive not entered before opens at its root.
    enterFolder(m_driveFolders.value(root, root));
}

void TPathFm::fillDirectoryList() {
    DirectoryListBox1->clear();
    // Parents are prepended while climbing, so "/home/u" gives the chain "/", "/home", "/home/u",
    // root first.
    QStringList chain{m_directory};
    QDir up(m_directory);
    // Stops at the root, or earlier if cdUp fails.
    while (!up.isRoot() && up.cdUp())
        chain.prepend(up.absolutePath());

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& path, int level, const QIcon& icon) {
        const QString name =
            QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(icon, name, DirectoryListBox1);
        item->setData(kPathRole, path);
        item->setData(kLevelRole, level);
        item->setToolTip(QDir::toNativeSeparators(path));
        return item;
    };
    int level = 0;
    QListWidgetItem* current = nullptr;
    // Each step down the chain is one level deeper, and current ends on the folder itself.
    for (const QString& path : chain)
        current = add(path, level++, open);
    const QStringList children = QDir(m_directory)
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // The subfolders sit one level below the folder, sorted by name ignoring case and following
    // the locale.
    for (const QString& child : children)
        add(QDir(m_directory).filePath(child), level, closed);
    DirectoryListBox1->setCurrentItem(current);
    DirectoryListBox1->scrollToItem(current);
}

void TPathFm::fillDriveList() {
    DriveComboBox1->clear();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    // Sorted by root path ignoring case, so the combo's order does not depend on the order the
    // volumes are reported in.
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return QString::compare(a.rootPath(), b.rootPath(), Qt::CaseInsensitive) < 0;
    });
    for (const QStorageInfo& volume : volumes) {
        // Volumes that are invalid or not ready, or whose root is not a folder, are left out.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = cleanFolder(volume.rootPath());
        // A root reported by more than one volume is listed once.
        if (DriveComboBox1->findData(root) >= 0)
            continue;
        QString text = QDir::toNativeSeparators(root);
        if (!volume.name().isEmpty())
            text += QStringLiteral(" [%1]").arg(volume.name());
        DriveComboBox1->addItem(text, root);
    }
    // The root of the folder shown is a drive even where no volume reports it.
    const QString root =
        cleanFolder(QDir(m_directory.isEmpty() ? QDir::currentPath() : m_directory).rootPath());
    // The current folder's own root goes to the front of the list when no volume listed it.
    if (DriveComboBox1->findData(root) < 0)
        DriveComboBox1->insertItem(0, QDir::toNativeSeparators(root), root);
    const int drive = driveIndexOf(m_directory);
    if (drive >= 0)
        DriveComboBox1->setCurrentIndex(drive);
}

// The longest matching root wins: for "/home/u" with roots "/" and "/home", it is "/home"; -1 when
// no root matches.
int TPathFm::driveIndexOf(const QString& folder) const {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemData(i).toString();
        if ((onDrive(folder, root) || sameFolder(folder, root)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

// Keeps the root and drops leading folders until the rest fits: "/a/b/c" tries "/.../b/c", then
// "/.../c".
QString TPathFm::shortenedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QChar separator = QDir::separator();
    // With no separator, indexOf is -1, so rootEnd is 0 and the root is empty.
    const qsizetype rootEnd = path.indexOf(separator) + 1;
    const QString root = path.left(rootEnd);
    const QStringList parts = path.mid(rootEnd).split(separator, Qt::SkipEmptyParts);
    const QString dots = QStringLiteral("...");
    // drop stays below the number of parts, so the last folder is always kept at this stage.
    for (qsizetype drop = 1; drop < parts.size(); ++drop) {
        const QString shorter = root + dots + separator + parts.mid(drop).join(separator);
        if (metrics.horizontalAdvance(shorter) <= width)
            return shorter;
    }
    // Even the last folder alone is too wide: cut the front of its name as well.
    QString last = parts.isEmpty() ? path : parts.last();
    // Leading characters go one at a time until "..." plus the rest fits; the result can be "..."
    // alone.
    while (!last.isEmpty() && metrics.horizontalAdvance(dots + last) > width)
        last.remove(0, 1);
    return dots + last;
}
