#pragma once

#include "WimbleCore/mood/FrogPicture.h"

#include <QString>
#include <QWidget>

class FrogView;
class QLabel;
class QHBoxLayout;

// The heading every step of the welcome tour starts with: the mascot in the playful look or
// the step's symbol on a tinted circle in the plain one, "Step N of 3", the title and the
// subtitle. It follows the look: switching the voice swaps the picture at once.
class StepHeader : public QWidget {
    Q_OBJECT
public:
    StepHeader(int number, const QString &icon, const QString &title, const QString &subtitle,
               FrogPicture frog, QWidget *parent = nullptr);

    static QString stepText(int number);
    bool showsFrog() const;

protected:
    bool event(QEvent *event) override;

private:
    void follow();

    int m_number;
    QString m_icon;
    FrogPicture m_frog;
    QHBoxLayout *m_row;
    FrogView *m_frogView;
    QLabel *m_symbol;
};
