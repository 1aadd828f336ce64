#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TMainFm;

// The about box: the program's name, version and maker, with links to write to the
// maker and to open the home page.
class TAboutFm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFm(TMainFm* mainFm);

    void FormShow();
    void Button1Click();
    void LblNameClick();
    void LblHomePageClick();

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblName = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* LblHomePage = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMainFm* m_mainFm;
};
