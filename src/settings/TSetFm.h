#pragma once

#include "gui/Appearance.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QString>
#include <filesystem>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TPathFm;
class UiServices;

// The settings dialog: every option of the settings file on four pages. OK writes them
// to the file, sets the password and closes with the appearance chosen, which whoever
// showed the dialog applies to the main window; Cancel only closes. Between showings
// every field keeps what the user left in it.
class TSetFm : public QDialog {
    Q_OBJECT
public:
    // Filled from the fonts and colours the main window shows (`shown`); centred on
    // `parent`, the main window, and its errors shown over it.
    TSetFm(UiServices& ui, std::filesystem::path settingsFile, const Appearance& shown,
           QWidget* parent);

    // The folder picker is created after the dialog (main.cpp).
    void setPathFm(TPathFm* pathFm) { m_pathFm = pathFm; }
    TPathFm* pathFm() const { return m_pathFm; }
    // The document's file, which the caption names after OK.
    void setDocumentName(const QString& fileName) { m_documentName = fileName; }
    // What the last OK chose.
    const Appearance& chosenAppearance() const { return m_chosen; }

    // ---- handlers ----
    void FormCreate(const Appearance& shown);
    void FormShow();
    void OKBtnClick();
    void EndBtnClick();
    void FontCmbBox1Click();
    void ListFColorClick();
    void ListBColorClick();
    void MemoFColorClick();
    void MemoBColorClick();
    void PathBtnClick();

    // ---- the OK sequence and its parts ----
    void FillDialog(const Appearance& shown);
    void UpdatePreview();
    void SavePathOptions();
    void SaveStartOptions();
    void SaveFontOptions();
    void SaveColorOptions();
    void SavePassword();
    void ApplySettings();

    // The text of the style lists that names a font's style.
    static QString styleCaption(bool bold, bool italic);

    // The font a preview stands for; the preview itself draws it smaller where it would
    // not fit whole.
    static QFont chosenFont(const QLabel* preview);

    // ---- controls ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;

    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QCheckBox* IMECBox = nullptr;
    QCheckBox* BtnCBox = nullptr;

    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* PathEdit = nullptr;
    QPushButton* PathBtn = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label16 = nullptr;
    QCheckBox* FileCBox = nullptr;
    QLabel* Label17 = nullptr;

    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* FontCmbBox1 = nullptr;
    QComboBox* SizeCmbBox1 = nullptr;
    QComboBox* StyleCmbBox1 = nullptr;
    QPushButton* ListFColor = nullptr;
    QPushButton* ListBColor = nullptr;
    QLabel* ListPnl1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* FontCmbBox2 = nullptr;
    QComboBox* SizeCmbBox2 = nullptr;
    QComboBox* StyleCmbBox2 = nullptr;
    QPushButton* MemoFColor = nullptr;
    QPushButton* MemoBColor = nullptr;
    QLabel* ListPnl2 = nullptr;
    // The family each preview is really drawn with (a missing one has a stand-in).
    QLabel* FontInUse1 = nullptr;
    QLabel* FontInUse2 = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label18 = nullptr; // what scrambling is

    QWidget* Panel3 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* EndBtn = nullptr;

    // Empties the three password fields, overwriting what they held.
    void wipePasswordFields();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildPages();
    void chooseColor(QLabel* panel, QPalette::ColorRole role);
    // Sizes that are not a whole number of points stop OK before anything is written.
    bool sizesAreWhole();
    void runGuarded(void (TSetFm::*handler)());

    UiServices& m_ui;
    std::filesystem::path m_settingsFile;
    TPathFm* m_pathFm = nullptr;
    QString m_documentName;
    Appearance m_chosen;
    QColor m_lastColor = Qt::black; // the colour chooser opens on the colour last confirmed
};
