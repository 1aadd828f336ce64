#pragma once

#include <QDialog>

// The about box.
class TAboutFm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFm(QWidget* parent = nullptr);
};
