#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The symbols the views name ("checkmark.circle.fill", "gearshape", ...): our own small SVGs
// among the resources, drawn in one colour (the current text or accent colour).
namespace Symbols {

// Every name in the table, in order.
QStringList names();
// The resource file of a name; empty for a name not in the table.
QString file(const QString &name);
// The symbol at a size (device-independent pixels) in a colour; a null pixmap for an unknown
// name.
QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(const QString &name, const QColor &color, int size = 16);

} // namespace Symbols
