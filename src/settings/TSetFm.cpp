#include "settings/TSetFm.h"

#include "app/UMain.h"

TSetFm::TSetFm(TMainFm* mainFm, QWidget* parent) : QDialog(parent), m_mainFm(mainFm) {
    setObjectName(QStringLiteral("SetFm"));
    setWindowTitle(QStringLiteral("SetFm"));
    resize(364, 299);
}
