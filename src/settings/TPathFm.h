#pragma once

#include <QDialog>

// The folder picker of the settings dialog.
class TPathFm : public QDialog {
    Q_OBJECT
public:
    explicit TPathFm(QWidget* parent = nullptr);
};
