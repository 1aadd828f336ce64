/*
 * Builds and runs the about box. The constructor makes a raised panel holding the icon, name,
 * version, a maker link, a home-page caption and link, and an OK button, all placed at coordinates
 * of a fixed design area that DesignLayout scales. The two links are rich-text labels whose
 * activation calls the click handlers, which open a mailto address or the home page through the
 * main window's UiServices. Each show the program asks for centres the box on the main window, and
 * OK closes it as accepted.
 */
#include "app/TAboutFm.h"

#include "app/ButtonIcons.h"
#include "app/ProjectInfo.h"
#include "app/UMain.h"
#include "gui/DesignLayout.h"
#include "gui/WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace {

const QString kDesignFamily = QStringLiteral("ＭＳ Ｐゴシック");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so a caption holding markup characters shows exactly as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label that reads as a link: bold, underlined, blue, a hand over it, its hint as a
// tool tip; Tab reaches it and Enter follows it too.
QLabel* makeLink(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    // The caption is HTML-escaped before it goes inside the anchor, so a name with < or & still
    // shows as text.
    label->setText(
        QStringLiteral("<a href=\"#\" style=\"color:#0000ff;\">%1</a>").arg(text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Left off so that activation only emits linkActivated, which the constructor connects to the
    // click handlers; the "#" href is never followed.
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
    label->setAccessibleName(text);
    label->setAccessibleDescription(hint);
    return label;
}

} // namespace

TAboutFm::TAboutFm(TMainFm* mainFm) : QDialog(mainFm), m_mainFm(mainFm) {
    setObjectName(QStringLiteral("AboutFm"));
    setWindowTitle(QStringLiteral("Folimarについて"));
    // A fixed frame with a title and nothing else on it: OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    DesignLayout design(this);
    setFont(design.font(kDesignFamily, 12));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // The icon's side in device pixels, rounded to the nearest: at a dpiScale of 1.25, 32 × 1.25 +
    // 0.5 = 40.5, truncated to 40.
    const int icon = static_cast<int>(32 * design.dpiScale() + 0.5);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ButtonIcons::applicationIcon().pixmap(icon, icon));
    Image1->setAccessibleName(QStringLiteral("Folimar"));

    Label1 = makeLabel(Panel1, "Label1", QStringLiteral("Folimar"));
    Label1->setFont(design.font(kDesignFamily, 29, true));
    Label3 = makeLabel(Panel1, "Label3", QStringLiteral("Ver1.3"));
    Label3->setFont(design.font(kDesignFamily, 21, true));
    LblName = makeLink(
        Panel1, "LblName", QString::fromUtf8(ProjectInfo::makerName),
        QStringLiteral("%1にメールを送ります").arg(QString::fromUtf8(ProjectInfo::makerName)));
    Label5 = makeLabel(Panel1, "Label5", QStringLiteral("HomePage"));
    Label5->setFont(design.font(kDesignFamily, 13, true));
    LblHomePage = makeLink(Panel1, "LblHomePage", QString::fromUtf8(ProjectInfo::homePageName),
                           QStringLiteral("ホームページへジャンプします"));
    for (QLabel* link : {LblName, LblHomePage})
        link->setFont(design.font(kDesignFamily, 12, true));
    Button1 = new QPushButton(QStringLiteral("OK(&Y)"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));

    // Every position below is in this 243 by 191 design area; the box's fixed size is the same
    // area scaled by the layout, so it cannot be resized.
    const QSize client(243, 191);
    design.setDesignSize(this, client);
    design.place(Panel1, 0, 0, client.width(), client.height());
    design.place(Image1, 40, 32, 32, 32);
    design.place(Label1, 88, 16);
    design.place(Label3, 136, 60);
    design.place(LblName, 168, 98);
    design.place(Label5, 28, 118);
    design.place(LblHomePage, 124, 120);
    design.place(Button1, 72, 148, 105, 29);
    design.apply();
    Image1->setAlignment(Qt::AlignCenter);
    setFixedSize(design.scaled(client));

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(LblName, &QLabel::linkActivated, this, [this] { LblNameClick(); });
    connect(LblHomePage, &QLabel::linkActivated, this, [this] { LblHomePageClick(); });
}

void TAboutFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and leave
    // the box where it is.
    if (!event->spontaneous())
        FormShow();
}

void TAboutFm::FormShow() {
    WindowPlacement::centreOn(m_mainFm, this);
}

// Closes the box with the Accepted result.
void TAboutFm::Button1Click() {
    accept();
}

// Whether a mail program or a browser answered is not reported: the box stays open.
void TAboutFm::LblNameClick() {
    m_mainFm->uiServices().openUrl(
        QUrl(QStringLiteral("mailto:") + QString::fromUtf8(ProjectInfo::contactAddress)));
}

void TAboutFm::LblHomePageClick() {
    m_mainFm->uiServices().openUrl(QUrl(QString::fromUtf8(ProjectInfo::homePageAddress)));
}
