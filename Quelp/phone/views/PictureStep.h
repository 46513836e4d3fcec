#pragma once

#include <QWidget>

class QLabel;

// A numbered step with its picture beside it: the picture in a column 120 points wide, then
// "Step N" and the step's marked sentence. Assistive technologies meet the row as one element
// (the step label, then its sentence); the picture is left out of it.
class PictureStep : public QWidget {
    Q_OBJECT
public:
    // `picture` may be null (the step then stands without one); the step takes it over.
    PictureStep(int number, const QString &markedText, QWidget *picture, QWidget *parent = nullptr);

    int number() const { return m_number; }
    QWidget *picture() const { return m_picture; }
    QLabel *textLabel() const { return m_text; }
    static constexpr int pictureWidth = 120;

private:
    int m_number;
    QWidget *m_picture;
    QLabel *m_text;
};
