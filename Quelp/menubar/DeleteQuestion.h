#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// The question before a delete, drawn over the popover itself: a popup closes when another
// window opens, so a separate question window would take the popover away behind it. It
// covers the whole popover, dims it, and holds the question with "Delete" (the default, also
// Return) and "Keep it" (also Escape). It deletes itself once answered.
class DeleteQuestion : public QWidget {
    Q_OBJECT
public:
    // `answered` runs once, with true for "Delete".
    DeleteQuestion(const QString &title, std::function<void(bool)> answered, QWidget *over);

    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *keepButton() const { return m_keep; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void answer(bool remove);

    std::function<void(bool)> m_answered;
    QPushButton *m_delete = nullptr;
    QPushButton *m_keep = nullptr;
};
