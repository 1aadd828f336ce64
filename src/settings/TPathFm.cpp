#include "settings/TPathFm.h"

TPathFm::TPathFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PathFm"));
    setWindowTitle(QStringLiteral("PathFm"));
    resize(236, 268);
}
