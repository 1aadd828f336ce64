#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QFontMetrics;
class QLabel;
class QListWidget;
class QPushButton;

// The folder picker of the settings dialog: a directory list with a drive list. Its OK
// closes it with the list's current folder chosen.
class TPathFm : public QDialog {
    Q_OBJECT
public:
    // Shown over `parent` (the settings dialog) in its font, centred on `mainWindow`.
    TPathFm(QWidget* parent, QWidget* mainWindow);

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();

    // The directory list's current folder, a full path.
    QString directory() const { return m_directory; }
    // The folder the last OK chose, a full path in the system's form.
    QString chosenFolder() const { return m_chosenFolder; }
    // Makes a folder the list's current one, as opening its item does. A folder that is
    // gone gives way to the nearest one above it that is still there.
    void enterFolder(const QString& folder);
    // Opens the directory list's item at `row` (double click or Enter).
    void openItem(int row);
    // Shows the drive at `index` of the drive list with the folder last current on it.
    void chooseDrive(int index);

    // The path with leading folders replaced by "..." until it fits `width` pixels.
    static QString shortenedPath(const QString& path, const QFontMetrics& metrics, int width);

    QLabel* Label1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* Label3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDirectoryList();
    void fillDriveList();
    int driveIndexOf(const QString& folder) const;

    QWidget* m_mainWindow;
    QString m_directory;
    QString m_chosenFolder;
    QMap<QString, QString> m_driveFolders; // a drive's root -> the folder last current on it
};
