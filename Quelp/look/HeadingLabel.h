#pragma once

#include <QLabel>

// A label that assistive tools read as a heading (its text as its name), so that a screen
// reader can list a window's sections and jump between them. It is made without a parent and
// then laid out: the accessibility bridge reads a widget's role as soon as it joins a window,
// and keeps what it read.
class HeadingLabel : public QLabel {
    Q_OBJECT
public:
    explicit HeadingLabel(const QString &text);
};
