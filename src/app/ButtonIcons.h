#pragma once

#include <QIcon>
#include <QString>

// The tool buttons' pictures: the desktop's icon theme where it has one, otherwise
// a small picture drawn here. The program's own icon is the project's drawing
// (resources/icons), built into the program in every size.
class ButtonIcons {
public:
    static QIcon icon(const QString& name);
    static QIcon drawn(const QString& name);
    static QIcon applicationIcon();
};
