#include "app/TAboutFm.h"

TAboutFm::TAboutFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutFm"));
    setWindowTitle(QStringLiteral("Folimarについて"));
    resize(243, 191);
}
