#pragma once

#include <QWidget>

class QPushButton;

// "Did your phone buzz?" with Yes and No, shared by both phone tests. Reports the answer; the
// test that holds it keeps it.
class AnswerRow : public QWidget {
    Q_OBJECT
public:
    explicit AnswerRow(QWidget *parent = nullptr);

    QPushButton *yes() const { return m_yes; }
    QPushButton *no() const { return m_no; }

signals:
    void answered(bool buzzed);

private:
    QPushButton *m_yes;
    QPushButton *m_no;
};
