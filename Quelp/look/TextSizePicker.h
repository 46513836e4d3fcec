#pragma once

#include <QWidget>

class QComboBox;
class Prefs;

// "Text size": one choice per size, bound both ways to the text-size setting. Choosing one
// stores it, and every open root follows.
class TextSizePicker : public QWidget {
    Q_OBJECT
public:
    explicit TextSizePicker(Prefs &prefs, QWidget *parent = nullptr);

    QComboBox *box() const { return m_box; }

private:
    void showSetting();

    Prefs &m_prefs;
    QComboBox *m_box;
};
