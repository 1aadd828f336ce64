#pragma once

#include <QDialog>

class TMainFm;

// The settings dialog, shown modally from the main window.
class TSetFm : public QDialog {
    Q_OBJECT
public:
    explicit TSetFm(TMainFm* mainFm, QWidget* parent = nullptr);

private:
    TMainFm* m_mainFm;
};
