#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

// One sound the user can hear before choosing it: its name, an optional small line under it,
// and a Play button (read out as "Play " and the name, so the rows are told apart).
class PlayRow : public QWidget {
    Q_OBJECT
public:
    PlayRow(const QString &name, const std::optional<QString> &note, std::function<void()> play,
            QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }

protected:
    bool event(QEvent *event) override;

private:
    void paintSymbol();

    QPushButton *m_button;
};
