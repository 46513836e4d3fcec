#pragma once

#include <QLabel>

// A wrapping label for one of the program's own sentences with **bold** marks (rendered bold,
// everything else escaped), or for plain text from anywhere (shown verbatim).
namespace RichLabel {
QLabel *marked(const QString &text, QWidget *parent);
QLabel *plain(const QString &text, QWidget *parent);
void setMarked(QLabel *label, const QString &text);
} // namespace RichLabel
